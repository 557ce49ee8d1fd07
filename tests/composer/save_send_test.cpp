// Save to Queue, Send Now, Open File and Save Page As on a real composer of a
// real main dialog, in a fresh working directory; Send Now against the
// scripted SMTP server on loopback.
#include "composer_fixture.h"
#include "support/expect_box.h"
#include "support/row_name.h"
#include "support/scripted_smtp_server.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace composer_test {
namespace {

using Lines = std::vector<std::string>;
using pelmora_test::ExpectBox;
using pelmora_test::ExpectNoBox;
using smtp_test::ScriptedReply;
using smtp_test::ScriptedSmtpServer;
using smtp_test::SmtpEvent;
using smtp_test::SmtpScript;

// Reply waits scaled so that a failing session ends at once.
constexpr double kWaitScale = 0.01;
constexpr auto kSessionWait = 10s;

constexpr char kFilter[] = "TXT Files (*.txt)|*.txt|All Files (*.*)|*.*|";
constexpr DWORD kDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

class SaveSendTest : public ComposerFixture {
 protected:
  void SetUp() override {
    ComposerFixture::SetUp();
    if (HasFatalFailure()) return;
    seam::SetSocketWaitScale(kWaitScale);
    editor_ = &OpenComposer();
    seam::TakeMessageBoxes();
  }

  PelmoraEditor& Editor() const { return *editor_; }
  HWND EditorWindow() const { return editor_->m_hWnd; }

  void Type(int id, const std::string& text) const { seam::Type(EditorWindow(), id, text); }
  std::string Field(int id) const { return Text(Editor(), id); }
  void SetComposeText(const std::string& text) const {
    Editor().m_EditComposeMail.SetWindowText(text.c_str());
  }
  void Command(UINT id) const { seam::ChooseMenuCommand(EditorWindow(), id); }
  Lines Queue() const { return seam::ListItems(Window(), IDC_QUEUE); }

  // Main-dialog fields as the session reads them.
  void SetMainFields(const std::string& server, const std::string& mailFrom, const std::string& port) const {
    Dialog().m_ComboServer.SetWindowText(server.c_str());
    Dialog().m_EditMailFrom.SetWindowText(mailFrom.c_str());
    Dialog().m_ComboAddress.SetWindowText("127.0.0.1");
    Dialog().m_ComboPort.SetWindowText(port.c_str());
  }

  // The one file dialog shown: for text files, starting in ./Data.
  static void ExpectTextFileDialog(bool open, const std::string& title, DWORD bufferSize,
                                   const std::string& fileName) {
    const auto dialogs = seam::TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].open, open);
    EXPECT_EQ(dialogs[0].title, title);
    EXPECT_EQ(dialogs[0].initialDir, "./Data");
    EXPECT_EQ(dialogs[0].filter, kFilter);
    // The save dialog asks before it lets an existing file be chosen.
    EXPECT_EQ(dialogs[0].flags, kDialogFlags);
    EXPECT_EQ(dialogs[0].bufferSize, bufferSize);
    EXPECT_EQ(dialogs[0].defExt, "");
    EXPECT_EQ(dialogs[0].fileName, fileName);
  }

 private:
  PelmoraEditor* editor_ = nullptr;
};

// ---- Save to Queue ----

TEST_F(SaveSendTest, SaveToQueueMakesTheFolderWritesTheFileAndQueuesItFirst) {
  ASSERT_FALSE(FileExists("AutoStartMail"));
  Dialog().m_ListQueue.AddString("Data/EARLIER.txt");
  Type(IDC_COMPOSE_SUBJECT, "hello world");
  SetComposeText("QST DE W1AW");
  Command(ID_FILE_SAVE_TO_QUEUE);

  ExpectNoBox();
  EXPECT_TRUE(fs::is_directory(WorkDir() / "AutoStartMail"));
  EXPECT_EQ(ReadFile("AutoStartMail/HELLO_WORLD.txt"), "QST DE W1AW");
  EXPECT_EQ(Queue(), (Lines{"AutoStartMail/HELLO_WORLD.txt", "Data/EARLIER.txt"}));
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "HELLO_WORLD");
  // Closed, the composer keeps that title in its settings file.
  seam::PressCloseBox(EditorWindow());
  EXPECT_EQ(ReadLines("Vantrel.INI").at(2), "HELLO_WORLD");
}

TEST_F(SaveSendTest, SaveToQueueFileHoldsTheWrapsAndLineEndsAsOnScreen) {
  // 70 letters and a blank fill 71 columns; the next word wraps as a whole
  // (CR CR LF), Enter ends a line (CR LF), and the last line has no end.
  const std::string first = std::string(70, 'A') + " ";
  SetComposeText(first + "BBBB\r\nEND OF TEXT");
  Type(IDC_COMPOSE_SUBJECT, "WRAPS");
  Command(ID_FILE_SAVE_TO_QUEUE);
  EXPECT_EQ(ReadFile("AutoStartMail/WRAPS.txt"), first + "\r\r\nBBBB\r\nEND OF TEXT");
  // Soft breaks stay on: the edit hands them out after the save too.
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), first + "\r\r\nBBBB\r\nEND OF TEXT");
}

TEST_F(SaveSendTest, SaveToQueueCutsTheTextAfter31999Bytes) {
  // 500 lines of 71 letters and Enter: 36,500 bytes.
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::string(71, static_cast<char>('A' + i % 26)) + "\r\n";
  SetComposeText(text);
  Type(IDC_COMPOSE_SUBJECT, "LONG");
  Command(ID_FILE_SAVE_TO_QUEUE);
  const std::string saved = ReadFile("AutoStartMail/LONG.txt");
  EXPECT_EQ(saved.size(), 31999u);
  EXPECT_EQ(saved, text.substr(0, 31999));
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/LONG.txt"});
}

TEST_F(SaveSendTest, EmptySubjectSavesDotTxt) {
  Type(IDC_COMPOSE_SUBJECT, "");
  SetComposeText("NO TITLE");
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectNoBox();
  EXPECT_EQ(ReadFile("AutoStartMail/.txt"), "NO TITLE");
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/.txt"});
}

TEST_F(SaveSendTest, SubjectWithASlashIntoAMissingFolderIsNotQueued) {
  Type(IDC_COMPOSE_SUBJECT, "NEW/ONE");
  SetComposeText("TEXT");
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectBox("OnBnClickedOk : Cannot open <AutoStartMail/NEW/ONE.txt> file", "Error", MB_OK);
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(FileExists("AutoStartMail/NEW"));

  // Into a folder that exists, the slash names its file.
  fs::create_directories(WorkDir() / "AutoStartMail/NEW");
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectNoBox();
  EXPECT_EQ(ReadFile("AutoStartMail/NEW/ONE.txt"), "TEXT");
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/NEW/ONE.txt"});
}

TEST_F(SaveSendTest, SavingTwiceAsksYesRewritesAndQueuesAgainNoWritesNothing) {
  Type(IDC_COMPOSE_SUBJECT, "TWICE: A*B");
  SetComposeText("FIRST");
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectNoBox();

  SetComposeText("SECOND");
  seam::AnswerNextMessageBox(IDYES);
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectBox("Filename [TWICE;_A#B] already exists, REWRITE???", "Duplicate File Name", MB_YESNO);
  EXPECT_EQ(ReadFile("AutoStartMail/TWICE;_A#B.txt"), "SECOND");
  EXPECT_EQ(Queue(), (Lines{"AutoStartMail/TWICE;_A#B.txt", "AutoStartMail/TWICE;_A#B.txt"}));

  SetComposeText("THIRD");
  seam::AnswerNextMessageBox(IDNO);
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectBox("Filename [TWICE;_A#B] already exists, REWRITE???", "Duplicate File Name", MB_YESNO);
  EXPECT_EQ(ReadFile("AutoStartMail/TWICE;_A#B.txt"), "SECOND");
  EXPECT_EQ(Queue().size(), 2u);
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "TWICE;_A#B");
}

TEST_F(SaveSendTest, AFileNotWrittenWholeIsReportedAndNotQueued) {
  Type(IDC_COMPOSE_SUBJECT, "FULL DISK");
  SetComposeText(std::string(5000, 'X'));
  // The disk fills up after 1,000 bytes.
  seam::FailFileWritesAfter(1000);
  Command(ID_FILE_SAVE_TO_QUEUE);
  seam::FailFileWritesAfter(-1);
  ExpectBox("OnBnClickedOk : Cannot open <AutoStartMail/FULL_DISK.txt> file", "Error", MB_OK);
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(FileExists("AutoStartMail/FULL_DISK.txt"));
}

// Without memory for the text, Save to Queue and Save Page As say so in a
// box of the composer's and write nothing; Open File leaves the text alone.
TEST_F(SaveSendTest, WithoutMemoryForTheTextABoxSaysSoAndNothingIsWritten) {
  Type(IDC_COMPOSE_SUBJECT, "NO ROOM");
  SetComposeText("QST DE W1AW");
  WriteFile("Data/other.txt", "OTHER TEXT");
  const struct {
    const char* name;
    UINT command;
    std::string answer;  // the file dialog's, if the command shows one
  } rows[] = {{"save to queue", ID_FILE_SAVE_TO_QUEUE, ""},
              {"save page as", ID_FILE_SAVE_PAGE_AS, (WorkDir() / "Data" / "page.txt").string()},
              {"open file", ID_FILE_OPEN_FILE, (WorkDir() / "Data" / "other.txt").string()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.answer.empty()) seam::AnswerNextFileDialog({row.answer});
    seam::FailGrowthAfter(0);  // the text's buffer is the command's one growth
    Command(row.command);
    seam::FailGrowthAfter(-1);
    seam::TakeFileDialogs();
    const auto boxes = seam::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "m_EditComposeMail : Not enough memory to allocate CmCompose buffer\n");
    EXPECT_EQ(boxes[0].owner, EditorWindow());
  }
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(FileExists("AutoStartMail/NO_ROOM.txt"));
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), "QST DE W1AW");
}

// A rewrite whose disk fills up: in the middle of the write, or only at the
// close, after the queue has taken the path once more (a short text stays in
// the stream's buffer until then), which then goes out of the queue again.
struct FailedRewriteCase {
  const char* name;
  std::size_t bytes;  // of the new text
  std::int64_t room;  // bytes the disk takes
};

class FailedRewriteTest : public SaveSendTest, public ::testing::WithParamInterface<FailedRewriteCase> {};

TEST_P(FailedRewriteTest, LeavesTheQueuedFileWhole) {
  Type(IDC_COMPOSE_SUBJECT, "FULL DISK");
  SetComposeText("FIRST VERSION");
  Command(ID_FILE_SAVE_TO_QUEUE);
  ExpectNoBox();
  seam::SelectListItem(Window(), IDC_QUEUE, 0);

  SetComposeText(std::string(GetParam().bytes, 'X'));
  seam::AnswerNextMessageBox(IDYES);
  seam::FailFileWritesAfter(GetParam().room);
  Command(ID_FILE_SAVE_TO_QUEUE);
  seam::FailFileWritesAfter(-1);
  const auto boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "OnBnClickedOk : Cannot open <AutoStartMail/FULL_DISK.txt> file");
  // The file the queue already names is still the one that was saved.
  EXPECT_EQ(ReadFile("AutoStartMail/FULL_DISK.txt"), "FIRST VERSION");
  EXPECT_EQ(std::distance(fs::directory_iterator(WorkDir() / "AutoStartMail"), fs::directory_iterator()), 1);
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/FULL_DISK.txt"});
  EXPECT_EQ(seam::SelectedListItems(Window(), IDC_QUEUE), std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Disk, FailedRewriteTest,
                         ::testing::Values(FailedRewriteCase{"FullInTheWrite", 5000, 1000},
                                           FailedRewriteCase{"FullAtTheClose", 5, 0}),
                         RowName());

TEST_F(SaveSendTest, ASubjectTooLongForThePathIsCutSoThatThePathFits) {
  const std::string subject = std::string(234, 'S') + "\xC3\x89\xC3\x89";  // 238 bytes, "ÉÉ" last
  Type(IDC_COMPOSE_SUBJECT, subject);
  SetComposeText("LONG TITLE");
  Command(ID_FILE_SAVE_TO_QUEUE);
  // 236 bytes of title fit "AutoStartMail/" and ".txt" in 254: the cut
  // keeps the first "É" whole and drops the second.
  const std::string title = std::string(234, 'S') + "\xC3\x89";
  ExpectNoBox();
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/" + title + ".txt"});
  EXPECT_EQ(ReadFile("AutoStartMail/" + title + ".txt"), "LONG TITLE");
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), title);
}

// ---- Send Now ----

class SendNowTest : public SaveSendTest {
 protected:
  void SetUp() override {
    SaveSendTest::SetUp();
    if (HasFatalFailure()) return;
    server_ = std::make_unique<ScriptedSmtpServer>();
    ASSERT_TRUE(server_->Listening());
    SetMainFields("BOX 1", "K1ABC", std::to_string(server_->Port()));
    Type(IDC_COMPOSE_FROM, "operator/p");
    Editor().m_ComboComposeTo.SetWindowText("ALL HAMS");
    Type(IDC_COMPOSE_SUBJECT, "REPORT V1.2");
    SetComposeText("QST QST");
  }
  void TearDown() override {
    server_.reset();
    SaveSendTest::TearDown();
  }

  ScriptedSmtpServer& Server() const { return *server_; }
  std::string MainField(int id) const { return seam::ControlText(Window(), id); }

 private:
  std::unique_ptr<ScriptedSmtpServer> server_;
};

TEST_F(SendNowTest, SendsTheSavedFileToTheRecipientMailboxAndRestoresTheMainFields) {
  // What the main dialog shows while the session runs, seen from its log writer's pump.
  std::string serverDuring, mailFromDuring;
  seam::PostTask([&] {
    serverDuring = MainField(IDC_SERVER);
    mailFromDuring = MainField(IDC_MAIL_FROM);
  });
  seam::Click(EditorWindow(), IDOK);

  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  const auto session = Server().Session(0);
  EXPECT_NE(session.received.find("RCPT TO:<ALL_HAMS!BOX_1@127.0.0.1>\r\n"), std::string::npos);
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nFrom: OPERATOR/P\r\n"), std::string::npos);
  EXPECT_NE(session.messages[0].find("\r\nTo: ALL_HAMS!BOX_1@127.0.0.1\r\n"), std::string::npos);
  EXPECT_NE(session.messages[0].find("\r\nSubject: REPORT_V1\r\n"), std::string::npos);
  EXPECT_EQ(serverDuring, "ALL_HAMS!BOX_1");
  EXPECT_EQ(mailFromDuring, "OPERATOR/P");
  EXPECT_STREQ(Dialog().m_mailbox.data(), "ALL_HAMS!BOX_1");

  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
  EXPECT_EQ(ReadFile("AutoStartMail/REPORT_V1.2.txt"), "QST QST");
  // The session rotated the sent head to the tail; it was the only item.
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/REPORT_V1.2.txt"});
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "REPORT_V1.2");
}

TEST_F(SendNowTest, EnterInAOneLineFieldSendsNowAndTheComposerStaysOpen) {
  for (const int field : {IDC_COMPOSE_FROM, IDC_COMPOSE_TO, IDC_COMPOSE_SUBJECT}) {
    seam::Focus(EditorWindow(), field);
    seam::PressKey(GetFocus(), seam::Key::Enter);
  }
  // Three saves under one SUBJECT: the second and third ask (No by default)
  // and queue nothing, and each Send Now sends the head.
  ASSERT_TRUE(Server().WaitForEndedSessions(3, kSessionWait));
  EXPECT_EQ(seam::TakeMessageBoxes().size(), 2u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NE(Server().Session(i).received.find("RCPT TO:<ALL_HAMS!BOX_1@127.0.0.1>\r\n"), std::string::npos);
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/REPORT_V1.2.txt"});
  EXPECT_TRUE(IsWindowVisible(EditorWindow()));
  // The compose text takes Enter as a new line instead.
  seam::Focus(EditorWindow(), IDC_COMPOSE_MAIL);
  seam::PressKey(GetFocus(), seam::Key::Enter);
  EXPECT_NE(Field(IDC_COMPOSE_MAIL).find("\r\n"), std::string::npos);
  EXPECT_EQ(Server().SessionCount(), 3u);
}

TEST_F(SendNowTest, RestoresTheMainFieldsAfterAFailedSession) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say("554 go away").ThenClose()));
  seam::Click(EditorWindow(), IDOK);
  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  EXPECT_TRUE(Server().Session(0).messages.empty());
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
  EXPECT_EQ(Queue(), Lines{"AutoStartMail/REPORT_V1.2.txt"});
}

TEST_F(SendNowTest, AfterNoToTheQuestionTheSessionTakesTheEarlierHead) {
  WriteFile("AutoStartMail/REPORT_V1.2.txt", "OLD REPORT");
  WriteFile("Data/EARLIER.txt", "EARLIER HEAD");
  Dialog().m_ListQueue.AddString("Data/EARLIER.txt");
  seam::AnswerNextMessageBox(IDNO);
  seam::Click(EditorWindow(), IDOK);
  ExpectBox("Filename [REPORT_V1.2] already exists, REWRITE???", "Duplicate File Name", MB_YESNO);

  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  const auto session = Server().Session(0);
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nFrom: OPERATOR/P\r\n"), std::string::npos);
  EXPECT_NE(session.messages[0].find("\r\n\r\nEARLIER HEAD"), std::string::npos);
  EXPECT_NE(session.received.find("RCPT TO:<ALL_HAMS!BOX_1@127.0.0.1>\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile("AutoStartMail/REPORT_V1.2.txt"), "OLD REPORT");
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
}

TEST_F(SendNowTest, DuringARunningSessionSendNowOnlyQueuesItsFile) {
  // Send next runs a session of its own; a Send Now pressed while its log
  // writer pumps starts none and leaves the main fields alone.
  WriteFile("Data/EARLIER.txt", "EARLIER HEAD");
  Dialog().m_ListQueue.AddString("Data/EARLIER.txt");
  std::string serverAfterSendNow;
  seam::PostTask([&] {
    seam::Click(EditorWindow(), IDOK);
    serverAfterSendNow = MainField(IDC_SERVER);
  });
  seam::Click(Window(), IDC_SEND_NEXT);

  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  EXPECT_EQ(serverAfterSendNow, "BOX 1");
  EXPECT_EQ(Server().SessionCount(), 1u);
  // The running session took its head as it began, before the composer's
  // file went to the head: it sent that head, and the composer's file waits
  // at the head, unsent.
  const auto session = Server().Session(0);
  EXPECT_NE(session.received.find("RCPT TO:<BOX 1@127.0.0.1>\r\n"), std::string::npos);
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nFrom: K1ABC\r\n"), std::string::npos);
  EXPECT_NE(session.messages[0].find("\r\n\r\nEARLIER HEAD"), std::string::npos);
  EXPECT_EQ(Queue(), (Lines{"AutoStartMail/REPORT_V1.2.txt", "Data/EARLIER.txt"}));
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
}

// Two composers: a Send Now session runs for the first, and while it waits
// for the server between MAIL FROM and DATA the second composer queues its
// own file at the head (its Send Now only queues while a session runs). The
// session delivers the first composer's file to the first recipient; the
// second file stays at the head, unsent.
struct SecondComposerCase {
  const char* name;
  bool sendNow;  // else Save to Queue
};

class TwoComposersTest : public SendNowTest, public ::testing::WithParamInterface<SecondComposerCase> {};

TEST_P(TwoComposersTest, TheSessionSendsTheFileItTook) {
  PelmoraEditor& second = OpenComposer();
  const HWND secondWindow = second.m_hWnd;
  seam::Type(secondWindow, IDC_COMPOSE_FROM, "second/p");
  second.m_ComboComposeTo.SetWindowText("OTHER BOX");
  seam::Type(secondWindow, IDC_COMPOSE_SUBJECT, "SECOND");
  second.m_EditComposeMail.SetWindowText("THE SECOND TEXT");
  const bool sendNow = GetParam().sendNow;
  bool queuedDuringSession = false;
  const auto queueSecond = [&, secondWindow, sendNow] {
    if (sendNow) {
      seam::Click(secondWindow, IDOK);
    } else {
      seam::ChooseMenuCommand(secondWindow, ID_FILE_SAVE_TO_QUEUE);
    }
    queuedDuringSession = Queue().size() == 2 && Queue().front() == "AutoStartMail/SECOND.txt";
  };
  // A slow server: the reply to MAIL FROM comes after a while; the second
  // composer acts from the pump after it, before DATA.
  Server().SetScript(SmtpScript().On(
      SmtpEvent::Mail, ScriptedReply::Say("250 2.1.0 sender ok").After(100ms).HeldBy([queueSecond] {
        seam::PostTask(queueSecond);
      })));

  seam::Click(EditorWindow(), IDOK);

  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  EXPECT_TRUE(queuedDuringSession);
  EXPECT_EQ(Server().SessionCount(), 1u);
  const auto session = Server().Session(0);
  EXPECT_NE(session.received.find("RCPT TO:<ALL_HAMS!BOX_1@127.0.0.1>\r\n"), std::string::npos);
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nFrom: OPERATOR/P\r\n"), std::string::npos);
  EXPECT_NE(session.messages[0].find("\r\nSubject: REPORT_V1\r\n\r\nQST QST"), std::string::npos);
  EXPECT_EQ(session.messages[0].find("SECOND"), std::string::npos);
  EXPECT_EQ(ReadFile("AutoStartMail/SECOND.txt"), "THE SECOND TEXT");
  EXPECT_EQ(Queue(), (Lines{"AutoStartMail/SECOND.txt", "AutoStartMail/REPORT_V1.2.txt"}));
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
}

INSTANTIATE_TEST_SUITE_P(Second, TwoComposersTest,
                         ::testing::Values(SecondComposerCase{"SendNow", true},
                                           SecondComposerCase{"SaveToQueue", false}),
                         RowName());

// The operator closes the composer while its Send Now session pumps: the
// session still sends the composer's file with its TO and FROM and sets the
// main fields back; the close box saves the fields as they stood, Escape
// saves nothing; the window is gone either way.
struct CloseDuringSendCase {
  const char* name;
  bool operatorClick;  // the click held in the queue as the window system gives it
  bool closeBox;       // else Escape
};

class CloseDuringSendNowTest : public SendNowTest,
                               public ::testing::WithParamInterface<CloseDuringSendCase> {};

TEST_P(CloseDuringSendNowTest, TheSessionFinishesAndTheWindowIsGone) {
  const HWND window = EditorWindow();
  const bool closeBox = GetParam().closeBox;
  bool closedDuringSession = false;
  // Once the session has connected, the close waits in the queue for the
  // session's next pump.
  const auto close = [&, window, closeBox] {
    closedDuringSession = MainField(IDC_SERVER) == "ALL_HAMS!BOX_1";
    if (closeBox) {
      seam::PressCloseBox(window);
    } else {
      seam::PressKey(GetDlgItem(window, IDC_COMPOSE_MAIL), seam::Key::Escape);
    }
  };
  Server().SetScript(
      SmtpScript().On(SmtpEvent::Greeting,
                      ScriptedReply::Say("220 rtty.test ready").HeldBy([close] { seam::PostTask(close); })));
  if (GetParam().operatorClick) {
    seam::QueueOperatorClick(window, IDOK);
  } else {
    seam::Click(window, IDOK);
  }
  seam::ProcessPending();

  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  EXPECT_TRUE(closedDuringSession);
  const auto session = Server().Session(0);
  EXPECT_NE(session.received.find("RCPT TO:<ALL_HAMS!BOX_1@127.0.0.1>\r\n"), std::string::npos);
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nFrom: OPERATOR/P\r\n"), std::string::npos);
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
  EXPECT_FALSE(IsWindow(window));
  if (closeBox) {
    EXPECT_EQ(ReadLines("Vantrel.INI").at(0), "OPERATOR/P");
  } else {
    EXPECT_FALSE(FileExists("Vantrel.INI"));
  }
}

INSTANTIATE_TEST_SUITE_P(Way, CloseDuringSendNowTest,
                         ::testing::Values(CloseDuringSendCase{"ClickThenCloseBox", false, true},
                                           CloseDuringSendCase{"ClickThenEscape", false, false},
                                           CloseDuringSendCase{"OperatorClickThenCloseBox", true, true},
                                           CloseDuringSendCase{"OperatorClickThenEscape", true, false}),
                         RowName());

// ---- Open File ----

TEST_F(SaveSendTest, OpenFileLoadsTheTextAndTakesTheTitleFromTheName) {
  // A line longer than the 72 columns: the text comes back without soft breaks.
  const std::string bytes = "LINE ONE\r\n" + std::string(100, 'X') + "\r\n";
  const std::string path = WriteFile("Data/MY_NOTE.2024.txt", bytes);
  Editor().m_EditComposeMail.FmtLines(TRUE);
  seam::AnswerNextFileDialog({path}, "Data");
  Command(ID_FILE_OPEN_FILE);

  ExpectTextFileDialog(true, "Open - Load file into editor", 6048, "");

  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "MY NOTE.2024");
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), bytes);
  EXPECT_EQ(fs::current_path(), WorkDir());
  ExpectNoBox();
}

TEST_F(SaveSendTest, OpenFileOfAnUnopenableFileChangesOnlyTheSubject) {
  SetComposeText("KEPT TEXT");
  fs::create_directories(WorkDir() / "Data");
  seam::AnswerNextFileDialog({(WorkDir() / "Data/GONE_AWAY.txt").string()}, "Data");
  Command(ID_FILE_OPEN_FILE);
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "GONE AWAY");
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), "KEPT TEXT");
  EXPECT_EQ(fs::current_path(), WorkDir());
  ExpectNoBox();
}

TEST_F(SaveSendTest, OpenFileShowsTheTextUpToANulByte) {
  const std::string path = WriteFile("Data/BINARY", std::string("BEFORE\0AFTER", 12));
  seam::AnswerNextFileDialog({path});
  Command(ID_FILE_OPEN_FILE);
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "BINARY");
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), "BEFORE");
}

TEST_F(SaveSendTest, OpenFileOfALargeFileShowsItsFirst63999Bytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 70000; ++i)
    bytes += std::string(70, static_cast<char>('A' + i % 26)) + "\r\n";
  const std::string path = WriteFile("Data/BIG.txt", bytes);
  seam::AnswerNextFileDialog({path});
  Command(ID_FILE_OPEN_FILE);
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), bytes.substr(0, 63999));
}

TEST_F(SaveSendTest, CancelledDialogsChangeNothingAndSetTheWorkingDirectoryBack) {
  fs::create_directories(WorkDir() / "Data/Deeper");
  Type(IDC_COMPOSE_SUBJECT, "A:B");
  SetComposeText("TEXT");

  seam::CancelNextFileDialog("Data/Deeper");
  Command(ID_FILE_OPEN_FILE);
  EXPECT_EQ(fs::current_path(), WorkDir());

  seam::CancelNextFileDialog("Data/Deeper");
  Command(ID_FILE_SAVE_PAGE_AS);
  EXPECT_EQ(fs::current_path(), WorkDir());

  EXPECT_EQ(seam::TakeFileDialogs().size(), 2u);
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "A:B");
  EXPECT_EQ(Field(IDC_COMPOSE_MAIL), "TEXT");
  EXPECT_FALSE(FileExists("Data/Deeper/A;B.txt"));
  ExpectNoBox();
}

// ---- Save Page As ----

TEST_F(SaveSendTest, SavePageAsOffersTheSanitisedNameAndWritesTheTextThere) {
  fs::create_directories(WorkDir() / "Data/Out");
  Type(IDC_COMPOSE_SUBJECT, "A:B");
  const std::string first = std::string(70, 'A') + " ";
  SetComposeText(first + "BBBB\r\nEND");
  seam::AnswerNextFileDialog({(WorkDir() / "Data/Out/A;B.txt").string()}, "Data/Out");
  Command(ID_FILE_SAVE_PAGE_AS);

  ExpectTextFileDialog(false, "Save -- Write contents of editor to file", 512, "A;B.txt");

  EXPECT_EQ(ReadFile("Data/Out/A;B.txt"), first + "\r\r\nBBBB\r\nEND");
  EXPECT_EQ(Field(IDC_COMPOSE_SUBJECT), "A:B");
  EXPECT_EQ(fs::current_path(), WorkDir());
  EXPECT_TRUE(Queue().empty());
  ExpectNoBox();
}

TEST_F(SaveSendTest, SavePageAsOfAnEmptyTextMakesAnEmptyFile) {
  fs::create_directories(WorkDir() / "Data");
  WriteFile("Data/EMPTY.txt", "OLD CONTENT");
  Type(IDC_COMPOSE_SUBJECT, "EMPTY");
  SetComposeText("");
  seam::AnswerNextFileDialog({(WorkDir() / "Data/EMPTY.txt").string()}, "Data");
  Command(ID_FILE_SAVE_PAGE_AS);
  EXPECT_TRUE(FileExists("Data/EMPTY.txt"));
  EXPECT_EQ(ReadFile("Data/EMPTY.txt"), "");
  ExpectNoBox();
}

TEST_F(SaveSendTest, SavePageAsSaysSoWhenTheWriteFailsAndKeepsTheOldFile) {
  WriteFile("Data/FULL.txt", "OLD CONTENT");
  Type(IDC_COMPOSE_SUBJECT, "FULL");
  SetComposeText(std::string(6000, 'Y'));
  seam::AnswerNextFileDialog({(WorkDir() / "Data/FULL.txt").string()}, "Data");
  seam::FailFileWritesAfter(1000);
  Command(ID_FILE_SAVE_PAGE_AS);
  seam::FailFileWritesAfter(-1);
  ExpectBox("OnFileSavePageAs : Cannot write <FULL.txt> file", "Error", MB_OK);
  EXPECT_EQ(ReadFile("Data/FULL.txt"), "OLD CONTENT");
  EXPECT_EQ(fs::current_path(), WorkDir());
}

}  // namespace
}  // namespace composer_test
