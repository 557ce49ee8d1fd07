// Controls inside a real dialog of the window core, driven through the test
// seams as an operator would: clicks, typing, list and combo choices, and
// the Enter key in a single-line and in a multi-line edit.
#include <platform/afxwin.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// These ids must match the ones in kItems, because the tests reach each control through them.
constexpr int kDialogId = 901;
constexpr int kSubject = 1005;
constexpr int kText = 1012;
constexpr int kQueue = 1000;
constexpr int kTo = 1017;
constexpr int kMetered = 1008;
constexpr int kRuler = 1100;

// The subject edit is single-line and the text edit is multi-line with ES_WANTRETURN, which
// decides where Enter goes. CBS_SORT and CBS_UPPERCASE make combo items come back sorted and
// upper-cased. The ruler holds 72 characters.
const DialogItemTemplate kItems[] = {
    {ControlClass::Button, IDOK, "Send Now", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 254, 7, 59, 19},
    {ControlClass::Edit, kText, "",
     ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_VSCROLL | WS_BORDER |
         WS_TABSTOP,
     0, 7, 57, 306, 150, 72},
    {ControlClass::Edit, kSubject, "", ES_UPPERCASE | ES_AUTOHSCROLL | ES_NOHIDESEL | WS_BORDER | WS_TABSTOP,
     0, 44, 40, 200, 14},
    {ControlClass::ListBox, kQueue, "", LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0,
     7, 210, 200, 40},
    {ControlClass::ComboBox, kTo, "", CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | WS_VSCROLL | WS_TABSTOP, 0,
     44, 25, 173, 100},
    {ControlClass::Button, kMetered, "Start Metered Mail", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 220, 210, 90, 10},
    {ControlClass::Static, kRuler, "123456789012345678901234567890123456789012345678901234567890123456789012",
     SS_LEFT | WS_GROUP, 0, 9, 160, 290, 8},
};
// Courier New is a fixed-pitch font, so the wrap test can count columns of equal width.
const DialogTemplate kDialogs[] = {
    {kDialogId, "Controls", 319, 260, "Courier New", 9,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, kItems},
};
// Only the dialog table is filled. The other tables are empty, and the last entry holds version
// strings.
const ResourceTable kResources{kDialogs, {}, {}, {}, {"21.0.0.0", "21.0.0.0"}};

// The list is global because the dialog procedure is a plain function with no context. SetUp and
// the tests clear it before each check.
std::vector<std::pair<int, int>> g_commands;  // (id, code) the dialog procedure saw

// TRUE marks WM_INITDIALOG and WM_COMMAND as handled. Every other message returns FALSE and gets
// default handling.
INT_PTR RecordingDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class DialogControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The table in use before this one is saved so TearDown can put it back.
    seam::StartApplication(&kResources);
    previous = AfxGetResourceTable();
    AfxSetResourceTable(&kResources);
    g_commands.clear();
  }
  void TearDown() override {
    if (previous != nullptr) AfxSetResourceTable(previous);
  }

  // Runs the dialog modally; `script` runs inside its loop and ends it.
  INT_PTR Run(std::function<void(HWND)> script) {
    // The task is posted before DialogBoxParamA, because the modal call does not return until
    // EndDialog. The task runs inside the dialog's own loop and ends it with 7, which
    // DialogBoxParamA then returns.
    seam::PostTask([script]() {
      HWND dialog = seam::CurrentModalDialog();
      ASSERT_NE(dialog, nullptr);
      script(dialog);
      EndDialog(dialog, 7);
    });
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialogId), nullptr, RecordingDialogProc, 0);
  }

  const ResourceTable* previous = nullptr;
};

TEST_F(DialogControlsTest, EnterInAFieldIsTheDefaultButtonAndInTheTextANewLine) {
  const INT_PTR result = Run([](HWND dialog) {
    seam::Type(dialog, kSubject, "report v1.2");
    // ES_UPPERCASE turns the typed text into capitals.
    EXPECT_EQ(seam::ControlText(dialog, kSubject), "REPORT V1.2");
    g_commands.clear();
    // In the single-line subject, Enter reaches the dialog as a click on the default button, IDOK.
    seam::PressKey(GetDlgItem(dialog, kSubject), seam::Key::Enter);
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
    g_commands.clear();
    seam::Type(dialog, kText, "first line");
    seam::PressKey(GetDlgItem(dialog, kText), seam::Key::Enter);
    // With ES_WANTRETURN, Enter in the multi-line text inserts "\r\n" and sends no IDOK command.
    EXPECT_EQ(seam::ControlText(dialog, kText), "FIRST LINE\r\n");
    for (const auto& command : g_commands) EXPECT_NE(command.first, IDOK);
  });
  EXPECT_EQ(result, 7);
}

TEST_F(DialogControlsTest, ClicksAndQueuedClicksOnACheckBox) {
  Run([](HWND dialog) {
    seam::Click(dialog, kMetered);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kMetered), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{kMetered, BN_CLICKED}}));
    g_commands.clear();
    // PostClick only queues the click. It takes effect, and toggles the box back off, when
    // ProcessPending pumps the queue.
    seam::PostClick(dialog, kMetered);
    EXPECT_TRUE(g_commands.empty());  // not before the queue is pumped
    seam::ProcessPending();
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{kMetered, BN_CLICKED}}));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kMetered), static_cast<UINT>(BST_UNCHECKED));
    g_commands.clear();
    EnableWindow(GetDlgItem(dialog, kMetered), FALSE);
    // A disabled check box ignores the click and sends no command.
    seam::Click(dialog, kMetered);
    EXPECT_TRUE(g_commands.empty());
  });
}

TEST_F(DialogControlsTest, ListAndComboChoicesThroughTheSeams) {
  Run([](HWND dialog) {
    for (const char* path : {"/q/a.txt", "/q/b.txt", "/q/c.txt", "/q/d.txt", "/q/e.txt"}) {
      SendDlgItemMessageA(dialog, kQueue, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
    }
    seam::SelectListItem(dialog, kQueue, 1);
    // Passing true extends the selection, so item 1 stays selected. LB_GETCURSEL reports the last
    // item chosen, 3.
    seam::SelectListItem(dialog, kQueue, 3, true);
    EXPECT_EQ(seam::SelectedListItems(dialog, kQueue), (std::vector<int>{1, 3}));
    EXPECT_EQ(SendDlgItemMessageA(dialog, kQueue, LB_GETCURSEL, 0, 0), 3);
    seam::DoubleClickListItem(dialog, kQueue, 4);
    EXPECT_EQ(g_commands.back(), std::make_pair(kQueue, static_cast<int>(LBN_DBLCLK)));
    EXPECT_EQ(seam::ListItems(dialog, kQueue).size(), 5u);

    for (const char* to : {"news", "General Delivery", "ALL HAMS"})
      SendDlgItemMessageA(dialog, kTo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(to));
    // The combo sorts its items and upper-cases them as they are added.
    EXPECT_EQ(seam::ListItems(dialog, kTo),
              (std::vector<std::string>{"ALL HAMS", "GENERAL DELIVERY", "NEWS"}));
    g_commands.clear();
    // Index 2 is "NEWS" in the sorted order. Choosing it sends CBN_SELCHANGE and sets the edit
    // text.
    seam::ChooseComboItem(dialog, kTo, 2);
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{kTo, CBN_SELCHANGE}}));
    EXPECT_EQ(seam::ControlText(dialog, kTo), "NEWS");
    EXPECT_EQ(seam::SelectedListItems(dialog, kTo), (std::vector<int>{2}));
    seam::Type(dialog, kTo, "w1aw");
    EXPECT_EQ(seam::ControlText(dialog, kTo), "W1AW");

    EXPECT_FALSE(seam::ControlReadOnly(dialog, kSubject));
    SendDlgItemMessageA(dialog, kSubject, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(seam::ControlReadOnly(dialog, kSubject));
    // A read-only edit can still take the focus.
    seam::Focus(dialog, kSubject);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSubject));
  });
}

TEST_F(DialogControlsTest, TheComposersTextWrapsAt72ColumnsOfItsFont) {
  Run([](HWND dialog) {
    const std::string line(72, 'Q');
    SetDlgItemTextA(dialog, kText, (line + " " + line).c_str());
    // Two 72-character words joined by a space fill two lines at the 72-column width.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kText, EM_GETLINECOUNT, 0, 0), 2);
    SendDlgItemMessageA(dialog, kText, EM_FMTLINES, TRUE, 0);
    // EM_FMTLINES with TRUE puts "\r\r\n" at the soft break, after the space that ends the first
    // line.
    EXPECT_EQ(seam::ControlText(dialog, kText), line + " \r\r\n" + line);
    EXPECT_EQ(seam::ControlText(dialog, kRuler).size(), 72u);
  });
}

}  // namespace
