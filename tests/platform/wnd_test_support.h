// A small resource table and helpers for the window core's tests: dialogs
// with a default push button, a second push button, edits, a list box, a
// menu with pop-ups and a right-justified Help, an icon and strings.
#pragma once

#include <platform/afxwin.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wndtest {

// Dialog templates.
inline constexpr int kKeysDialog = 900;      // the controls below, no menu
inline constexpr int kMenuDialog = 910;      // menu 950, a default button
inline constexpr int kModelessShown = 920;   // WS_VISIBLE
inline constexpr int kModelessHidden = 921;  // not WS_VISIBLE
inline constexpr int kPlainDialog = 930;     // for DialogBoxParamA
inline constexpr int kMissingTemplate = 999;

// Controls of kKeysDialog (template order).
inline constexpr int kOther = 901;          // push button
inline constexpr int kEdit = 902;           // single-line edit
inline constexpr int kMemo = 903;           // multi-line, ES_WANTRETURN
inline constexpr int kList = 904;           // list box
inline constexpr int kLabel = -1;           // static
inline constexpr int kThird = 906;          // push button
inline constexpr int kDisabled = 907;       // push button, WS_DISABLED
inline constexpr int kMultiNoReturn = 908;  // multi-line without ES_WANTRETURN

// Dialog sizes in dialog units (kKeysDialog) and one control's.
inline constexpr short kKeysWidth = 240;
inline constexpr short kKeysHeight = 160;
inline constexpr short kEditWidth = 120;
inline constexpr short kEditHeight = 20;

// Menu 950.
inline constexpr int kMenu = 950;
inline constexpr UINT kCmdOpen = 40001;
inline constexpr UINT kCmdExit = 40002;
inline constexpr UINT kCmdEditor = 40003;
inline constexpr UINT kCmdToggle = 40004;
inline constexpr UINT kCmdAbout = 40005;

// Strings and the icon.
inline constexpr UINT kStrAbout = 101;
inline constexpr UINT kStrSockets = 103;
inline constexpr int kIcon = 128;

const ResourceTable& Resources();

// Starts the window layer with the table above, and ends what a test left:
// its windows, queued messages, message boxes and dialog answers.
void StartWindows();
void EndWindows();

// Starts the layer for a test and leaves nothing behind.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWindows(); }
  void TearDown() override { EndWindows(); }
};

// Runs `task` from inside the next modal loop (PostTask), with the dialog of
// that loop.
void InsideModal(std::function<void(HWND dialog)> task);

}  // namespace wndtest
