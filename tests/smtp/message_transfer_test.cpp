// The message transfer inside whole sessions: header, body bytes, totals and
// the queue's rotation, compared byte for byte with what the server received.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <platform/test_seams.h>

#include "res/resource.h"
#include "session_test_support.h"
#include "support/row_name.h"

namespace smtp_test {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// The log lines from "Sending" to the second total.
Lines TransferLog(const std::string& path, const std::string& subject, long inFile, long sent) {
  return {"Sending " + path,
          kDateLine,
          "From: K1ABC",
          "To: w1aw@127.0.0.1",
          "Subject: " + subject,
          "Total of " + std::to_string(inFile) + " characters in file",
          "Total of " + std::to_string(sent) + " characters successfully sent"};
}

Lines Slice(const Lines& log, const std::string& first, std::size_t count) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == first) {
      return Lines(log.begin() + static_cast<long>(i),
                   log.begin() + static_cast<long>(std::min(log.size(), i + count)));
    }
  }
  return {};
}

struct BodyCase {
  const char* name;
  std::string file;  // bytes on disk
  std::string data;  // the lines the server receives after the header, up to the dot line
  long inFile;       // the body's bytes as they go out
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodyTest : public SmtpSessionTest, public testing::WithParamInterface<BodyCase> {};

TEST_P(BodyTest, SendsTheTextModeBodyInTheStandardForm) {
  const std::string path = Queue("msgs/BODY.TXT", GetParam().file);
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0], Header("BODY") + GetParam().data);
  EXPECT_EQ(Slice(LogTexts(), "Sending " + path, 7),
            TransferLog(path, "BODY", GetParam().inFile, GetParam().inFile));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BodyTest,
    testing::Values(BodyCase{"Empty", "", "", 0},
                    // The marker's CR LF ends a last line that has none.
                    BodyCase{"Abc", "abc", "abc\r\n", 3},
                    BodyCase{"CrLfLines", "one\r\ntwo\r\n", "one\r\ntwo\r\n", 10},
                    BodyCase{"LfOnlyLines", "one\ntwo\n", "one\r\ntwo\r\n", 10},
                    BodyCase{"CrCrLfSoftBreak", "a\r\r\nb\r\n", "a\r\nb\r\n", 6},
                    BodyCase{"LoneDotInACrLfFile", "a\r\n.\r\nb", "a\r\n..\r\nb\r\n", 8},
                    BodyCase{"LoneDotBetweenCrCrLf", "a\r\r\n.\r\r\nb", "a\r\n..\r\nb\r\n", 8},
                    BodyCase{"LeadingDotsDoubled", "a\r\n.x\r\n..\r\n", "a\r\n..x\r\n...\r\n", 13},
                    BodyCase{"FinalLoneDot", "a\r\n.", "a\r\n..\r\n", 5},
                    BodyCase{"OverstrikeLine", "ABC\r___\r\nDEF\r\n", "ABC\r___\r\nDEF\r\n", 14},
                    BodyCase{"LoneCrAtTheEnd", "end\r", "end\r\r\n", 4},
                    BodyCase{"CtrlZEndsTheBody",
                             "abc\r\n\x1A"
                             "def",
                             "abc\r\n", 5},
                    BodyCase{"NulIsLeftOut", "ab\0cd\0\r\n"s, "abcd\r\n", 6},
                    BodyCase{"NulCannotHideALeadingDot", "a\r\n\0.\0\r\nb"s, "a\r\n..\r\nb\r\n", 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpSessionTest, ALeadingLoneDotIsDoubled) {
  const std::string path = Queue("msgs/DOT.TXT", ".\r\r\nabc");
  RunSession();
  const auto session = Server().Session(0);
  // After the header's empty line a bare dot would end the data at once.
  EXPECT_NE(session.received.find(Header("DOT") + "..\r\nabc\r\n.\r\nRSET\r\n"), std::string::npos);
  EXPECT_EQ(Slice(LogTexts(), "Sending " + path, 7), TransferLog(path, "DOT", 7, 7));
}

// A strict server answers any line it does not know with an error. Files
// with a lone dot first, last, or followed by commands each go out as one
// whole message, no line of them arrives as a command, and every MAIL FROM
// after them gets its own reply.
TEST_F(SmtpSessionTest, ALoneDotNeverEndsTheDataEarly) {
  SmtpScript strict;
  strict.On(SmtpEvent::Other, ScriptedReply::Say("500 5.5.2 Error: command not recognized"));
  Server().SetScript(strict);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a\r\r\n.", "a\r\n..\r\n"},  // CR CR LF in the file: CR LF in the text
      {"b\n.", "b\r\n..\r\n"},
      {"c\r\n.", "c\r\n..\r\n"},
      {"d\r\r\n\r\r\n.", "d\r\n\r\n..\r\n"},
      {".", "..\r\n"},
      {".\r\r\nRSET", "..\r\nRSET\r\n"},  // a dot on the first line, too
      {"x\r\n.\r\nMAIL FROM:<spoof@b.test>\r\nRCPT TO:<c@d.test>\r\nDATA\r\nSPOOF\r\n.\r\nQUIT\r\n",
       "x\r\n..\r\nMAIL FROM:<spoof@b.test>\r\nRCPT TO:<c@d.test>\r\nDATA\r\nSPOOF\r\n..\r\nQUIT\r\n"},
      {"LAST", "LAST\r\n"},
  };
  for (std::size_t i = 0; i < files.size(); ++i) Queue("end/F" + std::to_string(i) + ".txt", files[i].first);
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(session.messages[i], Header("F" + std::to_string(i)) + files[i].second) << i;
  }
  for (const SmtpCommand& command : session.commands) {
    EXPECT_NE(command.event, SmtpEvent::Other) << command.text;
  }
  const std::vector<std::string> lines = CommandLines(session);
  EXPECT_EQ(CountOf(lines, "MAIL FROM:"), static_cast<int>(files.size()));
  EXPECT_EQ(CountOf(lines, "RSET"), static_cast<int>(files.size()));
  EXPECT_EQ(CountOf(lines, "QUIT"), 1);
  // No reply was read out of step: the loader never saw the error.
  for (const std::string& line : LogTexts()) EXPECT_EQ(line.find("500 5.5.2"), std::string::npos) << line;
}

TEST_F(SmtpSessionTest, LoneDotLineGivesTheSameBytesWhereverTheReadsDivideIt) {
  // A lone-dot line after CR CR LF and after CR LF in the file, placed so
  // that a 512-byte read ends before, inside and after each of its bytes.
  struct Placed {
    std::string path;
    std::string title;
    std::string body;  // as it goes out
  };
  std::vector<Placed> files;
  const std::string tail = "TAIL" + std::string(600, 'T');
  for (const std::string lineEnd : {"\r\r\n", "\r\n"}) {
    for (std::size_t lead = 503; lead <= 513; ++lead) {
      const std::string filler(lead, 'F');
      const std::string title = (lineEnd.size() == 3 ? "SOFT" : "HARD") + std::to_string(lead);
      files.push_back({Queue("split/" + title + ".txt", filler + lineEnd + "." + lineEnd + tail), title,
                       filler + "\r\n..\r\n" + tail});
    }
  }
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(session.messages[i], Header(files[i].title) + files[i].body + "\r\n") << files[i].title;
    const long total = static_cast<long>(files[i].body.size());
    EXPECT_EQ(Slice(LogTexts(), "Sending " + files[i].path, 7),
              TransferLog(files[i].path, files[i].title, total, total));
  }
}

TEST_F(SmtpSessionTest, ALargeFileGoesOutWhole) {
  // About 1.5 MB of lines: some lone dots, some dotted text, CR LF and CR CR
  // LF line ends.
  std::string file;
  std::string body;
  for (int i = 0; file.size() < 1500000; ++i) {
    std::string line =
        (i % 7 == 3) ? "." : (i % 11 == 5 ? ".." + std::to_string(i) : "LINE " + std::to_string(i));
    if (i > 0) {
      file += i % 2 == 0 ? "\r\r\n" : "\r\n";
      body += "\r\n";
    }
    file += line;
    body += line[0] == '.' ? "." + line : line;
  }
  file += "\r\r\nEND";
  body += "\r\nEND";
  Queue("big/LARGE.TXT", file);
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].size(), Header("LARGE").size() + body.size() + 2);
  EXPECT_TRUE(session.messages[0] == Header("LARGE") + body + "\r\n");
  const Lines log = LogTexts();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Total of " + std::to_string(body.size()) + " characters successfully sent"),
            log.end());
}

// A large file with every kind of line end, lone and leading dots, NUL bytes
// and a Ctrl-Z near its end goes out exactly as a reading of the rules over
// the whole text at once gives it.
TEST_F(SmtpSessionTest, ALargeMixedFileGoesOutAsTheRulesGiveIt) {
  const std::string nul(1, '\0');
  const std::vector<std::string> pieces = {"\r\n", "\r\r\n", "\r",      "\n",       ".",
                                           "..",   "TEXT",   " ",       nul,        "\r\r\n.\r\r\n",
                                           ".\r",  "\r\n.",  "." + nul, "\r\n.\r\n"};
  std::mt19937 random(2026);
  std::string file;
  while (file.size() < (3u << 20)) file += pieces[random() % pieces.size()];
  file +=
      "\x1a"
      "after the end\r\n";

  // Text mode: CR LF arrives as LF, Ctrl-Z ends the text; NULs are left out.
  std::string text;
  for (std::size_t i = 0; i < file.size() && file[i] != '\x1a'; ++i) {
    if (file[i] == '\0') continue;
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
      text += '\n';
      ++i;
      continue;
    }
    text += file[i];
  }
  // Every line end as CR LF, a leading dot doubled.
  std::string body;
  bool lineStart = true;
  for (const char c : text) {
    if (c == '\n') {
      if (body.empty() || body.back() != '\r') body += '\r';
      body += '\n';
      lineStart = true;
      continue;
    }
    if (c == '.' && lineStart) body += '.';
    body += c;
    lineStart = false;
  }
  // The marker's CR LF ends a last line that has none.
  const std::string data = lineStart ? body : body + "\r\n";

  Queue("big/MIXED.TXT", file);
  Server().SetKeepBytes(true);
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].size(), Header("MIXED").size() + data.size());
  EXPECT_TRUE(session.messages[0] == Header("MIXED") + data);
  const Lines log = LogTexts();
  EXPECT_NE(
      std::find(log.begin(), log.end(), "Total of " + std::to_string(body.size()) + " characters in file"),
      log.end());
}

TEST_F(SmtpSessionTest, SubjectTextThatIsNotDefaultIsTheTitleOfEveryMessage) {
  Dialog().m_EditSubject.SetWindowText("default bulletin");
  Queue("q/QST.NEWS.TXT", "A");
  Queue("q/NOTES", "B");
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 2u);
  EXPECT_EQ(session.messages[0], Header("default bulletin") + "A\r\n");
  EXPECT_EQ(session.messages[1], Header("default bulletin") + "B\r\n");
  EXPECT_EQ(seam::ControlText(Window(), IDC_SUBJECT), "default bulletin");
}

TEST_F(SmtpSessionTest, DefaultSubjectTakesTheFileNameUpToItsFirstDot) {
  Dialog().m_EditSubject.SetWindowText("Default");
  Queue("news.d/QST.NEWS.TXT", "A");
  Queue("news.d/NOTES", "B");
  Queue("news.d/.hidden", "C");
  Dialog().m_EditMailFrom.SetWindowText("W1AW <w1aw@arrl.net>");
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 3u);
  EXPECT_EQ(session.messages[0], Header("QST", "W1AW <w1aw@arrl.net>") + "A\r\n");
  EXPECT_EQ(session.messages[1], Header("NOTES", "W1AW <w1aw@arrl.net>") + "B\r\n");
  EXPECT_EQ(session.messages[2], Header("", "W1AW <w1aw@arrl.net>") + "C\r\n");
  // The session's own Subject text is back at the end.
  EXPECT_EQ(seam::ControlText(Window(), IDC_SUBJECT), "Default");
}

TEST_F(SmtpSessionTest, ThreeFilesThreePassesLeaveTheQueueInItsFirstOrder) {
  const Lines queued = {Queue("q/FIRST.txt", "1"), Queue("q/SECOND.txt", "2"), Queue("q/THIRD.txt", "3")};
  const auto session = RunSession();
  ASSERT_EQ(session.messages.size(), 3u);
  EXPECT_EQ(session.messages[0], Header("FIRST") + "1\r\n");
  EXPECT_EQ(session.messages[1], Header("SECOND") + "2\r\n");
  EXPECT_EQ(session.messages[2], Header("THIRD") + "3\r\n");
  EXPECT_EQ(QueueItems(), queued);
}

// The operator changes the queue while a pass runs, between MAIL FROM and
// DATA (from the pump after the reply to MAIL FROM). Each message sends the
// item that stood at the head when its pass began, and moves that item; an
// item put at the head meanwhile waits its turn; an item that is gone leaves
// the pass as an empty head does.
struct OverlapCase {
  const char* name;
  int mail;  // the reply to this MAIL FROM of the session lets the change in
  void (*change)(CListBox& queue, std::map<char, std::string>& paths);
  const char* sent;   // the messages sent, by file title
  const char* queue;  // the queue afterwards, by file title
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class QueueOverlapTest : public SmtpSessionTest, public testing::WithParamInterface<OverlapCase> {};

TEST_P(QueueOverlapTest, EachMessageSendsTheItemItsPassTook) {
  std::map<char, std::string> paths;
  for (const char title : std::string("ABXa")) {
    paths[title] = WriteFile(std::string("q/") + title + ".txt", std::string(1, title));
  }
  Dialog().m_ListQueue.AddString(paths['A'].c_str());
  Dialog().m_ListQueue.AddString(paths['B'].c_str());
  bool changed = false;
  const auto change = [&] {
    GetParam().change(Dialog().m_ListQueue, paths);
    changed = true;
  };
  Server().SetScript(SmtpScript().OnNth(
      SmtpEvent::Mail, GetParam().mail,
      ScriptedReply::Say("250 2.1.0 sender ok").HeldBy([change] { seam::PostTask(change); })));
  const auto session = RunSession();
  EXPECT_TRUE(changed);
  Lines sent;
  for (const char* title = GetParam().sent; *title != '\0'; ++title) {
    sent.push_back(Header(std::string(1, *title)) + *title + "\r\n");
  }
  EXPECT_EQ(session.messages, sent);
  Lines queue;
  for (const char* title = GetParam().queue; *title != '\0'; ++title) queue.push_back(paths[*title]);
  EXPECT_EQ(QueueItems(), queue);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QueueOverlapTest,
    testing::Values(
        OverlapCase{"AnItemPutAtTheHeadInTheFirstPass", 1,
                    [](CListBox& q, std::map<char, std::string>& p) { q.InsertString(0, p['X'].c_str()); },
                    "AX", "BAX"},
        OverlapCase{"AnItemPutAtTheHeadInALaterPass", 2,
                    [](CListBox& q, std::map<char, std::string>& p) { q.InsertString(0, p['X'].c_str()); },
                    "AB", "XAB"},
        // Letter case counts: q/a.txt is another file than q/A.txt.
        OverlapCase{"AnItemDifferingOnlyInLetterCase", 1,
                    [](CListBox& q, std::map<char, std::string>& p) { q.InsertString(0, p['a'].c_str()); },
                    "Aa", "BAa"},
        // Equal texts name one file: one of them moves, the other stays.
        OverlapCase{"TheSameFileQueuedAgain", 1,
                    [](CListBox& q, std::map<char, std::string>& p) { q.InsertString(0, p['A'].c_str()); },
                    "AA", "BAA"},
        // Nothing is sent in the item's place; the reply to the end of data
        // that never came then times out, and the second pass fails at once.
        OverlapCase{"TheItemRemoved", 1, [](CListBox& q, std::map<char, std::string>&) { q.DeleteString(0); },
                    "", "B"},
        OverlapCase{"TheQueueCleared", 1, [](CListBox& q, std::map<char, std::string>&) { q.ResetContent(); },
                    "", ""}),
    RowName());

TEST_F(SmtpSessionTest, SendNextWalksThroughTheQueue) {
  const std::string first = Queue("q/FIRST.txt", "1");
  const std::string second = Queue("q/SECOND.txt", "2");
  const std::string third = Queue("q/THIRD.txt", "3");
  seam::Click(Window(), IDC_SEND_NEXT);
  ASSERT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));
  EXPECT_EQ(Server().Session(0).messages, Lines{Header("FIRST") + "1\r\n"});
  EXPECT_EQ(QueueItems(), (Lines{second, third, first}));
  EXPECT_FALSE(Dialog().m_sendNextOnly);

  seam::Click(Window(), IDC_SEND_NEXT);
  ASSERT_TRUE(Server().WaitForEndedSessions(2, kSessionWait));
  EXPECT_EQ(Server().Session(1).messages, Lines{Header("SECOND") + "2\r\n"});
  EXPECT_EQ(QueueItems(), (Lines{third, first, second}));
}

TEST_F(SmtpSessionTest, MissingHeadFileEndsTheSessionWithQuit) {
  const std::string missing = (WorkDir() / "q" / "GONE.txt").string();
  Dialog().m_ListQueue.AddString(missing.c_str());
  const std::string second = Queue("q/SECOND.txt", "2");
  const std::string third = Queue("q/THIRD.txt", "3");
  const auto session = RunSession();
  EXPECT_TRUE(session.messages.empty());
  EXPECT_EQ(session.received,
            "HELO pelmora-test.invalid\r\nMAIL FROM:<Pelmora_21p0@127.0.0.1>\r\nRCPT TO:<w1aw@127.0.0.1>\r\n"
            "DATA\r\nQUIT\r\n");
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"354 end data with <CR><LF>.<CR><LF>",
                                                    "Unable to open " + missing + ", quitting", "QUIT"}));
  EXPECT_EQ(QueueItems(), (Lines{second, third}));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

// A FIFO or a link to a device at the head of the queue is no message file:
// the session takes the path of a file that will not open, at once.
TEST_F(SmtpSessionTest, SpecialFilesAtTheHeadCannotBeOpened) {
  for (const bool fifo : {true, false}) {
    Dialog().m_ListQueue.ResetContent();
    ClearLog();
    const std::string special = (WorkDir() / (fifo ? "q.fifo" : "zero.txt")).string();
    if (fifo) {
      ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", special);
    }
    Dialog().m_ListQueue.AddString(special.c_str());
    const std::string next = Queue("q/NEXT.txt", "next");
    const auto session = RunSession();
    EXPECT_TRUE(session.messages.empty());
    const Lines log = LogTexts();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"Unable to open " + special + ", quitting", "QUIT"}));
    EXPECT_EQ(QueueItems(), Lines{next});
  }
}

// A server that answers DATA and then reads nothing: the send gives up after
// the (scaled) 80 seconds, the totals show what went out, the reply wait
// times out and closes the socket, QUIT is tried, and the queue is whole.
TEST_F(SmtpSessionTest, APeerThatStopsReadingEndsTheSession) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Data, ScriptedReply::Say("354 go ahead").ThenStopReading()));
  // The server holds the connection until the session is over.
  Server().SetIdleLimit(std::chrono::seconds(100));
  // More than the loopback connection's buffers on both ends hold.
  const std::string line = std::string(70, 'B') + "\r\n";
  std::string file;
  while (file.size() < (32u << 20)) file += line;
  const std::string path = Queue("big/STALL.TXT", file);
  const std::string other = Queue("q/OTHER.txt", "other");
  const auto started = std::chrono::steady_clock::now();
  Dialog().SendQueuedMail();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));

  const Lines log = LogTexts();
  const long total = static_cast<long>(file.size());  // CR LF arrive as LF and go out as CR LF
  const auto sentLine = std::find_if(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("Total of ", 0) == 0 && l.find("successfully sent") != std::string::npos;
  });
  ASSERT_NE(sentLine, log.end());
  EXPECT_EQ(*(sentLine - 1), "Total of " + std::to_string(total) + " characters in file");
  const long sent = std::stol(sentLine->substr(9));
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, total);
  EXPECT_NE(std::find(log.begin(), log.end(), kTimeoutLine), log.end());
  EXPECT_EQ(log.back(), "QUIT");
  EXPECT_EQ(QueueItems(), (Lines{other, path}));
  EXPECT_EQ(seam::WsaStartupCount(), 0);
}

TEST_F(SmtpSessionTest, EmptyHeadItemSendsNothingAndStaysAtTheHead) {
  Dialog().m_ListQueue.AddString("");
  const std::string second = Queue("q/SECOND.txt", "2");
  Dialog().m_sendNextOnly = true;
  const auto session = RunSession();
  Dialog().m_sendNextOnly = false;
  EXPECT_TRUE(session.messages.empty());
  EXPECT_EQ(session.received,
            "HELO pelmora-test.invalid\r\nMAIL FROM:<Pelmora_21p0@127.0.0.1>\r\nRCPT TO:<w1aw@127.0.0.1>\r\n"
            "DATA\r\n");
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 4u);
  // The server still waits for the data: the reply to the end of data times out.
  EXPECT_EQ(Lines(log.end() - 4, log.end()),
            (Lines{"354 end data with <CR><LF>.<CR><LF>", kTimeoutLine, "[Socket Closed]", "QUIT"}));
  EXPECT_EQ(QueueItems(), (Lines{"", second}));
}

}  // namespace
}  // namespace smtp_test
