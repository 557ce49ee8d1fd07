// Whole sessions: the real main dialog against the scripted server over
// loopback TCP.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include "res/resource.h"
#include "session_test_support.h"
#include "support/expect_box.h"
#include "support/full_backlog_peer.h"
#include "support/row_name.h"
#include "app/pelmora_dlg.h"
#include "smtp/smtp_session.h"

namespace smtp_test {
namespace {

using Lines = std::vector<std::string>;

constexpr char kNotSocket[] = "WSAENOTSOCK - The descriptor is not a socket.";
constexpr char kRefused[] =
    "WSAECONNREFUSED - Connection refused. The attempt to connect was forcefully rejected. ";

// What a read on the closed socket logs: the wait's error and the marker.
void AppendFailedRead(Lines& lines) {
  lines.push_back(kNotSocket);
  lines.push_back("[WSA Error]");
}

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines as the day's log file holds them.
std::string LogFileLines(const Lines& lines) {
  std::string file;
  for (const auto& line : lines) file += kLogStamp + line + "\r\n";
  return file;
}

Lines ConnectedLog(const std::string& host = "127.0.0.1") {
  return {host, "Resolving [" + host + "]", "Opening connection to " + host, "Connected"};
}

TEST_F(SmtpSessionTest, OneMessageLogAndWireLineByLine) {
  const std::string path = Queue("Data/W1AW.txt", "QST DE W1AW\r\nNR 1\r\n");
  const auto session = RunSession();
  const std::string header =
      std::string(kDateLine) + "\r\nFrom: K1ABC\r\nTo: w1aw@127.0.0.1\r\nSubject: W1AW\r\n\r\n";
  EXPECT_EQ(session.received,
            "HELO pelmora-test.invalid\r\n"
            "MAIL FROM:<Pelmora_21p0@127.0.0.1>\r\n"
            "RCPT TO:<w1aw@127.0.0.1>\r\n"
            "DATA\r\n" +
                header + "QST DE W1AW\r\nNR 1\r\n" + ".\r\n" +
                "RSET\r\n"
                "QUIT\r\n");
  const Lines expected = Concat(
      ConnectedLog(),
      {"220 rtty.test ESMTP scripted", "HELO pelmora-test.invalid", "250 rtty.test hello",
       "MAIL FROM:<Pelmora_21p0@127.0.0.1>", "250 2.1.0 sender ok", "RCPT TO:<w1aw@127.0.0.1>",
       "250 2.1.5 recipient ok", "DATA", "354 end data with <CR><LF>.<CR><LF>", "Sending " + path, kDateLine,
       "From: K1ABC", "To: w1aw@127.0.0.1", "Subject: W1AW", "Total of 19 characters in file",
       "Total of 19 characters successfully sent", "250 2.0.0 queued as 42", "RSET", "QUIT"});
  EXPECT_EQ(LogTexts(), expected);

  // The day's log file holds the same lines, each ending in CR LF.
  const std::string fileLines = LogFileLines(expected);
  const std::string logFile = ReadFile(TodaysLogFileName());
  ASSERT_GE(logFile.size(), fileLines.size());
  EXPECT_EQ(logFile.substr(logFile.size() - fileLines.size()), fileLines);

  // Everything the session set up is undone.
  EXPECT_EQ(QueueItems(), Lines{path});
  EXPECT_EQ(seam::ControlText(Window(), IDC_SUBJECT), kDefaultSubject);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
  EXPECT_FALSE(g_sessionRunning);
  EXPECT_STREQ(Dialog().m_mailbox.data(), "w1aw");
}

struct CountCase {
  const char* name;
  bool metered;
  bool sendNextOnly;
  std::size_t messages;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class MessageCountTest : public SmtpSessionTest, public testing::WithParamInterface<CountCase> {};

TEST_P(MessageCountTest, SendsAsManyMessagesAsTheModeAllows) {
  Lines queued;
  for (int i = 1; i <= 5; ++i) {
    queued.push_back(Queue("q/MSG" + std::to_string(i) + ".txt", "MESSAGE " + std::to_string(i)));
  }
  Dialog().m_CheckMetered.SetCheck(GetParam().metered ? BST_CHECKED : BST_UNCHECKED);
  Dialog().m_sendNextOnly = GetParam().sendNextOnly;
  const auto session = RunSession();
  Dialog().m_sendNextOnly = false;

  ASSERT_EQ(session.messages.size(), GetParam().messages);
  const Lines commands = CommandLines(session);
  EXPECT_EQ(CountOf(commands, "HELO "), 1);
  EXPECT_EQ(CountOf(commands, "DATA"), static_cast<int>(GetParam().messages));
  EXPECT_EQ(CountOf(commands, "RSET"), static_cast<int>(GetParam().messages));
  EXPECT_EQ(CountOf(commands, "QUIT"), 1);
  for (std::size_t i = 0; i < session.messages.size(); ++i) {
    EXPECT_NE(session.messages[i].find("Subject: MSG" + std::to_string(i + 1) + "\r\n\r\nMESSAGE "),
              std::string::npos);
  }
  // Each message sent went from the head to the tail.
  Lines rotated(queued.begin() + static_cast<long>(GetParam().messages), queued.end());
  rotated.insert(rotated.end(), queued.begin(), queued.begin() + static_cast<long>(GetParam().messages));
  EXPECT_EQ(QueueItems(), rotated);
}

INSTANTIATE_TEST_SUITE_P(Modes, MessageCountTest,
                         testing::Values(CountCase{"WholeQueue", false, false, 5},
                                         CountCase{"Metered", true, false, 1},
                                         CountCase{"SendNextOnly", false, true, 1}),
                         RowName());

struct SenderCase {
  const char* name;
  const char* mailFrom;
};

class ForbiddenSenderSessionTest : public SmtpSessionTest, public testing::WithParamInterface<SenderCase> {};

TEST_P(ForbiddenSenderSessionTest, RefusesWithABoxAndStopsMeteredMail) {
  Queue("q/A.txt", "A");
  seam::Click(Window(), IDC_START_METERED);  // metered mail on: box checked, timer 1 running
  ASSERT_TRUE(seam::IsTimerRunning(Window(), 1));
  Dialog().m_EditMailFrom.SetWindowText(GetParam().mailFrom);
  ClearLog();

  Dialog().SendQueuedMail();

  pelmora_test::ExpectBox("Mail From \"NoBody\" is not allowed, please change", "Incorrect MailFrom Address",
                          MB_ICONEXCLAMATION | MB_OK, Window());
  EXPECT_EQ(Dialog().m_CheckMetered.GetCheck(), BST_UNCHECKED);
  EXPECT_FALSE(seam::IsTimerRunning(Window(), 1));
  EXPECT_EQ(seam::ControlText(Window(), IDC_COUNTDOWN), "Disabled");
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_FALSE(Server().WaitForEndedSessions(1, 100ms));
  EXPECT_EQ(Server().SessionCount(), 0u);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
  EXPECT_EQ(QueueItems().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Senders, ForbiddenSenderSessionTest,
                         testing::Values(SenderCase{"NoBody", "NoBody"}, SenderCase{"LowerCase", "nobody"},
                                         SenderCase{"UpperCase", "NOBODY"},
                                         SenderCase{"InsideAnAddress", "k1abc.NoBoDy@arrl.net"},
                                         SenderCase{"InsideAWord", "SOMENOBODYHERE"}),
                         RowName());

struct MailboxCase {
  const char* name;
  const char* serverText;
  const char* mailbox;
};

class ServerMailboxTest : public SmtpSessionTest, public testing::WithParamInterface<MailboxCase> {};

TEST_P(ServerMailboxTest, TakesTheMailboxOfTheFirstMatchingRecord) {
  auto record = [](const char* name, const char* mailbox) {
    ServerRecord r;
    r.name = name;
    r.address = "127.0.0.1";
    r.port = "25";
    r.mailbox = mailbox;
    return r;
  };
  Dialog().m_servers = {record("Ombrel 100", "ombrel100"), record("ROVIZI", "rovizi-first"),
                        record("Rovizi", "rovizi-second")};
  Dialog().m_ComboServer.SetWindowText(GetParam().serverText);
  Queue("q/A.txt", "A");
  const auto session = RunSession();
  EXPECT_STREQ(Dialog().m_mailbox.data(), GetParam().mailbox);
  const Lines commands = CommandLines(session);
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands[2], "RCPT TO:<" + std::string(GetParam().mailbox) + "@127.0.0.1>");
  EXPECT_EQ(commands[3], "DATA");
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_NE(session.messages[0].find("\r\nTo: " + std::string(GetParam().mailbox) + "@127.0.0.1\r\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, ServerMailboxTest,
                         testing::Values(MailboxCase{"LowerCaseFindsTheFirst", "rovizi", "rovizi-first"},
                                         MailboxCase{"UpperCase", "OMBREL 100", "ombrel100"},
                                         MailboxCase{"NoRecordIsItsOwnMailbox", "k1abc-box", "k1abc-box"},
                                         MailboxCase{"PartOfANameIsNoMatch", "Ombrel", "Ombrel"}),
                         RowName());

struct PortCase {
  const char* name;
  const char* port;
};

class InvalidPortTest : public SmtpSessionTest, public testing::WithParamInterface<PortCase> {};

TEST_P(InvalidPortTest, EndsAfterResolvingWithoutConnecting) {
  Queue("q/A.txt", "A");
  Dialog().m_ComboPort.SetWindowText(GetParam().port);
  Dialog().SendQueuedMail();
  EXPECT_EQ(LogTexts(), (Lines{"127.0.0.1", "Resolving [127.0.0.1]", "ERROR -- Invalid Port Number"}));
  EXPECT_FALSE(Server().WaitForEndedSessions(1, 100ms));
  EXPECT_EQ(Server().SessionCount(), 0u);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, InvalidPortTest,
                         testing::Values(PortCase{"Zero", "0"}, PortCase{"Empty", ""},
                                         PortCase{"Letters", "smtp"}, PortCase{"Just65536", "65536"},
                                         PortCase{"Minus65536", "-65536"}),
                         RowName());

TEST_F(SmtpSessionTest, PortIsCutToSixteenBitsAndReadFromLeadingDigits) {
  Queue("q/A.txt", "A");
  for (const std::string& text :
       {std::to_string(Server().Port() + 65536), std::to_string(Server().Port()) + "abc",
        "  " + std::to_string(Server().Port())}) {
    Dialog().m_ComboPort.SetWindowText(text.c_str());
    const auto session = RunSession();
    EXPECT_EQ(session.messages.size(), 1u) << "port text " << text;
  }
  EXPECT_EQ(Server().SessionCount(), 3u);
}

TEST_F(SmtpSessionTest, HostIsTheFirstWordOfTheAddress) {
  Queue("q/A.txt", "A");
  Dialog().m_ComboAddress.SetWindowText("   127.0.0.1   backup.example.org third");
  const auto session = RunSession();
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(Lines(log.begin(), log.begin() + 4), ConnectedLog());
  const Lines commands = CommandLines(session);
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[1], "MAIL FROM:<Pelmora_21p0@127.0.0.1>");
  EXPECT_EQ(commands[2], "RCPT TO:<w1aw@127.0.0.1>");
}

TEST_F(SmtpSessionTest, AnAddressWithoutAWordGivesAnEmptyHost) {
  Queue("q/A.txt", "A");
  Dialog().m_ComboAddress.SetWindowText("    ");
  Dialog().m_ComboPort.SetWindowText("0");  // whatever the empty host resolves to, nothing is reached
  Dialog().SendQueuedMail();
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "Null Received");
  EXPECT_EQ(log[1], "Resolving []");
}

// The commands of the dialogue as the server receives them.
constexpr char kHelo[] = "HELO pelmora-test.invalid\r\n";
constexpr char kMail[] = "MAIL FROM:<Pelmora_21p0@127.0.0.1>\r\n";
constexpr char kRcpt[] = "RCPT TO:<w1aw@127.0.0.1>\r\n";
constexpr char kData[] = "DATA\r\n";
constexpr char kRset[] = "RSET\r\n";
constexpr char kQuit[] = "QUIT\r\n";
constexpr char kRsetReply[] = "250 2.0.0 reset";

// One message of the queue files below (q/X.txt holding "X"), from MAIL
// FROM to the end of its data.
std::string Transaction(const std::string& title) {
  return std::string(kMail) + kRcpt + kData + Header(title) + title + "\r\n.\r\n";
}

// A refusal at one step of a session of three messages (the second message's
// where the step belongs to each message): the session says no more to the
// server than the refusal leaves to say, waits for no reply it has not asked
// for, and leaves the refused message's item where the refusal left it.
struct RefusalCase {
  const char* name;
  SmtpScript script;
  std::string received;  // every byte the server received
  Lines logRun;          // log lines that follow one another, from the refusal on
  bool wholeLog;         // the log is the connection's lines and logRun alone
  const char* queue;     // the queue afterwards, by file title
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public SmtpSessionTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, EndsWithoutWaitingAndTheNextMessageGoesOn) {
  // 80 s of reply wait become 8 s: a wait for a reply that no command asked
  // for would show as a time-out line and in the session's length.
  seam::SetSocketWaitScale(0.1);
  const std::chrono::duration<double> replyWait(80 * 0.1);
  Server().SetScript(GetParam().script);
  std::map<char, std::string> paths;
  for (const char title : std::string("ABC")) {
    paths[title] = Queue(std::string("q/") + title + ".txt", std::string(1, title));
  }
  const auto started = std::chrono::steady_clock::now();
  const auto session = RunSession();
  const auto took = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(session.received, GetParam().received);
  const Lines log = LogTexts();
  if (GetParam().wholeLog) {
    EXPECT_EQ(log, Concat(ConnectedLog(), GetParam().logRun));
  } else {
    const Lines& run = GetParam().logRun;
    EXPECT_NE(std::search(log.begin(), log.end(), run.begin(), run.end()), log.end())
        << "the log does not hold, in a row: " << testing::PrintToString(run);
  }
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "QUIT");
  for (const std::string& line : log) {
    EXPECT_NE(line, kTimeoutLine);
    EXPECT_EQ(line.find("WSA"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Socket Closed]"), std::string::npos) << line;
  }
  EXPECT_LT(took, replyWait);
  Lines queue;
  for (const char* title = GetParam().queue; *title != '\0'; ++title) queue.push_back(paths[*title]);
  EXPECT_EQ(QueueItems(), queue);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

const std::string kHeloLine = "HELO pelmora-test.invalid";
const std::string kGreeting = "220 rtty.test ESMTP scripted";

INSTANTIATE_TEST_SUITE_P(
    Steps, RefusalTest,
    testing::Values(
        RefusalCase{"Greeting554",
                    SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say("554 5.3.2 no service")),
                    kQuit,
                    {"554 5.3.2 no service", "Opening Greeting error, received 554 response", "QUIT"},
                    true,
                    "ABC"},
        RefusalCase{"Helo501",
                    SmtpScript().On(SmtpEvent::Helo, ScriptedReply::Say("501 5.5.4 bad HELO name")),
                    std::string(kHelo) + kQuit,
                    {kGreeting, kHeloLine, "501 5.5.4 bad HELO name", "QUIT"},
                    true,
                    "ABC"},
        // A message refused before its data keeps its item at the head: the
        // next pass sends it.
        RefusalCase{
            "Mail550",
            SmtpScript().OnNth(SmtpEvent::Mail, 2, ScriptedReply::Say("550 5.7.1 sender refused")),
            std::string(kHelo) + Transaction("A") + kRset + kMail + kRset + Transaction("B") + kRset + kQuit,
            {"550 5.7.1 sender refused", "RSET", kRsetReply, "MAIL FROM:<Pelmora_21p0@127.0.0.1>"},
            false,
            "CAB"},
        RefusalCase{"Rcpt550",
                    SmtpScript().OnNth(SmtpEvent::Rcpt, 2, ScriptedReply::Say("550 5.1.1 no such mailbox")),
                    std::string(kHelo) + Transaction("A") + kRset + kMail + kRcpt + kRset + Transaction("B") +
                        kRset + kQuit,
                    {"550 5.1.1 no such mailbox", "RSET", kRsetReply, "MAIL FROM:<Pelmora_21p0@127.0.0.1>"},
                    false,
                    "CAB"},
        RefusalCase{
            "Data554",
            SmtpScript().OnNth(SmtpEvent::Data, 2, ScriptedReply::Say("554 5.5.1 no valid recipients")),
            std::string(kHelo) + Transaction("A") + kRset + kMail + kRcpt + kData + kRset + Transaction("B") +
                kRset + kQuit,
            {"554 5.5.1 no valid recipients", "RSET", kRsetReply, "MAIL FROM:<Pelmora_21p0@127.0.0.1>"},
            false,
            "CAB"},
        // Refused after its data: the item went to the tail as it was sent.
        RefusalCase{
            "EndOfData550",
            SmtpScript().OnNth(SmtpEvent::EndOfData, 2, ScriptedReply::Say("550 5.7.1 header syntax")),
            std::string(kHelo) + Transaction("A") + kRset + Transaction("B") + kRset + Transaction("C") +
                kRset + kQuit,
            {"550 5.7.1 header syntax", "RSET", kRsetReply, "MAIL FROM:<Pelmora_21p0@127.0.0.1>"},
            false,
            "ABC"}),
    RowName());

TEST_F(SmtpSessionTest, NoGreetingTimesOut) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Silence()));
  Queue("q/A.txt", "A");
  const auto session = RunSession();
  Lines expected = Concat(ConnectedLog(),
                          {kTimeoutLine, "[Socket Closed]", "Timed out waiting for greeting, socket closed",
                           "unknown error, received [Socket Closed] response"});
  for (int state = 1; state <= 4; ++state) AppendFailedRead(expected);
  expected.push_back("QUIT");
  EXPECT_EQ(LogTexts(), expected);
  EXPECT_EQ(session.received, "");
}

TEST_F(SmtpSessionTest, GreetingWithoutACodeIsAnUnknownError) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say("hello there")));
  Queue("q/A.txt", "A");
  RunSession();
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[4], "hello there");
  EXPECT_EQ(log[5], "unknown error, received hello there response");
}

TEST_F(SmtpSessionTest, GreetingInSeparateReceivesIsTakenForTheReplyToHelo) {
  // The second line comes well after the first; the reply to HELO comes
  // later still, so that each arrives in a receive of its own.
  Server().SetScript(
      SmtpScript()
          .On(SmtpEvent::Greeting,
              ScriptedReply::Pieces({"220-rtty.test first line\r\n", "220 rtty.test second\r\n"}, 150ms))
          .On(SmtpEvent::Helo, ScriptedReply::Say("250 rtty.test hello").After(150ms)));
  Queue("q/A.txt", "A");
  const auto session = RunSession();
  // State 1 takes the greeting's second line for the reply to HELO: a
  // refusal, so the session quits instead of going on out of step.
  EXPECT_EQ(LogTexts(), Concat(ConnectedLog(), {"220-rtty.test first line", "HELO pelmora-test.invalid",
                                                "220 rtty.test second", "QUIT"}));
  EXPECT_EQ(CommandLines(session), (Lines{"HELO pelmora-test.invalid", "QUIT"}));
}

// A server that refuses every recipient: each pass is refused at RCPT TO,
// reset at once and logged, and the session ends without a wait.
TEST_F(SmtpSessionTest, RefusedRecipientOnEveryPassIsResetAndLogged) {
  const std::string logBefore = ReadFile(TodaysLogFileName());
  Server().SetScript(SmtpScript().On(SmtpEvent::Rcpt, ScriptedReply::Say("550 5.1.1 no such mailbox")));
  const Lines queued = {Queue("q/A.txt", "A"), Queue("q/B.txt", "B")};
  const auto session = RunSession();
  const Lines refusedPass = {"MAIL FROM:<Pelmora_21p0@127.0.0.1>", "250 2.1.0 sender ok",
                             "RCPT TO:<w1aw@127.0.0.1>", "550 5.1.1 no such mailbox", "RSET"};
  Lines expected = Concat(
      ConnectedLog(), {"220 rtty.test ESMTP scripted", "HELO pelmora-test.invalid", "250 rtty.test hello"});
  expected = Concat(expected, refusedPass);
  expected.push_back(kRsetReply);
  expected = Concat(expected, refusedPass);
  expected.push_back("QUIT");
  EXPECT_EQ(LogTexts(), expected);
  EXPECT_EQ(session.received, std::string(kHelo) + kMail + kRcpt + kRset + kMail + kRcpt + kRset + kQuit);
  EXPECT_EQ(QueueItems(), queued);

  EXPECT_EQ(ReadFile(TodaysLogFileName()), logBefore + LogFileLines(expected));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

// No reply at all is no refusal: a silent server still times out after the
// (scaled) 80 seconds, the socket is closed, and every later read and
// command of the session fails at once.
TEST_F(SmtpSessionTest, SilentReplyToRecipientTimesOutAndLaterPassesFailAtOnce) {
  const std::string logBefore = ReadFile(TodaysLogFileName());
  Server().SetScript(SmtpScript().On(SmtpEvent::Rcpt, ScriptedReply::Silence()));
  const Lines queued = {Queue("q/A.txt", "A"), Queue("q/B.txt", "B")};
  const auto session = RunSession();
  Lines expected =
      Concat(ConnectedLog(),
             {"220 rtty.test ESMTP scripted", "HELO pelmora-test.invalid", "250 rtty.test hello",
              "MAIL FROM:<Pelmora_21p0@127.0.0.1>", "250 2.1.0 sender ok", "RCPT TO:<w1aw@127.0.0.1>",
              kTimeoutLine, "[Socket Closed]", "Timed out waiting for first DATA 250, socket closed"});
  AppendFailedRead(expected);  // the reply to DATA, never sent
  for (int state = 1; state <= 4; ++state) AppendFailedRead(expected);
  expected.push_back("QUIT");
  EXPECT_EQ(LogTexts(), expected);
  EXPECT_EQ(session.received, std::string(kHelo) + kMail + kRcpt);
  EXPECT_EQ(QueueItems(), queued);

  // Nothing written after the socket was closed reached another file: the
  // day's log holds exactly the session's lines.
  EXPECT_EQ(ReadFile(TodaysLogFileName()), logBefore + LogFileLines(expected));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

TEST_F(SmtpSessionTest, RefusedConnectionLogsTheWinsockText) {
  std::uint16_t closedPort = 0;
  {
    ScriptedSmtpServer gone;
    closedPort = gone.Port();
  }
  Queue("q/A.txt", "A");
  Dialog().m_ComboPort.SetWindowText(std::to_string(closedPort).c_str());
  Dialog().SendQueuedMail();
  const Lines expected = {"127.0.0.1", "Resolving [127.0.0.1]", "Opening connection to 127.0.0.1", kRefused,
                          "Connection Failed"};
  EXPECT_EQ(LogTexts(), expected);
  // The trailing blank reaches the log file.
  EXPECT_NE(ReadFile(TodaysLogFileName()).find(std::string(kLogStamp) + kRefused + "\r\n"),
            std::string::npos);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

// A server whose accept queue is full never answers the handshake: the
// connection gives up after the (scaled) 80 seconds of a reply wait.
TEST_F(SmtpSessionTest, ServerThatNeverAcceptsTimesOutTheConnection) {
  const pelmora_test::FullBacklogPeer peer;
  ASSERT_TRUE(peer.Full());
  Queue("q/A.txt", "A");
  Dialog().m_ComboPort.SetWindowText(std::to_string(peer.Port()).c_str());
  const auto started = std::chrono::steady_clock::now();
  Dialog().SendQueuedMail();
  const auto waited = std::chrono::steady_clock::now() - started;
  const Lines expected = {"127.0.0.1", "Resolving [127.0.0.1]", "Opening connection to 127.0.0.1",
                          "WSAETIMEDOUT - Attempt to connect timed out without establishing a connection.",
                          "Connection Failed"};
  EXPECT_EQ(LogTexts(), expected);
  EXPECT_GE(waited, std::chrono::milliseconds(800));
  EXPECT_LT(waited, kSessionWait);
  EXPECT_EQ(QueueItems().size(), 1u);
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

TEST_F(SmtpSessionTest, UnresolvableHost) {
  Queue("q/A.txt", "A");
  Dialog().m_ComboAddress.SetWindowText("nohost.invalid");
  Dialog().SendQueuedMail();
  EXPECT_EQ(LogTexts(), (Lines{"nohost.invalid", "Resolving [nohost.invalid]", "Error Code 11001",
                               "Can't resolve [nohost.invalid], error 11001"}));
  EXPECT_EQ(Server().SessionCount(), 0u);
  EXPECT_EQ(seam::WsaStartupCount(), 0);
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
}

TEST_F(SmtpSessionTest, EmptyQueueHasNothingToSend) {
  Dialog().SendQueuedMail();
  EXPECT_EQ(LogTexts(), Lines{"Nothing to send"});
  EXPECT_EQ(Server().SessionCount(), 0u);
  EXPECT_FALSE(seam::ControlReadOnly(Window(), IDC_SUBJECT));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

TEST_F(SmtpSessionTest, FailedWinsockStartupEndsAtOnce) {
  Queue("q/A.txt", "A");
  seam::FailNextWsaStartup(10091);
  Dialog().SendQueuedMail();
  EXPECT_EQ(LogTexts(), Lines{"Error Code 10091"});
  EXPECT_EQ(Server().SessionCount(), 0u);
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

// HELO carries one argument: this computer's host name when it is a plain
// one; a name no server takes and no address for it give "NoBody". QUIT and
// the other commands carry none.
TEST_F(SmtpSessionTest, HeloCarriesThePlainHostNameAlone) {
  const struct {
    const char* hostName;
    const char* heloName;
  } cases[] = {
      {"localhost", "localhost"},  // resolves, but a plain name needs no address
      {"127.0.0.1", "127.0.0.1"},
      {"pelmora-test.invalid", "pelmora-test.invalid"},
      {"Shack-PC.invalid", "Shack-PC.invalid"},
      {"shack_pc.invalid", "NoBody"},  // resolves nowhere
      {"my shack.invalid", "NoBody"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostName);
    seam::SetHostName(c.hostName);
    Queue("q/A.txt", "A");
    const Lines commands = CommandLines(RunSession());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), std::string("HELO ") + c.heloName);
    EXPECT_EQ(commands.back(), "QUIT");
  }
}

TEST_F(SmtpSessionTest, HostNameFailureGreetsAsNoBody) {
  seam::FailNextGethostname(10050);
  Queue("q/A.txt", "A");
  const auto session = RunSession();
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Local Host Name Error");
  EXPECT_EQ(log[1], "WSAENETDOWN - Network is down. A socket operation encountered a dead network.");
  EXPECT_EQ(Lines(log.begin() + 2, log.begin() + 6), ConnectedLog());
  const Lines commands = CommandLines(session);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "HELO NoBody");
  EXPECT_EQ(commands.back(), "QUIT");
  EXPECT_EQ(session.messages.size(), 1u);
}

TEST_F(SmtpSessionTest, LongReplyIsReadIn128ByteReceives) {
  const std::string greeting = "220 " + std::string(194, 'x') + "\r\n";
  ASSERT_EQ(greeting.size(), 200u);
  Server().SetScript(SmtpScript()
                         .On(SmtpEvent::Greeting, ScriptedReply::Say(greeting))
                         .On(SmtpEvent::Helo, ScriptedReply::Silence()));
  Queue("q/A.txt", "A");
  RunSession();
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[4], greeting.substr(0, 128));
  EXPECT_EQ(log[5], "HELO pelmora-test.invalid");
  EXPECT_EQ(log[6], std::string(70, 'x'));  // the other 72 bytes, cut at their CR LF
}

TEST_F(SmtpSessionTest, LongFieldsAreCutToTheLineAndKeepTheirLineEnds) {
  const std::string mailbox(255, 'm');
  Dialog().m_ComboServer.SetWindowText(mailbox.c_str());
  Queue("q/A.txt", "A");
  const auto session = RunSession();
  const Lines commands = CommandLines(session);
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands[2], "RCPT TO:<" + mailbox + "@127.0.0.1>");
  EXPECT_EQ(commands[3], "DATA");
  EXPECT_NE(session.received.find("\r\nTo: " + mailbox + "@127.0.0.1\r\n"), std::string::npos);
  EXPECT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(CountOf(commands, "QUIT"), 1);
}

TEST_F(SmtpSessionTest, TriggersDuringASessionStartNothing) {
  const Lines queued = {Queue("q/A.txt", "A"), Queue("q/B.txt", "B"), Queue("q/C.txt", "C")};
  bool sawReadOnlySubject = false;
  bool sawSendMailDisabled = false;
  bool sawRunning = false;
  // Dispatched by the first pump inside the session.
  seam::PostClick(Window(), IDC_SEND_NEXT);
  seam::PostTask([&] {
    sawRunning = g_sessionRunning;
    sawReadOnlySubject = seam::ControlReadOnly(Window(), IDC_SUBJECT);
    sawSendMailDisabled = !seam::ControlEnabled(Window(), IDOK);
    Dialog().m_ComboServer.SetWindowText("other-box");
    g_mainDlg->SendNextOnly();
    g_mainDlg->SendQueuedMail();
    seam::PressKey(Window(), seam::Key::Enter);
    Dialog().m_ComboServer.SetWindowText("w1aw");
  });
  const auto session = RunSession();
  EXPECT_TRUE(sawRunning);
  EXPECT_TRUE(sawReadOnlySubject);
  EXPECT_TRUE(sawSendMailDisabled);
  EXPECT_EQ(session.messages.size(), 3u);
  EXPECT_EQ(CountOf(LogTexts(), "Resolving ["), 1);
  EXPECT_FALSE(Server().WaitForEndedSessions(2, 200ms));
  EXPECT_EQ(Server().SessionCount(), 1u);
  EXPECT_EQ(QueueItems(), queued);
  EXPECT_STREQ(Dialog().m_mailbox.data(), "w1aw");
  EXPECT_FALSE(Dialog().m_sendNextOnly);
  EXPECT_FALSE(g_sessionRunning);
}

// The operator presses Escape and Enter while the session waits for a held
// back greeting: the session's pumps hand them to the focused control as
// plain keys, so nothing ends the dialog or starts a second session.
TEST_F(SmtpSessionTest, EscapeAndEnterDuringTheGreetingWaitDoNothing) {
  const Lines queued = {Queue("q/A.txt", "A"), Queue("q/B.txt", "B")};
  SmtpScript script;
  script.On(SmtpEvent::Greeting, ScriptedReply::Say("220 ready").After(300ms));
  Server().SetScript(script);
  // Dispatched by the first pump inside the session; the keys wait in Qt's
  // queue through the greeting wait, as the window system's keys do.
  seam::PostTask([&] {
    seam::QueueOperatorKey(Window(), seam::Key::Escape);
    seam::QueueOperatorKey(Window(), seam::Key::Enter);
    seam::QueueOperatorKey(GetDlgItem(Window(), IDC_QUEUE), seam::Key::Enter);
    seam::QueueOperatorKey(GetDlgItem(Window(), IDC_QUEUE), seam::Key::Escape);
  });
  const auto session = RunSession();
  EXPECT_EQ(session.messages.size(), 2u);
  EXPECT_EQ(CountOf(LogTexts(), "Resolving ["), 1);
  // Had a key been left over, the loop below would give it its meaning now.
  seam::ProcessPending();
  EXPECT_TRUE(IsWindowVisible(Window()));
  pelmora_test::ExpectNoBox();
  EXPECT_FALSE(Server().WaitForEndedSessions(2, 200ms));
  EXPECT_EQ(Server().SessionCount(), 1u);
  EXPECT_EQ(QueueItems(), queued);
  EXPECT_FALSE(g_sessionRunning);
}

TEST_F(SmtpSessionTest, ThreeMessagesOneSessionOneQuitOneClose) {
  const Lines queued = {Queue("q/A.txt", "A"), Queue("q/B.txt", "B"), Queue("q/C.txt", "C")};
  const auto session = RunSession();
  const Lines commands = CommandLines(session);
  EXPECT_EQ(CountOf(commands, "HELO "), 1);
  EXPECT_EQ(CountOf(commands, "MAIL FROM:"), 3);
  EXPECT_EQ(CountOf(commands, "RSET"), 3);
  EXPECT_EQ(CountOf(commands, "QUIT"), 1);
  EXPECT_EQ(session.messages.size(), 3u);
  EXPECT_FALSE(session.closedByServer);
  EXPECT_EQ(QueueItems(), queued);
  EXPECT_EQ(Server().SessionCount(), 1u);
}

// Repaints come at most once per display frame, yet the log shows the line
// before a reply while the session waits for it: the server holds its reply
// to HELO, lets a frame pass and waits until the list has shown that line,
// newest and selected (painted by the pump, or by the session's wait when
// the frame ends during it; tests/platform pins each of the two apart).
TEST_F(SmtpSessionTest, TheLogShowsTheLineBeforeAReplyWhileTheSessionWaits) {
  Queue("q/A.txt", "A");
  const std::string sent = std::string(kLogStamp) + "HELO pelmora-test.invalid";  // as the list shows it
  std::mutex mutex;
  std::condition_variable painted;
  bool shown = false;
  seam::WhenPainted(GetDlgItem(Window(), IDC_LOG), [&] {
    const auto items = seam::ListItems(Window(), IDC_LOG);
    const auto selected = seam::SelectedListItems(Window(), IDC_LOG);
    if (items.empty() || items.back() != sent ||
        selected != std::vector<int>{static_cast<int>(items.size()) - 1})
      return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      shown = true;
    }
    painted.notify_all();
  });
  bool shownBeforeReply = false;
  SmtpScript script;
  script.On(SmtpEvent::Helo, ScriptedReply::Say("250 rtty.test hello").HeldBy([&] {
    seam::AdvanceFrameClock(seam::DisplayFrameMilliseconds());
    std::unique_lock<std::mutex> lock(mutex);
    shownBeforeReply = painted.wait_for(lock, kSessionWait, [&] { return shown; });
  }));
  Server().SetScript(script);
  seam::HoldFrameClock();

  const auto session = RunSession();
  seam::WhenPainted(GetDlgItem(Window(), IDC_LOG), nullptr);
  seam::ReleaseFrameClock();
  EXPECT_TRUE(shownBeforeReply);
  EXPECT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(LogTexts().back(), "QUIT");
}

}  // namespace
}  // namespace smtp_test
