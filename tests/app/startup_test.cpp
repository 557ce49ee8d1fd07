// The start of the program and of the main dialog, its fields, the server
// lists and the settings file, and the ways the dialog ends.
#include "app/icon_position.h"
#include "app/pelmora_app.h"
#include "app/pelmora_dlg.h"
#include "composer/pelmora_editor.h"
#include "res/resource.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::DialogAtSetUp;
using pelmora_test::ExpectBox;
using pelmora_test::ExpectNoBox;
using pelmora_test::MainDialogFixture;

constexpr char kStarted[] = "********** Application Started **********";
// The subject at start without a settings file; an empty save writes it as line three.
constexpr char kDefaultSubject[] = "Default (To use file name as subject, do not change this line)";
// The leading spaces are part of the expected box text.
constexpr char kQuestion[] = "              Are you sure?";
constexpr char kCloseCaption[] = "Closing Pelmora Application";

// Fields are name;address;port;mailbox; a line without them, like the comment line, adds no entry.
const Lines kServers = {"Ombrel;mail.ombrel.test;25;ombrelbox;", "a comment line",
                        "Rovizi;rovizi.test;2525;;"};
// The empty line adds nothing; the repeated name stays a separate entry with its own record.
const Lines kAdditionalServers = {"Autostart;auto.test;587;auto;", "", "Ombrel;second.test;26;;"};

class StartTest : public MainDialogFixture {
 protected:
  // Each test creates the dialog itself, so it can write the list and settings files first.
  StartTest() : MainDialogFixture(DialogAtSetUp::No) {}

  std::string Text(int id) const { return seam::ControlText(Window(), id); }

  // Lists the system menu by position, with "-" for each separator.
  Lines SystemMenuTexts() const {
    Lines texts;
    HMENU menu = GetSystemMenu(Window(), FALSE);
    for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
      if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
        texts.push_back("-");
        continue;
      }
      // Zeroed, so an item whose text cannot be read comes back as an empty string.
      char text[256] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(StartTest, InAnEmptyDirectory) {
  CPelmoraDlg& dlg = CreateMainDialog();
  const Lines start = {"Cannot open server list \"servers.ini\"", "Mail server set to \"@\", Port = \"\"",
                       kStarted};
  // With both server fields empty the server line reads "@" and an empty port; the same three
  // lines go to the log file.
  EXPECT_EQ(LogTexts(), start);
  EXPECT_EQ(LogFileTexts("20260314.log"), start);
  // The last log line, index 2, is selected.
  EXPECT_EQ(seam::SelectedListItems(Window(), IDC_LOG), std::vector<int>{2});

  // Title text: name and version, then 40 spaces, then the description.
  EXPECT_EQ(seam::WindowText(Window()), "Pelmora 21.0" + std::string(40, ' ') +
                                            "EMail Loader to Ombrel, Ombrel 100, Rovizi and Autostart");
  EXPECT_EQ(Text(IDC_MAIL_FROM), "NoBody");
  EXPECT_EQ(Text(IDC_SUBJECT), kDefaultSubject);
  EXPECT_EQ(Text(IDC_SERVER), "");
  EXPECT_EQ(Text(IDC_ADDRESS), "");
  EXPECT_EQ(Text(IDC_PORT), "");
  EXPECT_TRUE(seam::ListItems(Window(), IDC_SERVER).empty());
  EXPECT_TRUE(seam::ListItems(Window(), IDC_QUEUE).empty());
  EXPECT_EQ(Text(IDC_SECONDS), "60");
  EXPECT_EQ(Text(IDC_COUNTDOWN), "Disabled");
  EXPECT_EQ(IsDlgButtonChecked(Window(), IDC_START_METERED), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(seam::IsTimerRunning(Window(), 1));

  // Subject, address and port stay disabled while the advanced-controls item is unchecked.
  for (int id : {IDC_SUBJECT, IDC_ADDRESS, IDC_PORT}) EXPECT_FALSE(seam::ControlEnabled(Window(), id)) << id;
  for (int id : {IDOK, IDC_QUEUE, IDC_CLEAR_ALL, IDC_GET_FILES, IDC_MAIL_FROM, IDC_LOG, IDC_START_METERED,
                 IDC_SECONDS, IDC_MAIL_COMPOSER, IDC_SERVER, IDC_SEND_NEXT}) {
    EXPECT_TRUE(seam::ControlEnabled(Window(), id)) << id;
  }
  EXPECT_EQ(GetMenuState(GetMenu(Window()), ID_TOGGLE_ADVANCED_CONTROLS, MF_BYCOMMAND) & MF_CHECKED, 0u);

  EXPECT_EQ(dlg.m_countdown, 0);
  EXPECT_FALSE(dlg.m_sendNextOnly);
  EXPECT_FALSE(dlg.m_advancedControls);
  EXPECT_EQ(g_mainDlg, &dlg);
  // The dialog registers itself in g_mainDlg; no editor window exists at start.
  EXPECT_EQ(g_editor, nullptr);
  EXPECT_STREQ(dlg.m_logFileName.data(), "20260314.log");
  EXPECT_NE(dlg.m_hIcon, nullptr);
  // The drag icon is the same handle as the dialog's icon.
  EXPECT_EQ(MainDialogTestAccess::OnQueryDragIcon(dlg), dlg.m_hIcon);

  // The menu titles keep their trailing spaces.
  EXPECT_EQ(seam::MenuBarTexts(Window()), (Lines{"File     ", "Editor    ", "Options    ", "Help"}));
  const Lines system = SystemMenuTexts();
  ASSERT_GE(system.size(), 2u);
  EXPECT_EQ(system[system.size() - 2], "-");
  EXPECT_EQ(system.back(), "&About Pelmora...");
  // The About item is last, after a separator, with command IDM_ABOUTBOX.
  EXPECT_EQ(GetMenuItemID(GetSystemMenu(Window(), FALSE), static_cast<int>(system.size()) - 1), IDM_ABOUTBOX);

  ExpectNoBox();
  // The start shows no box and writes no settings file.
  EXPECT_FALSE(FileExists("Pelmora.INI"));
}

TEST_F(StartTest, BothServerListsFillTheServerListInFileOrder) {
  WriteLines("servers.ini", kServers);
  WriteLines("servers_additional.ini", kAdditionalServers);
  CPelmoraDlg& dlg = CreateMainDialog();

  // servers.ini entries come first, then the additional list's, in file order.
  EXPECT_EQ(seam::ListItems(Window(), IDC_SERVER), (Lines{"Ombrel", "Rovizi", "Autostart", "Ombrel"}));
  EXPECT_EQ(Text(IDC_SERVER), "Ombrel");
  EXPECT_EQ(Text(IDC_ADDRESS), "mail.ombrel.test");
  // Entry 0 is selected at start and fills the fields.
  EXPECT_EQ(Text(IDC_PORT), "25");
  EXPECT_EQ(LogTexts(),
            (Lines{"Mail server set to \"ombrelbox@mail.ombrel.test\", Port = \"25\"", kStarted}));
  ASSERT_EQ(dlg.m_servers.size(), 4u);
  // An empty mailbox field takes the entry's name: entry 1's line ends ";;", as does the
  // additional entry chosen below.
  EXPECT_STREQ(dlg.m_servers[1].mailbox.data(), "Rovizi");

  // The second entry of the same name fills the fields from its own record.
  ClearLog();
  // Index 3 is the additional list's third line, since the empty line added nothing.
  seam::ChooseComboItem(Window(), IDC_SERVER, 3);
  EXPECT_EQ(Text(IDC_ADDRESS), "second.test");
  EXPECT_EQ(Text(IDC_PORT), "26");
  EXPECT_EQ(LogTexts(), Lines{"Mail server set to \"Ombrel@second.test\", Port = \"26\""});
  // The mailbox, not the name, is the first value.
  seam::ChooseComboItem(Window(), IDC_SERVER, 2);
  EXPECT_EQ(LogTexts().back(), "Mail server set to \"auto@auto.test\", Port = \"587\"");
}

TEST_F(StartTest, OnlyTheAdditionalServerList) {
  WriteLines("servers_additional.ini", kAdditionalServers);
  CreateMainDialog();
  // The missing main list is logged, and the additional list's first entry becomes entry 0.
  EXPECT_EQ(LogTexts(), (Lines{"Cannot open server list \"servers.ini\"",
                               "Mail server set to \"auto@auto.test\", Port = \"587\"", kStarted}));
  EXPECT_EQ(seam::ListItems(Window(), IDC_SERVER), (Lines{"Autostart", "Ombrel"}));
}

TEST_F(StartTest, AnAdditionalListThatCannotBeOpenedIsLogged) {
  WriteLines("servers.ini", kServers);
  // A directory of that name cannot be opened as a list; the failure is logged before the server
  // line.
  std::filesystem::create_directory(WorkDir() / "servers_additional.ini");
  CreateMainDialog();
  EXPECT_EQ(LogTexts(),
            (Lines{"Cannot open server list \"servers_additional.ini\"",
                   "Mail server set to \"ombrelbox@mail.ombrel.test\", Port = \"25\"", kStarted}));
}

TEST_F(StartTest, ATypedServerNameIsLoggedWhenNothingIsSelected) {
  CPelmoraDlg& dlg = CreateMainDialog();
  ClearLog();
  dlg.m_ComboServer.SetWindowText("typed");
  MainDialogTestAccess::OnCbnSelchangeServer(dlg);
  // With no entry selected, the typed text is the mailbox, and address and port are empty.
  EXPECT_EQ(LogTexts(), Lines{"Mail server set to \"typed@\", Port = \"\""});
}

TEST_F(StartTest, ASettingsFileOfThreeLines) {
  WriteLines("servers.ini", kServers);
  WriteLines("Pelmora.INI", {"Saved server", "saved.address", "Saved subject"});
  CreateMainDialog();
  EXPECT_EQ(Text(IDC_SERVER), "Saved server");
  EXPECT_EQ(Text(IDC_ADDRESS), "saved.address");
  EXPECT_EQ(Text(IDC_SUBJECT), "Saved subject");
  // Only three lines: the sender keeps its start value and the port comes from entry 0.
  EXPECT_EQ(Text(IDC_MAIL_FROM), "NoBody");
  EXPECT_EQ(Text(IDC_PORT), "25");
  EXPECT_TRUE(seam::ListItems(Window(), IDC_QUEUE).empty());
  // The start-up line still names entry 0.
  EXPECT_EQ(LogTexts(),
            (Lines{"Mail server set to \"ombrelbox@mail.ombrel.test\", Port = \"25\"", kStarted}));
  // Restored texts cannot be edited until the advanced controls are on.
  EXPECT_FALSE(seam::ControlEnabled(Window(), IDC_SUBJECT));
}

TEST_F(StartTest, ASettingsFileOfFiveLinesAndAQueue) {
  WriteLines("servers.ini", kServers);
  WriteLines("Pelmora.INI", {"Rovizi", "other.address", "Subject text", "W1AW", "2626", "/mail/one.txt", "",
                             "/mail/with blanks/two.txt", "/mail/one.txt"});
  CreateMainDialog();
  EXPECT_EQ(Text(IDC_SERVER), "Rovizi");
  EXPECT_EQ(Text(IDC_ADDRESS), "other.address");
  EXPECT_EQ(Text(IDC_SUBJECT), "Subject text");
  EXPECT_EQ(Text(IDC_MAIL_FROM), "W1AW");
  EXPECT_EQ(Text(IDC_PORT), "2626");
  // Lines after the fifth are queue items, in order, with the blank and the duplicate kept.
  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE),
            (Lines{"/mail/one.txt", "", "/mail/with blanks/two.txt", "/mail/one.txt"}));
  EXPECT_EQ(Text(IDC_SECONDS), "60");
  // Setting the Server text chose no list entry.
  EXPECT_EQ(SendDlgItemMessageA(Window(), IDC_SERVER, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(StartTest, ASettingsLineLongerThan255CharactersKeepsTheNextLinesInPlace) {
  const std::string longSubject = std::string(255, 's') + std::string(150, 't');
  WriteLines("Pelmora.INI", {"srv", "addr", longSubject, "K1ABC", "25", "/q/a.txt"});
  CreateMainDialog();
  // The first 255 characters are kept; the other 150 are dropped, not read as the sender.
  EXPECT_EQ(Text(IDC_SUBJECT), std::string(255, 's'));
  EXPECT_EQ(Text(IDC_MAIL_FROM), "K1ABC");
  EXPECT_EQ(Text(IDC_PORT), "25");
  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE), Lines{"/q/a.txt"});
}

// A NUL byte (a file edited by hand) ends the value it stands in; the lines
// after it keep their places, however long its line.
TEST_F(StartTest, ANulByteInALongSettingsLineKeepsTheNextLinesInPlace) {
  // The length 4 keeps the NUL inside the line.
  const std::string subject = std::string("Sub\0", 4) + std::string(400, 't');
  WriteLines("Pelmora.INI", {"srv", "addr", subject, "K1ABC", "25", "/q/a.txt"});
  CreateMainDialog();
  EXPECT_EQ(Text(IDC_SUBJECT), "Sub");
  EXPECT_EQ(Text(IDC_MAIL_FROM), "K1ABC");
  EXPECT_EQ(Text(IDC_PORT), "25");
  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE), Lines{"/q/a.txt"});
}

TEST_F(StartTest, SettingsLinesEndedByLfAloneReadTheSame) {
  WriteFile("Pelmora.INI", "s\na\nsub\nfrom\n99\n/q/x.txt\n");
  CreateMainDialog();
  // Lines ended by LF alone still put 99 in the port field and the path on the queue.
  EXPECT_EQ(Text(IDC_PORT), "99");
  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE), Lines{"/q/x.txt"});
}

TEST_F(StartTest, CloseAnsweredYesWritesTheSettingsAndTheNextStartRestoresThem) {
  WriteLines("servers.ini", kServers);
  const std::string subject255(255, 'S');
  const INT_PTR result = RunMainDialogModal([&](CPelmoraDlg& dlg) {
    dlg.m_EditSubject.SetWindowText((subject255 + "cut off").c_str());
    seam::Type(dlg.m_hWnd, IDC_MAIL_FROM, "W1AW");
    dlg.m_ListQueue.AddString("/mail/first.txt");
    dlg.m_ListQueue.AddString("");
    dlg.m_ListQueue.AddString("/mail/with blanks/second.txt");
    seam::AnswerNextMessageBox(IDYES);
    seam::PressCloseBox(dlg.m_hWnd);
  });
  EXPECT_EQ(result, IDCANCEL);

  ExpectBox(kQuestion, kCloseCaption, MB_YESNO);

  // Trace: the subject is cut to 255 characters, lines end with CRLF, and the blank queue item
  // becomes an empty line.
  EXPECT_EQ(ReadFile("Pelmora.INI"),
            "Ombrel\r\nmail.ombrel.test\r\n" + subject255 +
                "\r\nW1AW\r\n25\r\n/mail/first.txt\r\n\r\n/mail/with blanks/second.txt\r\n");

  CreateMainDialog();
  EXPECT_EQ(Text(IDC_SUBJECT), subject255);
  EXPECT_EQ(Text(IDC_MAIL_FROM), "W1AW");
  EXPECT_EQ(Text(IDC_PORT), "25");
  // The empty line comes back as an empty queue item.
  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE),
            (Lines{"/mail/first.txt", "", "/mail/with blanks/second.txt"}));
}

TEST_F(StartTest, AnEmptyQueueIsSavedAsExactlyFiveLines) {
  RunMainDialogModal([](CPelmoraDlg& dlg) {
    seam::AnswerNextMessageBox(IDYES);
    seam::PressCloseBox(dlg.m_hWnd);
  });
  // With no server list, server, address and port are saved empty; the queue adds no lines.
  EXPECT_EQ(ReadLines("Pelmora.INI"), (Lines{"", "", kDefaultSubject, "NoBody", ""}));
}

TEST_F(StartTest, CloseAnsweredNoLeavesTheFileAndTheWindow) {
  WriteLines("Pelmora.INI", {"kept", "as", "it", "was", "25"});
  const std::string before = ReadFile("Pelmora.INI");
  bool stillRunning = false;
  const INT_PTR result = RunMainDialogModal([&](CPelmoraDlg& dlg) {
    dlg.m_ListQueue.AddString("/mail/new.txt");
    seam::AnswerNextMessageBox(IDNO);
    seam::PressCloseBox(dlg.m_hWnd);
    // Runs from the dialog's loop after the declined close, so the dialog is still the modal one.
    seam::PostTask(
        [&stillRunning, hwnd = dlg.m_hWnd]() { stillRunning = seam::CurrentModalDialog() == hwnd; });
  });
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(result, IDCANCEL);  // ended by the fixture afterwards
  EXPECT_EQ(seam::TakeMessageBoxes().size(), 1u);
  // Only the question box was shown, and No leaves the file as it was.
  EXPECT_EQ(ReadFile("Pelmora.INI"), before);
}

TEST_F(StartTest, AltF4AndTheSystemMenusCloseAskFirst) {
  for (int way = 0; way < 2; ++way) {
    RunMainDialogModal([way](CPelmoraDlg& dlg) {
      seam::AnswerNextMessageBox(IDNO);
      if (way == 0) {
        seam::PressKey(dlg.m_hWnd, seam::Key::AltF4);
      } else {
        seam::ChooseSystemCommand(dlg.m_hWnd, SC_CLOSE);
      }
    });
    SCOPED_TRACE(way);
    // Alt+F4 and SC_CLOSE ask the same question; No saves nothing, so no file is made.
    ExpectBox(kQuestion, kCloseCaption, MB_YESNO);
  }
  EXPECT_FALSE(FileExists("Pelmora.INI"));
}

TEST_F(StartTest, EscapeEndsTheDialogWithoutAskingOrSaving) {
  WriteLines("Pelmora.INI", {"kept", "as", "it", "was", "25"});
  const std::string before = ReadFile("Pelmora.INI");
  bool hiddenByEscape = false;
  const INT_PTR result = RunMainDialogModal([&](CPelmoraDlg& dlg) {
    dlg.m_ListQueue.AddString("/mail/new.txt");
    seam::PressKey(dlg.m_hWnd, seam::Key::Escape);
    // An ended dialog goes out of sight at once; its loop ends after this task.
    hiddenByEscape = !IsWindowVisible(dlg.m_hWnd);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(hiddenByEscape);
  ExpectNoBox();
  // Escape ends the dialog with no question and no save, although an item was added.
  EXPECT_EQ(ReadFile("Pelmora.INI"), before);
}

TEST_F(StartTest, EnterStartsASendAndTheWindowStaysOpen) {
  bool focusOnSendMail = false;
  bool stillRunning = false;
  RunMainDialogModal([&](CPelmoraDlg& dlg) {
    // Send Mail has the focus at start, so Enter goes to it.
    focusOnSendMail = GetFocus() == GetDlgItem(dlg.m_hWnd, IDOK);
    seam::PressKey(dlg.m_hWnd, seam::Key::Enter);
    seam::PostTask(
        [&stillRunning, hwnd = dlg.m_hWnd]() { stillRunning = seam::CurrentModalDialog() == hwnd; });
  });
  EXPECT_TRUE(focusOnSendMail);
  // Enter sends and does not end the dialog.
  EXPECT_TRUE(stillRunning);
  // The start-up sender "NoBody" is refused by the session that Enter started.
  ExpectBox("Mail From \"NoBody\" is not allowed, please change", "Incorrect MailFrom Address",
            MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(StartTest, AboutFromTheSystemMenuAndFromHelp) {
  enum class Way { SystemMenu, SystemCommandWithLowBits, HelpMenu };
  struct Case {
    Way way;
    seam::Key key;
  };
  for (const Case& c :
       {Case{Way::SystemMenu, seam::Key::Enter}, Case{Way::SystemCommandWithLowBits, seam::Key::Escape},
        Case{Way::HelpMenu, seam::Key::Enter}, Case{Way::HelpMenu, seam::Key::AltF4}}) {
    const int trace = static_cast<int>(c.way);
    std::string caption;
    std::string version;
    bool mainStillRunning = false;
    Lines logBefore;
    Lines logAfter;
    RunMainDialogModal([&](CPelmoraDlg& dlg) {
      logBefore = seam::ListItems(dlg.m_hWnd, IDC_LOG);
      // Runs from the About box's own loop.
      seam::PostTask([&]() {
        HWND about = seam::CurrentModalDialog();
        caption = seam::WindowText(about);
        version = seam::ControlText(about, IDC_ABOUT_VERSION);
        seam::PressKey(about, c.key);
      });
      switch (c.way) {
        case Way::SystemMenu:
          seam::ChooseSystemCommand(dlg.m_hWnd, IDM_ABOUTBOX);
          break;
        case Way::SystemCommandWithLowBits:
          // The system may set the four low bits of a system command.
          SendMessageA(dlg.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0);
          break;
        case Way::HelpMenu:
          seam::ChooseMenuCommand(dlg.m_hWnd, ID_HELP_ABOUT);
          break;
      }
      // After About closes the main dialog is still modal and visible.
      mainStillRunning = seam::CurrentModalDialog() == dlg.m_hWnd && IsWindowVisible(dlg.m_hWnd);
      logAfter = seam::ListItems(dlg.m_hWnd, IDC_LOG);
    });
    EXPECT_EQ(caption, "About Pelmora") << trace;
    EXPECT_EQ(version, "Pelmora 21.0") << trace;
    EXPECT_TRUE(mainStillRunning) << trace;
    // Opening About adds nothing to the log.
    EXPECT_EQ(logAfter, logBefore) << trace;
    ExpectNoBox();
  }
}

TEST_F(StartTest, OtherSystemCommandsShowNoAboutBox) {
  HWND modalDuringCommand = nullptr;
  RunMainDialogModal([&](CPelmoraDlg& dlg) {
    // Minimize and restore show no box, so the task runs from the main dialog's loop.
    seam::PostTask([&]() { modalDuringCommand = seam::CurrentModalDialog(); });
    seam::ChooseSystemCommand(dlg.m_hWnd, SC_MINIMIZE);
    seam::ChooseSystemCommand(dlg.m_hWnd, SC_RESTORE);
  });
  // The task ran from the main dialog's own loop: no box came between.
  EXPECT_NE(modalDuringCommand, nullptr);
  EXPECT_NE(seam::WindowText(modalDuringCommand), "About Pelmora");
}

TEST_F(StartTest, AMinimisedWindowDrawsItsIconInTheMiddle) {
  CPelmoraDlg& dlg = CreateMainDialog();
  seam::IconDrawRecorder recorder;
  MainDialogTestAccess::OnPaint(dlg);
  // A window that is not minimised draws no icon.
  EXPECT_TRUE(recorder.Take().empty()) << "a shown window paints as a dialog does";

  ShowWindow(Window(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(Window()));
  MainDialogTestAccess::OnPaint(dlg);
  const auto draws = recorder.Take();
  ASSERT_EQ(draws.size(), 1u);
  RECT client{};
  GetClientRect(Window(), &client);
  // The icon is drawn once, at the position computed from the client rectangle and the system icon
  // size.
  const POINT at = MinimisedIconPosition(client, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  EXPECT_EQ(draws[0].window, Window());
  EXPECT_EQ(draws[0].x, at.x);
  EXPECT_EQ(draws[0].y, at.y);
  EXPECT_EQ(draws[0].icon, dlg.m_hIcon);
  ShowWindow(Window(), SW_RESTORE);
}

class ApplicationTest : public MainDialogFixture {
 protected:
  // These tests call InitInstance themselves rather than using the fixture's dialog.
  ApplicationTest() : MainDialogFixture(DialogAtSetUp::No) {}
};

TEST_F(ApplicationTest, SocketStartUpFailureShowsOneBoxAndNothingElse) {
  seam::FailNextWsaStartup(10091);
  // A socket start-up failure ends InitInstance with false after one box captioned with the
  // application name.
  EXPECT_FALSE(theApp.InitInstance());
  ExpectBox("Windows sockets initialization failed.", AfxGetAppName(), MB_OK);
  EXPECT_EQ(g_mainDlg, nullptr);
  EXPECT_TRUE(seam::TopLevelWindows().empty());
  // No dialog was made, no window is left and nothing was written to the working directory, not
  // even a log.
  EXPECT_TRUE(std::filesystem::is_empty(WorkDir()));
}

TEST_F(ApplicationTest, InitInstanceRunsTheMainDialogUntilItEnds) {
  // Runs at the first pump of the start, inside the dialog's initialisation;
  // the Cancel it posts (what Escape gives) ends the dialog once it is up.
  bool mainWindowSet = false;
  // The task sees the dialog as the main window, then posts Cancel to end it.
  seam::PostTask([&mainWindowSet]() {
    HWND running = seam::CurrentModalDialog();
    CWnd* main = AfxGetApp()->m_pMainWnd;
    mainWindowSet = running != nullptr && main != nullptr && main->m_hWnd == running;
    PostMessageA(running, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // InitInstance runs the dialog until it ends and then returns false.
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(mainWindowSet);
  EXPECT_TRUE(seam::TopLevelWindows().empty());
  EXPECT_EQ(LogFileTexts(), (Lines{"Cannot open server list \"servers.ini\"",
                                   "Mail server set to \"@\", Port = \"\"", kStarted}));
  ExpectNoBox();
  // The log file holds the start lines, and Cancel saved no settings.
  EXPECT_FALSE(FileExists("Pelmora.INI"));
}

}  // namespace
