// The picture editor opened from the real main dialog's menu, run modally
// and driven from inside its loop through the layer's seams.
#include "app/pelmora_dlg.h"
#include "picture/picture_editor.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"
#include "support/scripted_smtp_server.h"

#include <platform/afxwin.h>
#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using Lines = std::vector<std::string>;
using pelmora_test::ExpectBox;
using pelmora_test::ExpectNoBox;
using pelmora_test::MainDialogFixture;
using smtp_test::ScriptedSmtpServer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class PictureEditorTest : public MainDialogFixture {
 protected:
  void SetUp() override {
    // The stored picture name is cleared before the base setup. A later opening with an empty
    // queue reuses the previous name, so a name left by an earlier test could otherwise leak into
    // this one.
    g_pictureFile.fill('\0');
    MainDialogFixture::SetUp();
  }

  // Chooses File > Open File Using > Picture Editor; `script` runs inside the
  // editor's modal loop with the editor's window, and the close box ends the
  // editor afterwards if the script left it open. False when no editor ran.
  bool RunEditor(const std::function<void(HWND)>& script) {
    bool ran = false;
    // The task is posted before the menu command because ChooseMenuCommand blocks inside the
    // editor's modal loop. The task is what runs the script there.
    seam::PostTask([&]() {
      HWND editor = seam::CurrentModalDialog();
      // If no modal dialog other than the main window is current, the script is skipped and ran
      // stays false, which the callers' EXPECT_TRUE reports.
      if (editor == nullptr || editor == Window()) return;
      ran = true;
      script(editor);
      // The close box is pressed only if the script left the editor showing, so scripts that close
      // it themselves are not closed twice.
      if (IsWindowVisible(editor)) seam::PressCloseBox(editor);
    });
    seam::ChooseMenuCommand(Window(), ID_OPEN_PICTURE_EDITOR);
    EXPECT_EQ(seam::CurrentModalDialog(), nullptr);
    return ran;
  }

  void Queue(const Lines& items) const {
    // Items go straight into the queue's list box, with no file checks and no selection change.
    for (const std::string& item : items) Dialog().m_ListQueue.AddString(item.c_str());
  }
  Lines QueueItems() const { return seam::ListItems(Window(), IDC_QUEUE); }
  static std::string Picture(HWND editor) { return seam::ControlText(editor, IDC_PICTURE); }
  static std::string Name(HWND editor) { return seam::ControlText(editor, IDC_PICTURE_FILE_NAME); }
  static std::string SaveName(HWND editor) { return seam::ControlText(editor, IDC_SAVE_NAME); }
};

TEST_F(PictureEditorTest, OpensTheCurrentQueueItemAsAPicture) {
  WriteFile("Mail/X.txt", "cat\r\n/\\_/\\\r\n");
  Queue({"Mail/other.txt", "Mail/X.txt"});
  // Item 1 is selected so that the current item differs from the head of the queue.
  seam::SelectListItem(Window(), IDC_QUEUE, 1);
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    EXPECT_EQ(seam::WindowText(editor), "Corvane  BAUDOT Picture Editor (with overstrike support)");
    // In the shown picture, letters are upper-cased and each line end gains marker characters
    // before the display's own line break. The backslashes and underscore of the file do not
    // appear.
    EXPECT_EQ(Picture(editor), "CAT<<^\r\n//<<^\r\n");
    EXPECT_EQ(Name(editor), "Mail/X.txt");
    EXPECT_EQ(SaveName(editor), "Mail/X.txt.mod");
    ExpectNoBox();
    // The main dialog takes no input while the editor is open.
    EXPECT_FALSE(IsWindowEnabled(Window()));
  }));
  EXPECT_TRUE(IsWindowEnabled(Window()));
  EXPECT_EQ(QueueItems(), (Lines{"Mail/other.txt", "Mail/X.txt"}));
  // Opening the editor leaves the queue's items and selection as they were, and the opened name
  // stays stored after the editor ends.
  EXPECT_EQ(seam::SelectedListItems(Window(), IDC_QUEUE), std::vector<int>{1});
  EXPECT_STREQ(g_pictureFile.data(), "Mail/X.txt");
}

// Straight after the queue is filled, before any click, the current item is
// the head of the queue.
TEST_F(PictureEditorTest, OpensTheHeadOfAQueueNeverClicked) {
  WriteFile("Mail/HEAD.txt", "RY");
  Queue({"Mail/HEAD.txt", "Mail/other.txt"});
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    EXPECT_EQ(Picture(editor), "RY");
    EXPECT_EQ(Name(editor), "Mail/HEAD.txt");
  }));
  EXPECT_STREQ(g_pictureFile.data(), "Mail/HEAD.txt");
}

TEST_F(PictureEditorTest, FirstUseWithAnEmptyQueue) {
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    // The load's box came before the editor's loop ran.
    ExpectBox("", "File doesn't exist!", MB_ICONERROR, nullptr);
    EXPECT_EQ(Picture(editor), "");
    EXPECT_EQ(Name(editor), "");
    EXPECT_EQ(SaveName(editor), ".mod");
    EXPECT_TRUE(seam::ListItems(editor, IDC_PICTURE_FILE_NAME).empty());
  }));
}

TEST_F(PictureEditorTest, ALaterOpeningWithAnEmptyQueueTakesThePreviousName) {
  const std::string path = WriteFile("Mail/X.txt", "AB");
  Queue({path});
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  EXPECT_TRUE(RunEditor([](HWND) {}));
  // Clear All empties the queue, so the second opening can get a name only from the one stored by
  // the first.
  seam::Click(Window(), IDC_CLEAR_ALL);
  ASSERT_TRUE(QueueItems().empty());

  EXPECT_TRUE(RunEditor([&](HWND editor) {
    EXPECT_EQ(Name(editor), path);
    EXPECT_EQ(Picture(editor), "AB");
    EXPECT_EQ(SaveName(editor), path + ".mod");
  }));
  ExpectNoBox();
}

TEST_F(PictureEditorTest, TheNameBoxListsTheAutoStartMailFolder) {
  for (const char* name : {"NEWS.txt", "b.txt", "100%.txt", ".hidden", "..also"}) {
    WriteFile(std::string("AutoStartMail/") + name, "X");
  }
  fs::create_directories(WorkDir() / "AutoStartMail" / "sub");
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    // Names starting with a dot are left out and the subdirectory is listed. In the expected order
    // case is ignored, so "b.txt" comes before "NEWS.txt".
    EXPECT_EQ(seam::ListItems(editor, IDC_PICTURE_FILE_NAME),
              (Lines{"100%.txt", "b.txt", "NEWS.txt", "sub"}));
  }));
}

TEST_F(PictureEditorTest, LoadFileLoadsAListedName) {
  WriteFile("AutoStartMail/NEWS.txt", "QST\r\n");
  WriteFile("AutoStartMail/OLD.txt", "X");
  WriteFile("here.mod", "HERE\n");
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    // This discards the box left by opening with an empty queue, so the checks that follow see
    // only Load File's boxes.
    seam::TakeMessageBoxes();
    EXPECT_TRUE(seam::ControlEnabled(editor, IDC_LOAD_FILE));
    const Lines listed = seam::ListItems(editor, IDC_PICTURE_FILE_NAME);
    ASSERT_EQ(listed, (Lines{"NEWS.txt", "OLD.txt"}));
    seam::ChooseComboItem(editor, IDC_PICTURE_FILE_NAME, 0);
    // "NEWS.txt" is listed without a folder but loads from AutoStartMail. Its save name is the
    // bare listed name plus ".mod".
    seam::Click(editor, IDC_LOAD_FILE);
    ExpectNoBox();
    EXPECT_EQ(Picture(editor), "QST<<^\r\n");
    EXPECT_EQ(SaveName(editor), "NEWS.txt.mod");

    // A name that opens in the working directory is loaded from there.
    seam::Type(editor, IDC_PICTURE_FILE_NAME, "here.mod");
    seam::Click(editor, IDC_LOAD_FILE);
    EXPECT_EQ(Picture(editor), "HERE^\r\n");
    EXPECT_EQ(SaveName(editor), "here.mod.mod");

    // A name found nowhere empties the picture and says so.
    seam::Type(editor, IDC_PICTURE_FILE_NAME, "Mail/NEWS.txt");
    seam::Click(editor, IDC_LOAD_FILE);
    // A name that is not found anywhere gives a box naming the file. The picture is emptied, while
    // the save name is still derived from the typed name.
    ExpectBox("Mail/NEWS.txt", "File doesn't exist!", MB_ICONERROR, nullptr);
    EXPECT_EQ(Picture(editor), "");
    EXPECT_EQ(SaveName(editor), "Mail/NEWS.txt.mod");
  }));
}

TEST_F(PictureEditorTest, SaveFileWritesUnderTheTypedName) {
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    seam::TakeMessageBoxes();
    seam::Type(editor, IDC_PICTURE, "hello <^ world~");
    seam::Type(editor, IDC_SAVE_NAME, "pic.mod");
    seam::Click(editor, IDC_SAVE_FILE);
    ExpectBox("Task complete", "File Saved", MB_OK, nullptr);
    // The string_view literal keeps the embedded zero bytes in the comparison. In the file,
    // letters are upper-cased and "<" and "^" became CR and LF, while the editor keeps the text as
    // typed.
    EXPECT_EQ(ReadFile("pic.mod"), "HELLO \r\n WORLD\0\0"sv);
    EXPECT_EQ(Picture(editor), "hello <^ world~");
    EXPECT_EQ(SaveName(editor), "pic.mod");
    // Saving does not touch the name box.
    EXPECT_EQ(Name(editor), "");

    // A save name longer than 255 characters is cut to its first 255.
    seam::Type(editor, IDC_SAVE_NAME, std::string(300, 'p'));
    seam::Click(editor, IDC_SAVE_FILE);
    ExpectBox("Task complete", "File Saved", MB_OK, nullptr);
    EXPECT_EQ(ReadFile(std::string(255, 'p')), "HELLO \r\n WORLD\0\0"sv);

    // An empty save name creates no file.
    seam::Type(editor, IDC_SAVE_NAME, "");
    seam::Click(editor, IDC_SAVE_FILE);
    ExpectBox("", "Cannot Open Write File", MB_ICONERROR, nullptr);
  }));
  // Saving under a typed name does not set the stored picture name; only loading does.
  EXPECT_STREQ(g_pictureFile.data(), "");
}

// Save File on a full disk over the picture it loaded: the box says the
// write failed, the old file is as it was, and the editor goes on.
TEST_F(PictureEditorTest, SaveFileOnAFullDiskKeepsTheOldPicture) {
  WriteFile("Mail/X.txt", "AB");
  WriteFile("Mail/X.txt.mod", std::string("OLD\0"sv));
  Queue({"Mail/X.txt"});
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    // 9000 characters pass the 8192-byte limit, so the write fails partway through the file.
    seam::Type(editor, IDC_PICTURE, std::string(9000, 'N'));
    seam::FailFileWritesAfter(8192);
    seam::Click(editor, IDC_SAVE_FILE);
    // -1 turns the failure off again, so the second Save File can succeed.
    seam::FailFileWritesAfter(-1);
    ExpectBox("Mail/X.txt.mod", "File Write Failed", MB_ICONERROR, nullptr);
    EXPECT_EQ(ReadFile("Mail/X.txt.mod"), "OLD\0"sv);
    // Exactly two entries remain in Mail, X.txt and X.txt.mod, so the failed save left no extra
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(WorkDir() / "Mail"), fs::directory_iterator()), 2);
    EXPECT_TRUE(IsWindowVisible(editor));

    seam::Click(editor, IDC_SAVE_FILE);
    ExpectBox("Task complete", "File Saved", MB_OK, nullptr);
    // The successful save writes the 9000 characters followed by one zero byte.
    EXPECT_EQ(ReadFile("Mail/X.txt.mod"), std::string(9000, 'N') + '\0');
  }));
}

TEST_F(PictureEditorTest, EnterAndEscapeNeitherSaveNorClose) {
  WriteFile("Mail/X.txt", "AB");
  Queue({"Mail/X.txt"});
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  EXPECT_TRUE(RunEditor([&](HWND editor) {
    for (const int field : {IDC_PICTURE_FILE_NAME, IDC_SAVE_NAME}) {
      seam::Focus(editor, field);
      // Enter and Escape are pressed in each name field. Neither may end the modal loop or trigger
      // a save.
      seam::PressKey(editor, seam::Key::Enter);
      seam::PressKey(editor, seam::Key::Escape);
      seam::ProcessPending();
      EXPECT_EQ(seam::CurrentModalDialog(), editor) << field;
      EXPECT_TRUE(IsWindowVisible(editor)) << field;
    }
    EXPECT_FALSE(FileExists("Mail/X.txt.mod"));
    ExpectNoBox();
    EXPECT_EQ(Picture(editor), "AB");

    // Enter in the picture starts a new display line, which saving drops.
    seam::Focus(editor, IDC_PICTURE);
    // In the picture, Escape does not close the editor and Enter inserts a display line break. The
    // save below shows that this break is not written.
    seam::PressKey(editor, seam::Key::Escape);
    seam::PressKey(editor, seam::Key::Enter);
    seam::ProcessPending();
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_NE(Picture(editor).find("\r\n"), std::string::npos);
    seam::Click(editor, IDC_SAVE_FILE);
    ExpectBox("Task complete", "File Saved", MB_OK, nullptr);
    EXPECT_EQ(ReadFile("Mail/X.txt.mod"), "AB\0"sv);
  }));
}

TEST_F(PictureEditorTest, TheCloseBoxAltF4AndTheSystemMenuEndTheEditor) {
  const std::vector<std::function<void(HWND)>> closes = {
      [](HWND editor) { seam::PressCloseBox(editor); },
      [](HWND editor) { seam::PressKey(editor, seam::Key::AltF4); },
      [](HWND editor) { seam::ChooseSystemCommand(editor, SC_CLOSE); },
  };
  for (std::size_t i = 0; i < closes.size(); ++i) {
    bool closed = false;
    EXPECT_TRUE(RunEditor([&](HWND editor) {
      closes[i](editor);
      seam::ProcessPending();
      // Visibility is read inside the loop, after pending messages have run, because the window is
      // gone once RunEditor returns.
      closed = !IsWindowVisible(editor);
    })) << i;
    EXPECT_TRUE(closed) << i;
    // Each way of closing must also re-enable the main window.
    EXPECT_TRUE(IsWindowEnabled(Window())) << i;
  }
}

TEST_F(PictureEditorTest, RunModalDialogGivesTheDialogsResult) {
  seam::PostTask([]() { seam::PressCloseBox(seam::CurrentModalDialog()); });
  // Ending the editor with the close box makes RunModalDialog return 1.
  EXPECT_EQ(RunModalDialog(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDD_PICTURE_EDITOR), Window(),
                           PictureEditorDlgProc, 0),
            1);
  // No such template: the platform's failure value comes back unchanged.
  EXPECT_EQ(RunModalDialog(AfxGetInstanceHandle(), MAKEINTRESOURCEA(4242), Window(), PictureEditorDlgProc, 0),
            -1);
}

TEST_F(PictureEditorTest, TheTemplateAsTheOperatorSeesIt) {
  const DialogTemplate& t = kPictureDialogTemplate;
  EXPECT_EQ(t.id, 135);
  EXPECT_STREQ(t.caption, "Corvane  BAUDOT Picture Editor (with overstrike support)");
  EXPECT_STREQ(t.fontName, "Courier New");
  EXPECT_EQ(t.pointSize, 9);
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT);
  Lines texts;
  for (const DialogItemTemplate& item : t.items) texts.emplace_back(item.text);
  // Items 1 and 2 are the two column rulers above the picture, each 90 characters wide.
  const std::string tens = texts.at(1);
  const std::string units = texts.at(2);
  ASSERT_EQ(tens.size(), 90u);
  ASSERT_EQ(units.size(), 90u);
  for (std::size_t column = 1; column <= 90; ++column) {
    EXPECT_EQ(units[column - 1], static_cast<char>('0' + column % 10)) << column;
    // The tens ruler has '0' at column 1, a digit at every tenth column (column 90 gives '9') and
    // blanks elsewhere. The units ruler has column % 10, so column 10 gives '0'.
    const char tensDigit = column == 1 ? '0' : column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ';
    EXPECT_EQ(tens[column - 1], tensDigit) << column;
  }
  EXPECT_EQ(
      texts.at(11),
      "This editor uses special \"non-BAUDOT\" characters for CR and LF, when the file is saved, the normal "
      "\\r\\n characters used by windows are not saved.  The final file is saved as a binary, thus "
      "retaining overstrike mode.");

  EXPECT_TRUE(RunEditor([&](HWND editor) {
    // The default button is there but out of sight; Load File can be used.
    ASSERT_NE(GetDlgItem(editor, IDC_PICTURE_OK), nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(editor, IDC_PICTURE_OK)));
    EXPECT_TRUE(seam::ControlEnabled(editor, IDC_LOAD_FILE));
    EXPECT_EQ(seam::WindowText(GetDlgItem(editor, IDC_LOAD_FILE)), "Load File");
    EXPECT_EQ(seam::WindowText(GetDlgItem(editor, IDC_SAVE_FILE)), "Save File");

    // A picture line longer than the rulers wraps after their 90th column.
    seam::Type(editor, IDC_PICTURE, std::string(95, 'W'));
    EXPECT_EQ(SendDlgItemMessageA(editor, IDC_PICTURE, EM_GETLINECOUNT, 0, 0), 2);
    // Typing 95 characters gives two lines, and the second line starts at character 90.
    EXPECT_EQ(SendDlgItemMessageA(editor, IDC_PICTURE, EM_LINEINDEX, 1, 0), 90);
  }));
}

// The editor with a scripted SMTP server behind the main dialog.
class PictureEditorMeteredTest : public PictureEditorTest {
 protected:
  void PrepareWorkingDirectory() override {
    // The server is started while the working directory is prepared, so servers.ini can name its
    // port before the main dialog reads it.
    m_server = std::make_unique<ScriptedSmtpServer>();
    ASSERT_TRUE(m_server->Listening());
    // The session's reply waits, scaled down: 80 s become 400 ms.
    seam::SetSocketWaitScale(0.005);
    // The single server line points the session at the local scripted server's port.
    WriteLines("servers.ini", {"Test;127.0.0.1;" + std::to_string(m_server->Port()) + ";box;"});
  }
  void TearDown() override {
    // The base teardown runs first so that the main dialog ends before its server goes away.
    PictureEditorTest::TearDown();
    m_server.reset();
  }

  std::unique_ptr<ScriptedSmtpServer> m_server;
};

TEST_F(PictureEditorMeteredTest, AMeteredTickSendsBehindTheEditor) {
  const std::string a = WriteFile("mail/a.txt", "MESSAGE A\r\n");
  const std::string b = WriteFile("mail/b.txt", "MESSAGE B\r\n");
  seam::Type(Window(), IDC_MAIL_FROM, "W1AW");
  Queue({a, b});
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  seam::Click(Window(), IDC_START_METERED);
  ASSERT_EQ(IsDlgButtonChecked(Window(), IDC_START_METERED), static_cast<UINT>(BST_CHECKED));

  EXPECT_TRUE(RunEditor([&](HWND editor) {
    EXPECT_FALSE(IsWindowEnabled(Window()));
    // The main dialog's own buttons take no operator input meanwhile.
    seam::QueueOperatorClick(Window(), IDC_CLEAR_ALL);
    seam::ProcessPending();
    EXPECT_EQ(QueueItems(), (Lines{a, b}));

    // A single timer tick sends the head item, a. The queue then turns to {b, a}, and the editor
    // stays open throughout.
    seam::DeliverTimerTicks(Window(), 1, 1);
    // Waiting up to 10 s for the session's end bounds the test if the server is never reached.
    ASSERT_TRUE(m_server->WaitForEndedSessions(1, 10s));
    EXPECT_EQ(QueueItems(), (Lines{b, a}));
    // The editor keeps its own name.
    EXPECT_EQ(Name(editor), a);
    EXPECT_EQ(SaveName(editor), a + ".mod");
    EXPECT_TRUE(IsWindowVisible(editor));
  }));
  ASSERT_EQ(m_server->SessionCount(), 1u);
  const auto messages = m_server->Session(0).messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("MESSAGE A"), std::string::npos);
  // The stored picture name is still a, the item opened before the tick.
  EXPECT_STREQ(g_pictureFile.data(), a.c_str());
}

}  // namespace
