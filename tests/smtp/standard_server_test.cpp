// Whole sessions of the real main dialog against aiosmtpd, a standard SMTP
// server, on loopback: what the server stores must be each file's text as the
// text-mode read delivers it, with its line ends as CR LF, byte for byte.
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session_test_support.h"
#include "support/aiosmtpd_server.h"

namespace smtp_test {
namespace {

using Lines = std::vector<std::string>;

// 80 s of reply wait become 8 s: far more than a loopback reply takes, and a
// server that never answers still fails the test well inside its limit.
constexpr double kStandardWaitScale = 0.1;
constexpr char kSender[] = "Pelmora_21p0@127.0.0.1";
constexpr char kRecipient[] = "w1aw@127.0.0.1";

class StandardServerTest : public LoopbackSessionFixture {
 protected:
  void SetUp() override {
    LoopbackSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    StartServer({});
  }

  // A server of its own in place of the one running, refusing what it is told.
  void StartServer(const AiosmtpdRefusals& refusals) {
    m_server.reset();
    m_server =
        std::make_unique<AiosmtpdServer>(WorkDir() / ("aiosmtpd" + std::to_string(++m_servers)), refusals);
    ASSERT_TRUE(m_server->Listening()) << m_server->Failure();
    PointAt(m_server->Port(), kStandardWaitScale);
  }

  void TearDown() override {
    m_server.reset();
    LoopbackSessionFixture::TearDown();
  }

  AiosmtpdServer& Server() { return *m_server; }

  // Runs one session and waits until the server has seen it end; how long
  // the session took.
  std::chrono::steady_clock::duration RunSession() {
    const auto started = std::chrono::steady_clock::now();
    Dialog().SendQueuedMail();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(Server().WaitForEndedConnections(1)) << Server().Failure();
    return took;
  }

  static std::string Header(const std::string& subject) {
    return std::string(kDateLine) + "\r\nFrom: K1ABC\r\nTo: " + kRecipient + "\r\nSubject: " + subject +
           "\r\n\r\n";
  }

 private:
  std::unique_ptr<AiosmtpdServer> m_server;
  int m_servers = 0;
};

// A session that waited for a reply no command asked for would show it in
// its length (one reply wait) and in its log.
void ExpectNoWaitAndNoSocketError(std::chrono::steady_clock::duration took, const Lines& log) {
  EXPECT_LT(took, std::chrono::duration<double>(80 * kStandardWaitScale));
  for (const std::string& line : log) {
    EXPECT_NE(line, kTimeoutLine);
    EXPECT_EQ(line.find("WSA"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Socket Closed]"), std::string::npos) << line;
  }
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "QUIT");
}

struct QueuedFile {
  std::string title;   // the file's name up to its dot: the Subject
  std::string bytes;   // on disk
  std::string stored;  // the body the server must store
};

TEST_F(StandardServerTest, EveryQueuedFileArrivesWholeInOneSession) {
  const std::vector<QueuedFile> files = {
      {"CRLF", "QST DE W1AW\r\nNR 1 R\r\n", "QST DE W1AW\r\nNR 1 R\r\n"},
      {"LFONLY", "ONE\nTWO\nTHREE\n", "ONE\r\nTWO\r\nTHREE\r\n"},
      // Soft breaks (CR CR LF) arrive as CR LF from the text-mode read.
      {"SOFT", "A LINE THE COMPOSER\r\r\nBROKE IN TWO\r\r\nEND\r\n",
       "A LINE THE COMPOSER\r\nBROKE IN TWO\r\nEND\r\n"},
      {"DOTFIRST", ".\r\nAFTER A LONE DOT\r\n", ".\r\nAFTER A LONE DOT\r\n"},
      {"DOTMIDDLE", "BEFORE\r\n.\r\nAFTER\r\n", "BEFORE\r\n.\r\nAFTER\r\n"},
      {"DOTLAST", "BEFORE\r\n.\r\n", "BEFORE\r\n.\r\n"},
      {"DOTSOFT", "BEFORE\r\r\n.\r\r\nAFTER\r\r\n", "BEFORE\r\n.\r\nAFTER\r\n"},
      {"DOTS", ".X\r\n..Y\r\n...ABC\r\n. .\r\n....\n", ".X\r\n..Y\r\n...ABC\r\n. .\r\n....\r\n"},
      // Overstrike lines: a CR without an LF stays as it is.
      {"PICTURE", " /\\_/\\ \r ( o o )\r\n  > ^ <\r  .   .\r\n",
       " /\\_/\\ \r ( o o )\r\n  > ^ <\r  .   .\r\n"},
      // A last line without a line end gets the one the data must have.
      {"NOEND", "LAST LINE WITHOUT AN END", "LAST LINE WITHOUT AN END\r\n"},
      {"DOTNOEND", "THE LAST LINE IS A DOT\r\n.", "THE LAST LINE IS A DOT\r\n.\r\n"},
      // Commands after a lone dot stay text of the one message.
      {"COMMANDS",
       "REAL TEXT\r\n.\r\nMAIL FROM:<spoof@b.test>\r\nRCPT "
       "TO:<other@d.test>\r\nDATA\r\nSPOOFED\r\n.\r\nQUIT\r\n",
       "REAL TEXT\r\n.\r\nMAIL FROM:<spoof@b.test>\r\nRCPT "
       "TO:<other@d.test>\r\nDATA\r\nSPOOFED\r\n.\r\nQUIT\r\n"},
      {"EMPTY", "", ""},
  };
  for (const QueuedFile& file : files) Queue("queue/" + file.title + ".txt", file.bytes);
  RunSession();

  const std::vector<StoredMessage> messages = Server().Messages();
  ASSERT_EQ(messages.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].title);
    EXPECT_EQ(messages[i].content, Header(files[i].title) + files[i].stored);
    EXPECT_EQ(messages[i].mailFrom, kSender);
    EXPECT_EQ(messages[i].rcptTos, Lines{kRecipient});
  }

  // The server accepted every command: HELO's one argument, each message,
  // and each RSET. The reply to the last RSET and to QUIT is read by no one;
  // whether the server still wrote them before it saw the connection end
  // varies.
  Lines expected = {"> HELO pelmora-test.invalid", "< 250 aiosmtpd.test"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) expected.push_back("< 250 OK");  // RSET
    for (const std::string reply : {"< 250 OK", "< 250 OK", "< 354 End data with <CR><LF>.<CR><LF>"})
      expected.push_back(reply);
    expected.push_back("< 250 OK stored as " + std::to_string(i + 1));
  }
  const Lines dialogue = Server().Dialogue(1);
  ASSERT_GE(dialogue.size(), expected.size() + 1);
  EXPECT_EQ(dialogue.front().rfind("< 220 ", 0), 0u) << dialogue.front();
  EXPECT_EQ(Lines(dialogue.begin() + 1, dialogue.begin() + 1 + static_cast<long>(expected.size())), expected);
  const Lines unread(dialogue.begin() + 1 + static_cast<long>(expected.size()), dialogue.end());
  const Lines lastReplies = {"< 250 OK", "< 221 Bye"};
  ASSERT_LE(unread.size(), lastReplies.size());
  EXPECT_EQ(unread, Lines(lastReplies.begin(), lastReplies.begin() + static_cast<long>(unread.size())));

  // The loader's log: every command as it went out, and both totals of each
  // message equal.
  const Lines log = LogTexts();
  int rsets = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == "RSET") {
      ++rsets;
      if (i + 1 < log.size() && log[i + 1] != "QUIT") {
        EXPECT_EQ(log[i + 1], "250 OK") << i;
      }
    }
    if (log[i].rfind("Total of ", 0) == 0 && log[i].find(" in file") != std::string::npos) {
      ASSERT_LT(i + 1, log.size());
      EXPECT_EQ(log[i + 1], log[i].substr(0, log[i].size() - 7) + "successfully sent");
    }
  }
  EXPECT_EQ(rsets, static_cast<int>(files.size()));
  EXPECT_EQ(log.back(), "QUIT");
}

// Thousands of lines, lone dots and leading dots among them, with every kind
// of line end in the file: the 512-byte reads fall at every place in a line,
// and the server stores the lines as they were, each ended by CR LF.
TEST_F(StandardServerTest, ManyDottedLinesArriveAsTheyWere) {
  const std::vector<std::string> words = {".", "..", ".X", "...ABC", "TEXT", "", " .", "RTTY DE W1AW", "."};
  const std::vector<std::string> lineEnds = {"\r\n", "\n", "\r\r\n"};
  std::mt19937 random(2101);
  std::string file;
  std::string stored;
  while (file.size() < 200'000) {
    std::string line = words[random() % words.size()];
    if (random() % 3 == 0) line += std::string(random() % 70, 'R');
    file += line + lineEnds[random() % lineEnds.size()];
    stored += line + "\r\n";
  }
  Queue("queue/MANY.txt", file);
  RunSession();
  const std::vector<StoredMessage> messages = Server().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].content.size(), Header("MANY").size() + stored.size());
  EXPECT_TRUE(messages[0].content == Header("MANY") + stored);
}

// The server refuses one message's content, after its data: the other two
// of the session are stored whole, the refused one's item went to the tail
// as it was sent, and the session ends at once.
TEST_F(StandardServerTest, ARefusedMessageAmongThreeLeavesTheOtherTwoStored) {
  AiosmtpdRefusals refuseContent;
  refuseContent.contentWith = "REFUSE THIS ONE";
  StartServer(refuseContent);
  const Lines queued = {Queue("queue/FIRST.txt", "QST DE W1AW\r\nFIRST\r\n"),
                        Queue("queue/SECOND.txt", "PLEASE REFUSE THIS ONE\r\n"),
                        Queue("queue/THIRD.txt", "QST DE W1AW\r\nTHIRD\r\n")};
  const auto took = RunSession();

  const std::vector<StoredMessage> messages = Server().Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].content, Header("FIRST") + "QST DE W1AW\r\nFIRST\r\n");
  EXPECT_EQ(messages[1].content, Header("THIRD") + "QST DE W1AW\r\nTHIRD\r\n");
  for (const StoredMessage& message : messages) EXPECT_EQ(message.rcptTos, Lines{kRecipient});
  EXPECT_EQ(QueueItems(), queued);

  const Lines log = LogTexts();
  const Lines refused = {"550 5.7.1 Content refused", "RSET", "250 OK"};
  EXPECT_NE(std::search(log.begin(), log.end(), refused.begin(), refused.end()), log.end());
  ExpectNoWaitAndNoSocketError(took, log);
}

// The server refuses every recipient: each pass is refused at RCPT TO and
// reset, nothing is stored, and the session ends at once.
TEST_F(StandardServerTest, EveryRecipientRefusedEndsAtOnceWithoutASocketError) {
  AiosmtpdRefusals refuseRecipients;
  refuseRecipients.recipients = true;
  StartServer(refuseRecipients);
  const Lines queued = {Queue("queue/FIRST.txt", "1"), Queue("queue/SECOND.txt", "2"),
                        Queue("queue/THIRD.txt", "3")};
  const auto took = RunSession();

  EXPECT_TRUE(Server().Messages().empty());
  EXPECT_EQ(QueueItems(), queued);
  // HELO, then each pass: MAIL FROM taken, RCPT TO refused, RSET taken.
  Lines expected = {"> HELO pelmora-test.invalid", "< 250 aiosmtpd.test"};
  for (int pass = 0; pass < 3; ++pass) {
    for (const std::string reply : {"< 250 OK", "< 550 5.1.1 No such user", "< 250 OK"})
      expected.push_back(reply);
  }
  const Lines dialogue = Server().Dialogue(1);
  ASSERT_GE(dialogue.size(), expected.size());
  // The reply to the last RSET and to QUIT are read by no one; whether the
  // server still wrote them before it saw the connection end varies.
  EXPECT_EQ(Lines(dialogue.begin() + 1, dialogue.begin() + static_cast<long>(expected.size())),
            Lines(expected.begin(), expected.end() - 1));
  const Lines log = LogTexts();
  int refusals = 0;
  for (std::size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i] == "550 5.1.1 No such user") {
      ++refusals;
      EXPECT_EQ(log[i + 1], "RSET");
    }
  }
  EXPECT_EQ(refusals, 3);
  ExpectNoWaitAndNoSocketError(took, log);
}

}  // namespace
}  // namespace smtp_test
