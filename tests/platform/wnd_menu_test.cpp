// Menus from templates, the system menu, icons and painting of a minimised
// window, the application name and CString.
#include "wnd_test_support.h"

#include "support/temp_folder.h"

#include <platform/afxwin.h>

#include <filesystem>

namespace wndtest {
namespace {

class MenuDialog : public CDialog {
 public:
  explicit MenuDialog(UINT templateId = kMenuDialog) : CDialog(templateId) {}
  std::vector<std::string> log;
  HICON icon = nullptr;

 protected:
  void OnToggle() { log.push_back("toggle"); }
  void OnEditor() { log.push_back("editor"); }
  void OnAbout() { log.push_back("about"); }
  void OnSysCommand(UINT id, LPARAM) {
    log.push_back("syscommand " + std::to_string(id));
    // Masking off the low four bits compares the command with the id 16 that the tests append to
    // the system menu. That id is only logged. Every other command goes to Default, so SC_CLOSE
    // still closes the dialog. SC_MAXIMIZE never arrives here because it is greyed.
    if ((id & 0xFFF0) != 16) Default();
  }
  // The minimised window's painting: the icon in the middle of the client area.
  void OnPaint() {
    // The normal case logs and defers to CDialog. The test checks that "paint iconic" and "paint
    // normal" appear in exactly the order the window state changed.
    if (!IsIconic()) {
      log.push_back("paint normal");
      CDialog::OnPaint();
      return;
    }
    log.push_back("paint iconic");
    CPaintDC dc(this);
    // The background message is sent with the same paint DC before the icon is drawn, so the icon
    // lands on an erased background.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // Adding 1 before halving rounds odd remainders up. For example, a 200-pixel client with a
    // 32-pixel icon gives (200-32+1)/2 = 84, and a 201-pixel client gives 85.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, icon);
  }
  // Returns the same handle that OnPaint draws, so WM_QUERYDRAGICON and the minimised painting
  // agree.
  HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(icon); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuDialog, CDialog)
ON_COMMAND(kCmdToggle, &MenuDialog::OnToggle)
ON_COMMAND(kCmdEditor, &MenuDialog::OnEditor)
ON_COMMAND(kCmdAbout, &MenuDialog::OnAbout)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

using MenuTest = WindowTest;

TEST_F(MenuTest, TheMenuBarComesFromTheTemplateWithHelpAtTheRight) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  // The bar texts come from the template as written, including the trailing spaces of "Editor".
  EXPECT_EQ(seam::MenuBarTexts(dialog.m_hWnd),
            (std::vector<std::string>{"&File", "Editor    ", "&Options", "Help"}));
  CMenu* menu = dialog.GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItemCount(), 4);
  // Position 3 (Help) is the only right-justified item. Position 0 (File) is a pop-up, while
  // position 1 is a plain command.
  EXPECT_TRUE(menu->GetMenuState(3, MF_BYPOSITION) & MFT_RIGHTJUSTIFY);
  EXPECT_TRUE(menu->GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
  EXPECT_FALSE(menu->GetMenuState(1, MF_BYPOSITION) & (MF_POPUP | MFT_RIGHTJUSTIFY));
  EXPECT_EQ(menu->GetMenuItemID(1), kCmdEditor);
  // A pop-up has no command id of its own, so GetMenuItemID gives -1 for position 0.
  EXPECT_EQ(menu->GetMenuItemID(0), static_cast<UINT>(-1));
  CMenu* file = menu->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 3);
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(file->GetMenuString(2, MF_BYPOSITION), "E&xit");
  // FromHandle on the bar's handle must give back the same wrapper that GetMenu returned, not a
  // new one.
  EXPECT_EQ(CMenu::FromHandle(menu->GetSafeHmenu()), menu);
}

TEST_F(MenuTest, ChoosingAMenuItemSendsItsCommand) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdToggle);  // nested pop-up
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdEditor);  // a command on the bar itself
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdAbout);   // the right-justified pop-up
  // Both kCmdExit and the greyed kCmdToggle leave no log entry, which is why the log holds only
  // three entries.
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdExit);    // not mapped: nothing happens
  EnableMenuItem(GetMenu(dialog.m_hWnd), kCmdToggle, MF_GRAYED);
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdToggle);  // greyed: cannot be chosen
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"toggle", "editor", "about"}));
}

TEST_F(MenuTest, CheckMenuItemAndGetMenuStateByCommandAndByPosition) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  HMENU menu = GetMenu(dialog.m_hWnd);
  EXPECT_EQ(GetMenuState(menu, kCmdToggle, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // CheckMenuItem returns the state the item had before the call, so the first call reports
  // MF_UNCHECKED.
  EXPECT_EQ(CheckMenuItem(menu, kCmdToggle, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(menu, kCmdToggle, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(menu, kCmdToggle, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(menu, kCmdToggle, MF_BYCOMMAND) & MF_CHECKED, 0u);

  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  // The item was checked by position in the File pop-up but is read by command from the bar. A
  // by-command lookup therefore reaches items inside pop-ups.
  EXPECT_EQ(GetMenuState(menu, kCmdOpen, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

  // An id or position that matches no item gives -1 from both CheckMenuItem and GetMenuState.
  EXPECT_EQ(CheckMenuItem(menu, 12345, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(GetMenuState(menu, 12345, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuState(menu, 9, MF_BYPOSITION), static_cast<UINT>(-1));
  // A checked item can still be chosen.
  seam::ChooseMenuCommand(dialog.m_hWnd, kCmdOpen);
}

TEST_F(MenuTest, TheSystemMenuHasTheStandardItemsAndTakesAppendedOnes) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  CMenu* system = dialog.GetSystemMenu(FALSE);
  ASSERT_NE(system, nullptr);
  // The 0 stands for the separator between SC_MAXIMIZE and SC_CLOSE.
  const std::vector<UINT> standard = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  ASSERT_EQ(system->GetMenuItemCount(), static_cast<int>(standard.size()));
  for (std::size_t i = 0; i < standard.size(); ++i)
    EXPECT_EQ(system->GetMenuItemID(static_cast<int>(i)), standard[i]);
  // A second GetSystemMenu(FALSE) returns the same object, so the items appended below are seen
  // through either pointer.
  EXPECT_EQ(dialog.GetSystemMenu(FALSE), system);

  CString about;
  ASSERT_TRUE(about.LoadString(kStrAbout));
  EXPECT_TRUE(system->AppendMenu(MF_SEPARATOR));
  EXPECT_TRUE(system->AppendMenu(MF_STRING, 16, about));
  // The seven standard items plus the separator and the appended item make 9, so the new item sits
  // at position 8.
  EXPECT_EQ(system->GetMenuItemCount(), 9);
  EXPECT_EQ(system->GetMenuString(8, MF_BYPOSITION), "&About Test...");

  // Alt+Space shows it as a pop-up; Escape closes it again.
  seam::PressKey(dialog.m_hWnd, seam::Key::AltSpace);
  const std::vector<std::string> shown = seam::OpenSystemMenuTexts(dialog.m_hWnd);
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown.front(), "&Restore");
  // Position 7 is the appended separator, which shows as an empty text.
  EXPECT_EQ(shown[7], "");
  EXPECT_EQ(shown.back(), "&About Test...");
  seam::PressKey(dialog.m_hWnd, seam::Key::Escape);
  EXPECT_TRUE(seam::OpenSystemMenuTexts(dialog.m_hWnd).empty());
  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));

  // Choosing its items sends WM_SYSCOMMAND with their ids.
  seam::ChooseSystemCommand(dialog.m_hWnd, 16);
  seam::ChooseSystemCommand(dialog.m_hWnd, SC_MAXIMIZE);  // greyed without a maximise box
  seam::ChooseSystemCommand(dialog.m_hWnd, SC_CLOSE);
  EXPECT_EQ(dialog.log,
            (std::vector<std::string>{"syscommand 16", "syscommand " + std::to_string(SC_CLOSE)}));
  // The WM_CLOSE default posts IDCANCEL, so the dialog is hidden only once that posted message is
  // dispatched.
  seam::ProcessPending();
  EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));  // Close: WM_CLOSE, then IDCANCEL
}

TEST_F(MenuTest, ChoosingFromTheOpenSystemMenuClosesIt) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  dialog.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, 16, "&About Test...");
  seam::PressKey(dialog.m_hWnd, seam::Key::AltSpace);
  // The menu is open when the command is chosen. The menu must close and the command must still be
  // delivered once.
  seam::ChooseSystemCommand(dialog.m_hWnd, 16);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"syscommand 16"}));
  EXPECT_TRUE(seam::OpenSystemMenuTexts(dialog.m_hWnd).empty());
}

// Keys typed behind Alt+Space wait in the queue with it; once it has opened
// the system menu they are the menu's: Escape closes the menu and cancels
// nothing.
TEST_F(MenuTest, AQueuedEscapeBehindAltSpaceClosesTheSystemMenuOnly) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  dialog.ShowWindow(SW_SHOW);
  seam::QueueOperatorKey(dialog.m_hWnd, seam::Key::AltSpace);
  seam::QueueOperatorKey(dialog.m_hWnd, seam::Key::Escape);
  EXPECT_TRUE(seam::OpenSystemMenuTexts(dialog.m_hWnd).empty());  // not dispatched yet
  // Both keys are dispatched here. Escape reaches the menu that Alt+Space has just opened.
  seam::ProcessPending();
  EXPECT_TRUE(seam::OpenSystemMenuTexts(dialog.m_hWnd).empty());
  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));  // no Cancel
}

// ---------------------------------------------------- icons and painting

using PaintTest = WindowTest;

TEST_F(PaintTest, IconsLoadOnceAndSetTheWindowIcons) {
  HICON icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kIcon));
  ASSERT_NE(icon, nullptr);
  // Loading with a null instance yields the same handle as loading from the application instance.
  // The icon is loaded once and shared.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kIcon)), icon);
  // An id with no icon resource gives a null handle.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kIcon + 1)), nullptr);
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  // SetIcon returns the icon it replaces. Both the big and the small slot start empty, and the
  // third call hands back the big one set first.
  EXPECT_EQ(dialog.SetIcon(icon, TRUE), nullptr);
  EXPECT_EQ(dialog.SetIcon(icon, FALSE), nullptr);
  EXPECT_EQ(dialog.SetIcon(nullptr, TRUE), icon);  // the previous big icon
}

TEST_F(PaintTest, AMinimisedWindowDrawsItsIconInTheMiddle) {
  MenuDialog dialog;
  dialog.icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kIcon));
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  // The expected draw position below assumes these 32-pixel metrics.
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  EXPECT_FALSE(dialog.IsIconic());
  dialog.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(dialog.IsIconic());
  // The recorder is made after minimising, and the log is cleared. Only what the explicit WM_PAINT
  // does is checked.
  seam::IconDrawRecorder recorder;
  dialog.log.clear();
  SendMessageA(dialog.m_hWnd, WM_PAINT, 0, 0);
  RECT client;
  ASSERT_TRUE(GetClientRect(dialog.m_hWnd, &client));
  // A client wider than the icon keeps the centred x positive.
  ASSERT_GT(client.right, 32);
  const std::vector<seam::IconDrawRecord> draws = recorder.Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].window, dialog.m_hWnd);
  EXPECT_EQ(draws[0].icon, dialog.icon);
  EXPECT_EQ(draws[0].x, (client.right - 32 + 1) / 2);
  EXPECT_EQ(draws[0].y, (client.bottom - 32 + 1) / 2);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0)), dialog.icon);
  dialog.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(dialog.IsIconic());
  SendMessageA(dialog.m_hWnd, WM_PAINT, 0, 0);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"paint iconic", "paint normal"}));
  // Painting the restored window draws no icon.
  EXPECT_TRUE(recorder.Take().empty());
}

// Icon draws are kept only while a recorder lives: draws before it, between
// recorders or after the last one are in no record, so a run that no test
// watches keeps none. A recorder made while another lives takes the draws
// until it ends.
TEST_F(PaintTest, IconDrawsAreRecordedOnlyWhileARecorderLives) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kIcon));
  ASSERT_NE(icon, nullptr);
  CPaintDC dc(&dialog);
  // This draw comes before any recorder exists, so no recorder may report it.
  ASSERT_TRUE(dc.DrawIcon(1, 1, icon));
  {
    seam::IconDrawRecorder outer;
    EXPECT_TRUE(outer.Take().empty()) << "a draw before the recorder was kept";
    ASSERT_TRUE(dc.DrawIcon(2, 3, icon));
    {
      seam::IconDrawRecorder inner;
      // While the inner recorder lives it takes this draw, and the outer one never sees it.
      ASSERT_TRUE(dc.DrawIcon(4, 5, icon));
      const std::vector<seam::IconDrawRecord> innerDraws = inner.Take();
      ASSERT_EQ(innerDraws.size(), 1u);
      EXPECT_EQ(innerDraws[0].x, 4);
      EXPECT_EQ(innerDraws[0].y, 5);
    }
    ASSERT_TRUE(dc.DrawIcon(6, 7, icon));
    const std::vector<seam::IconDrawRecord> draws = outer.Take();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].window, dialog.m_hWnd);
    EXPECT_EQ(draws[0].icon, icon);
    EXPECT_EQ(draws[0].x, 2);
    EXPECT_EQ(draws[0].y, 3);
    EXPECT_EQ(draws[1].x, 6);
    EXPECT_EQ(draws[1].y, 7);
    // Take empties the record, so a second Take right after gives nothing.
    EXPECT_TRUE(outer.Take().empty());
  }
  // This draw happens after both recorders are gone, so the later recorder must start empty.
  ASSERT_TRUE(dc.DrawIcon(8, 9, icon));
  seam::IconDrawRecorder later;
  EXPECT_TRUE(later.Take().empty()) << "a draw between recorders was kept";
}

TEST_F(PaintTest, AScreenshotOfAWindowIsAPngFile) {
  MenuDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  // The screenshot goes into a temporary folder, and only a non-empty file is required, not
  // particular contents.
  const pelmora_test::TempFolder folder("pelmora-screenshot");
  ASSERT_FALSE(folder.Path().empty());
  const std::filesystem::path path = folder.Path() / "screenshot.png";
  ASSERT_TRUE(seam::SaveScreenshot(dialog.m_hWnd, path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// ---------------------------------------------------------------- CString

TEST(CStringTest, FindGivesTheFirstOccurrenceAtOrAfterTheStart) {
  const CString text("abc abc");
  struct Case {
    const char* sub;
    int start;
    int expected;
  };
  const std::vector<Case> cases = {
      {"abc", 0, 0}, {"abc", 1, 4}, {"abc", 5, -1}, {"ABC", 0, -1},  // case-sensitive
      {"c a", 0, 2}, {"", 3, 3},    {"abc", 7, -1}, {"x", 99, -1},   // beyond the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sub) + " @" + std::to_string(c.start));
    EXPECT_EQ(text.Find(c.sub, c.start), c.expected);
  }
  // The character overload also honours the start: from 3 it skips the c at 2 and finds the one at
  // 6.
  EXPECT_EQ(text.Find('c', 3), 6);
  EXPECT_EQ(text.Find('z'), -1);
}

TEST_F(MenuTest, LoadStringFindsTheStringTable) {
  CString s("old");
  EXPECT_TRUE(s.LoadString(kStrSockets));
  EXPECT_STREQ(s, "Windows sockets initialization failed.");
  // A failed LoadString does not keep the text loaded before. It leaves the string empty.
  EXPECT_FALSE(s.LoadString(4242));
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
}  // namespace wndtest
