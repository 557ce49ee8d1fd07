/*
 * Supplies the resource table the window tests run against: five dialog templates, one menu bar,
 * one icon and two strings. It also gives the hooks that run around each test. StartWindows hands
 * the table to the application seam before any window is made. EndWindows destroys each top-level
 * window and runs pending work, then clears dialog scripts, so state from one test does not reach
 * the next. InsideModal queues a task that later receives the modal dialog current at that moment.
 */
#include "wnd_test_support.h"

#include <array>

namespace wndtest {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Of all the item lists, only this one has a list box, a disabled button and a multiline edit
// without ES_WANTRETURN. Its edit size comes from kEditWidth and kEditHeight.
constexpr DialogItemTemplate kKeysItems[] = {
    {ControlClass::Button, IDOK, "Send", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 7, 50, 14},
    {ControlClass::Button, kOther, "Other", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 60, 7, 50, 14},
    {ControlClass::Static, kLabel, "Name", kChild | SS_LEFT, 0, 7, 26, 30, 8},
    {ControlClass::Edit, kEdit, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 40, 24, kEditWidth,
     kEditHeight},
    {ControlClass::Edit, kMemo, "", kChild | ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 0, 7, 48,
     120, 40},
    {ControlClass::ListBox, kList, "", kChild | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0, 130, 48,
     100, 40},
    {ControlClass::Button, kThird, "Third", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 113, 7, 50, 14},
    {ControlClass::Button, kDisabled, "Off", kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 166, 7, 50,
     14},
    {ControlClass::Edit, kMultiNoReturn, "", kChild | ES_MULTILINE | WS_BORDER | WS_TABSTOP, 0, 7, 95, 120,
     40},
};

constexpr DialogItemTemplate kMenuItems[] = {
    {ControlClass::Button, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 7, 50, 14},
};

constexpr DialogItemTemplate kModelessItems[] = {
    {ControlClass::Button, IDOK, "Go", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 7, 50, 14},
    {ControlClass::Edit, kEdit, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 7, 26, 100, 14},
};

constexpr DialogItemTemplate kPlainItems[] = {
    {ControlClass::Button, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 7, 50, 14},
    {ControlClass::Button, kOther, "Save", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 60, 7, 50, 14},
    {ControlClass::Edit, kEdit, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 7, 26, 100, 14},
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The menu and shown dialogs carry WS_VISIBLE, so they appear when created. Hidden uses the same
// items as shown but lacks WS_VISIBLE. Plain alone uses a different font, and keys alone has a
// minimize box.
constexpr DialogTemplate kDialogs[] = {
    {kKeysDialog, "Keys Test", kKeysWidth, kKeysHeight, "MS Sans Serif", 8, kDialogStyle | WS_MINIMIZEBOX, 0,
     0, kKeysItems},
    {kMenuDialog, "Menu Test", 200, 100, "MS Sans Serif", 8, kDialogStyle | WS_VISIBLE, WS_EX_APPWINDOW,
     kMenu, kMenuItems},
    {kModelessShown, "Shown", 150, 60, "MS Sans Serif", 8, kDialogStyle | WS_VISIBLE, 0, 0, kModelessItems},
    {kModelessHidden, "Hidden", 150, 60, "MS Sans Serif", 8, kDialogStyle, 0, 0, kModelessItems},
    {kPlainDialog, "Plain", 150, 60, "Courier New", 9, kDialogStyle, 0, 0, kPlainItems},
};

constexpr MenuItemTemplate kOpenWith[] = {
    {"&Open", kCmdOpen, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"E&xit", kCmdExit, 0, {}},
};
constexpr MenuItemTemplate kFieldOptions[] = {
    {"Toggle", kCmdToggle, 0, {}},
};
constexpr MenuItemTemplate kOptions[] = {
    {"Field Options", 0, MF_POPUP, kFieldOptions},
};
constexpr MenuItemTemplate kHelp[] = {
    {"About", kCmdAbout, 0, {}},
};
// Editor is a command placed directly on the bar rather than a popup. Help is right-justified.
// Separator entries give a null text.
constexpr MenuItemTemplate kBar[] = {
    {"&File", 0, MF_POPUP, kOpenWith},
    {"Editor    ", kCmdEditor, 0, {}},
    {"&Options", 0, MF_POPUP, kOptions},
    {"Help", 0, MF_POPUP | MFT_RIGHTJUSTIFY, kHelp},
};
constexpr MenuTemplate kMenus[] = {{kMenu, kBar}};

constexpr std::uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr const char* kRows16[] = {"ffff", "f00f", "f00f", "ffff"};
constexpr IconImage kImages[] = {{4, 4, kRows16}};
constexpr IconTemplate kIcons[] = {{kIcon, kPalette, 15, kImages}};

constexpr StringResource kStrings[] = {
    {kStrAbout, "&About Test..."},
    {kStrSockets, "Windows sockets initialization failed."},
};

const ResourceTable kTable{kDialogs, kMenus, kIcons, kStrings, {"1.0.0.0", "1.0.0.0"}};

}  // namespace

const ResourceTable& Resources() { return kTable; }

void StartWindows() {
  seam::StartApplication(&kTable);
  seam::TakeMessageBoxes();
}

// Windows are destroyed first so that ProcessPending can run whatever their destruction queued.
// Message boxes are taken on both sides of ClearDialogScripts.
void EndWindows() {
  for (HWND w : seam::TopLevelWindows()) DestroyWindow(w);
  seam::ProcessPending();
  seam::TakeMessageBoxes();
  seam::ClearDialogScripts();
  seam::TakeMessageBoxes();
}

// CurrentModalDialog is read when the posted task runs, not when it is posted. Calling this just
// before DoModal therefore hands the task the dialog that DoModal opens.
void InsideModal(std::function<void(HWND dialog)> task) {
  seam::PostTask([task = std::move(task)] { task(seam::CurrentModalDialog()); });
}

}  // namespace wndtest
