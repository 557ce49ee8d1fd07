// The main dialog's pure rules: server-list lines, settings lines, the log
// line and file name, the minimised icon position, the file dialog's answer,
// the number of a field, and fitting texts.
#include "app/file_choice.h"
#include "app/icon_position.h"
#include "app/log_line.h"
#include "app/server_list.h"
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// ---- server-list lines ----

struct ServerLineCase {
  const char* name;
  const char* line;
  bool stored;
  const char* serverName;
  const char* address;
  const char* port;
  const char* mailbox;
};

class ServerListLineTest : public ::testing::TestWithParam<ServerLineCase> {};

TEST_P(ServerListLineTest, GivesTheFieldsEndedBySemicolons) {
  const ServerLineCase& c = GetParam();
  ServerRecord record;
  ASSERT_EQ(ParseServerListLine(c.line, record), c.stored);
  if (!c.stored) return;
  EXPECT_STREQ(record.name.data(), c.serverName);
  EXPECT_STREQ(record.address.data(), c.address);
  EXPECT_STREQ(record.port.data(), c.port);
  EXPECT_STREQ(record.mailbox.data(), c.mailbox);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ServerListLineTest,
    ::testing::Values(
        ServerLineCase{"MailboxIsTheNameWhenMissing", "N;H;25;\n", true, "N", "H", "25", "N"},
        ServerLineCase{"FifthFieldIsLeftOut", "N;H;25;M;X;\n", true, "N", "H", "25", "M"},
        ServerLineCase{"PortWithoutSemicolonIsEmpty", "N;H;25\n", true, "N", "H", "", "N"},
        ServerLineCase{"MailboxWithoutSemicolonIsTheName", "N;H;25;M\n", true, "N", "H", "25", "N"},
        ServerLineCase{"EmptyNameIsNotStored", ";H;25;M;\n", false, "", "", "", ""},
        ServerLineCase{"NoSemicolons", "a comment line without semicolons\n", false, "", "", "", ""},
        ServerLineCase{"LineEndOnly", "\n", false, "", "", "", ""},
        ServerLineCase{"Empty", "", false, "", "", "", ""},
        // Nothing is trimmed; the line end belongs to a field only before a semicolon.
        ServerLineCase{"NothingIsTrimmed", " Ombrel 100 ; mail.example ; 25 ; box ;\r\n", true,
                       " Ombrel 100 ", " mail.example ", " 25 ", " box "},
        ServerLineCase{"EmptyFields", "N;;;;\n", true, "N", "", "", "N"},
        ServerLineCase{"MoreFieldsAreLeftOut", "N;H;25;M;more;and more\n", true, "N", "H", "25", "M"}),
    RowName());

TEST(ServerListLine, ReadsOfAFullLineHold254CharactersPerField) {
  const std::string name(254, 'n');
  ServerRecord record;
  ASSERT_TRUE(ParseServerListLine((name + ";").c_str(), record));
  EXPECT_EQ(std::string(record.name.data()), name);
  EXPECT_EQ(std::string(record.mailbox.data()), name);
}

TEST(ServerListLine, ALongerTokenIsCutToTheField) {
  const std::string name(600, 'n');
  ServerRecord record;
  ASSERT_TRUE(ParseServerListLine((name + ";h;").c_str(), record));
  EXPECT_EQ(std::strlen(record.name.data()), 255u);
  EXPECT_STREQ(record.address.data(), "h");
}

// ---- settings lines ----

// Reads like fgets from a text held in memory.
class TextReader {
 public:
  explicit TextReader(std::string text) : m_text(std::move(text)) {}
  bool operator()(char* buffer, int size) {
    if (m_at >= m_text.size() || size <= 1) return false;
    std::size_t n = 0;
    while (n + 1 < static_cast<std::size_t>(size) && m_at < m_text.size()) {
      const char c = m_text[m_at++];
      buffer[n++] = c;
      if (c == '\n') break;
    }
    buffer[n] = '\0';
    return true;
  }

 private:
  std::string m_text;
  std::size_t m_at = 0;
};

std::vector<std::string> ReadAllValues(const std::string& text) {
  TextReader reader(text);
  std::vector<std::string> values;
  std::array<char, kTextSize> value{};
  for (int guard = 0; guard < 1000 && ReadSettingsValue(reader, value); ++guard)
    values.push_back(value.data());
  return values;
}

TEST(SettingsLines, EachLineIsOneValueCutAtItsLineEnd) {
  EXPECT_EQ(ReadAllValues("server\naddress\nsub\rject\n\n/q/a.txt\nlast"),
            (std::vector<std::string>{"server", "address", "sub", "", "/q/a.txt", "last"}));
}

TEST(SettingsLines, AValueOf255CharactersIsReadWholeAndTheNextLinesKeepTheirPlaces) {
  const std::string subject(255, 's');
  EXPECT_EQ(ReadAllValues("a\n" + subject + "\nb\n"), (std::vector<std::string>{"a", subject, "b"}));
}

TEST(SettingsLines, ALongerLineKeepsIts255FirstCharactersAndDropsTheRest) {
  for (std::size_t length : {256u, 257u, 600u, 1000u}) {
    const std::string line = std::string(255, 'x') + std::string(length - 255, 'y');
    EXPECT_EQ(ReadAllValues("a\n" + line + "\nb\nc\n"),
              (std::vector<std::string>{"a", std::string(255, 'x'), "b", "c"}))
        << length;
  }
}

TEST(SettingsLines, ALongLineIsNotCutInsideAUtf8Character) {
  // 254 ASCII bytes, then two-byte characters: the 255th byte would split one.
  const std::string line = std::string(254, 'x') + "\xc3\xa9\xc3\xa9";
  EXPECT_EQ(ReadAllValues(line + "\nnext\n"), (std::vector<std::string>{std::string(254, 'x'), "next"}));
}

TEST(SettingsLines, ANulByteEndsItsValueAndTheLinesAfterKeepTheirPlaces) {
  using namespace std::string_literals;
  // The NUL ends the value; the line itself still ends at its LF, long or short.
  for (std::size_t length : {3u, 255u, 256u, 300u, 600u}) {
    const std::string line = "b\0"s + std::string(length - 2, 'y');
    EXPECT_EQ(ReadAllValues("a\n" + line + "\nc\nd\n"), (std::vector<std::string>{"a", "b", "c", "d"}))
        << length;
  }
}

// ---- the log line ----

TEST(LogLine, FileNameIsTheLocalDate) {
  EXPECT_STREQ(LogFileName(LocalTime(2026, 3, 14, 10, 0, 0)).data(), "20260314.log");
  EXPECT_STREQ(LogFileName(LocalTime(1999, 12, 31, 23, 59, 59)).data(), "19991231.log");
  EXPECT_STREQ(LogFileName(LocalTime(2000, 1, 1, 0, 0, 0)).data(), "20000101.log");
}

TEST(LogLine, StampSeparatorAndText) {
  const LogLine line = FormatLogLine(LocalTime(2026, 3, 14, 9, 5, 7), "220 ready");
  EXPECT_STREQ(line.fileLine.data(), "09:05:07 > 220 ready\n");
  EXPECT_STREQ(line.listItem.data(), "09:05:07 > 220 ready");
}

TEST(LogLine, ATextIsCutToTheLinesRoomOf243Characters) {
  const std::tm t = LocalTime(2026, 3, 14, 23, 59, 59);
  for (std::size_t length : {242u, 243u, 244u, 513u}) {
    const std::string text(length, 'a');
    const LogLine line = FormatLogLine(t, text.c_str());
    const std::string kept(std::min<std::size_t>(length, 243), 'a');
    EXPECT_EQ(std::string(line.fileLine.data()), "23:59:59 > " + kept + "\n") << length;
    EXPECT_EQ(std::string(line.listItem.data()), "23:59:59 > " + kept) << length;
  }
  EXPECT_EQ(kLogTextRoom, 243u);
}

TEST(LogLine, TheCutNeverSplitsAUtf8Character) {
  // 242 ASCII bytes and a three-byte character: it does not fit whole.
  const std::string text = std::string(242, 'a') + "\xe2\x82\xac" + "tail";
  const LogLine line = FormatLogLine(LocalTime(2026, 3, 14, 1, 2, 3), text.c_str());
  EXPECT_EQ(std::string(line.listItem.data()), "01:02:03 > " + std::string(242, 'a'));
}

// ---- the minimised icon ----

TEST(MinimisedIcon, CentredWithTheRoundingOfTheFormula) {
  struct Case {
    RECT client;
    int cx, cy;
    LONG x, y;
  };
  for (const Case& c : {Case{{0, 0, 37, 36}, 32, 32, 3, 2}, Case{{0, 0, 32, 32}, 32, 32, 0, 0},
                        Case{{0, 0, 0, 0}, 32, 32, -15, -15}, Case{{0, 0, 160, 28}, 16, 16, 72, 6},
                        Case{{10, 20, 47, 56}, 32, 32, 3, 2}}) {
    const POINT at = MinimisedIconPosition(c.client, c.cx, c.cy);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

// ---- the file dialog's answer ----

std::vector<char> Selection(const std::string& bytes) {
  std::vector<char> buffer(kSelectionSize, '\0');
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return buffer;
}

TEST(FileChoice, OneFileIsItsFullPath) {
  const FileChoice choice = FileChoiceToQueueItems(Selection("/home/op/Data/a b.txt"), "a b.txt");
  EXPECT_EQ(choice.items, std::vector<std::string>{"/home/op/Data/a b.txt"});
  EXPECT_TRUE(choice.skipped.empty());
}

TEST(FileChoice, SeveralFilesAreTheFolderAndEachNameInOrder) {
  const std::string answer =
      std::string("/home/op/Data") + '\0' + "c.txt" + '\0' + "a.txt" + '\0' + "b.txt" + '\0';
  EXPECT_EQ(FileChoiceToQueueItems(Selection(answer), "").items,
            (std::vector<std::string>{"/home/op/Data/c.txt", "/home/op/Data/a.txt", "/home/op/Data/b.txt"}));
}

TEST(FileChoice, AFolderEndingInASlashStillGetsOneMore) {
  const std::string answer = std::string("/") + '\0' + "a.txt" + '\0' + "b.txt" + '\0';
  EXPECT_EQ(FileChoiceToQueueItems(Selection(answer), "").items,
            (std::vector<std::string>{"//a.txt", "//b.txt"}));
}

TEST(FileChoice, AnEmptyFolderGivesNoItems) {
  const std::string answer = std::string("") + '\0' + "a.txt" + '\0';
  EXPECT_TRUE(FileChoiceToQueueItems(Selection(answer), "").items.empty());
  EXPECT_TRUE(FileChoiceToQueueItems(Selection(""), nullptr).items.empty());
}

TEST(FileChoice, PathsLongerThan255CharactersAreSkipped) {
  const std::string folder = "/" + std::string(240, 'd');  // 241 characters
  const std::string fits(255 - 242, 'f');                  // folder + '/' + 13 = 255
  const std::string tooLong(255 - 241, 'g');               // 256
  const std::string answer = folder + '\0' + fits + '\0' + tooLong + '\0' + "h" + '\0';
  const FileChoice choice = FileChoiceToQueueItems(Selection(answer), "");
  EXPECT_EQ(choice.items, (std::vector<std::string>{folder + "/" + fits, folder + "/h"}));
  EXPECT_EQ(choice.skipped, std::vector<std::string>{folder + "/" + tooLong});

  const std::string single = "/" + std::string(255, 's');
  const FileChoice one = FileChoiceToQueueItems(Selection(single), "name");
  EXPECT_TRUE(one.items.empty());
  EXPECT_EQ(one.skipped, std::vector<std::string>{single});
}

TEST(FileChoice, TheSkipMessageNamesEveryFile) {
  const std::string one = SkippedFilesMessage({"/a/long"});
  EXPECT_NE(one.find("\n/a/long"), std::string::npos);
  const std::string two = SkippedFilesMessage({"/a/x", "/a/y"});
  EXPECT_NE(two.find("\n/a/x\n/a/y"), std::string::npos);
}

TEST(FileChoice, AnAnswerThatFillsTheBufferStopsAtItsEnd) {
  std::vector<char> full(16, 'x');
  full[3] = '\0';  // folder "xxx", then a name without its NUL up to the end
  EXPECT_EQ(FileChoiceToQueueItems(full, "").items, std::vector<std::string>{"xxx/" + std::string(12, 'x')});
}

}  // namespace
