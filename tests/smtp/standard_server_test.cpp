// Whole sessions of the real main dialog against aiosmtpd, a standard SMTP
// server, on loopback: what the server stores must be each file's text as the
// text-mode read delivers it, with its line ends as CR LF, byte for byte.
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
    m_server = std::make_unique<AiosmtpdServer>(WorkDir() / "aiosmtpd");
    ASSERT_TRUE(m_server->Listening()) << m_server->Failure();
    PointAt(m_server->Port(), kStandardWaitScale);
  }

  void TearDown() override {
    m_server.reset();
    LoopbackSessionFixture::TearDown();
  }

  AiosmtpdServer& Server() { return *m_server; }

  // Runs one session and waits until the server has seen it end.
  void RunSession() {
    Dialog().SendQueuedMail();
    ASSERT_TRUE(Server().WaitForEndedConnections(1)) << Server().Failure();
  }

  static std::string Header(const std::string& subject) {
    return std::string(kDateLine) + "\r\nFrom: K1ABC\r\nTo: " + kRecipient + "\r\nSubject: " + subject +
           "\r\n\r\n";
  }

 private:
  std::unique_ptr<AiosmtpdServer> m_server;
};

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

}  // namespace
}  // namespace smtp_test
