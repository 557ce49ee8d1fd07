// The composer's rules over plain texts, as tables: default subject, TO
// defaults, reading and writing the settings file's lines.
#include "composer/editor_rules.h"
#include "support/row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct SubjectCase {
  const char* name;
  std::string mailFrom;
  std::string subject;
};

class DefaultSubjectTest : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(DefaultSubjectTest, IsTheMailFromAndTheTitleNoteCutTo255Bytes) {
  EXPECT_EQ(DefaultSubject(GetParam().mailFrom), GetParam().subject);
}

const std::string kNote = " forgot to give this a Title";

INSTANTIATE_TEST_SUITE_P(
    Rule, DefaultSubjectTest,
    ::testing::Values(SubjectCase{"Plain", "W1AW", "W1AW" + kNote}, SubjectCase{"Empty", "", kNote},
                      // 227 + 28 = 255: whole.
                      SubjectCase{"Longest", std::string(227, 'A'), std::string(227, 'A') + kNote},
                      SubjectCase{"LongerLosesTheEnd", std::string(240, 'A'),
                                  (std::string(240, 'A') + kNote).substr(0, 255)},
                      // A Mail From of 228 bytes ending in a two-byte character:
                      // the note loses its last letter, the character stays whole.
                      SubjectCase{"Utf8FromKeptWhole", std::string(226, 'A') + "\xC3\xA9",
                                  std::string(226, 'A') + "\xC3\xA9" + kNote.substr(0, 27)},
                      // 254 bytes and a two-byte character at 254..255: cut before it.
                      SubjectCase{"Utf8NeverSplit", std::string(254, 'A') + "\xC3\xA9",
                                  std::string(254, 'A')}),
    [](const auto& info) { return std::string(info.param.name); });

struct RecipientsCase {
  const char* name;
  std::string server;
  std::string to;
};

class DefaultRecipientsTest : public ::testing::TestWithParam<RecipientsCase> {};

TEST_P(DefaultRecipientsTest, TakeTheServerTextBeforeItsFirstBangOrGeneralDelivery) {
  const DefaultRecipients got = DefaultRecipientsFor(GetParam().server);
  EXPECT_EQ(got.to, GetParam().to);
  EXPECT_EQ(got.items, (Lines{GetParam().to, "QST QST QST", "NEWS", "ALL HAMS", "XYL'S", "SENIOR CITIZENS"}));
}

INSTANTIATE_TEST_SUITE_P(Rule, DefaultRecipientsTest,
                         ::testing::Values(RecipientsCase{"Bang", "ABC!XYZ", "ABC"},
                                           RecipientsCase{"FirstBang", "A!B!C", "A"},
                                           RecipientsCase{"NoBang", "Ombrel", "General Delivery"},
                                           RecipientsCase{"Empty", "", "General Delivery"},
                                           RecipientsCase{"LeadingBang", "!XYZ", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  std::string text;  // as a text-mode stream reads the file
  std::optional<std::string> from, to, subject;
  Lines items;
};

class ParseEditorSettingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseEditorSettingsTest, GivesTheFieldsThatHaveLinesAndTheRestAsItems) {
  const ParseCase& c = GetParam();
  const EditorSettings got = ParseEditorSettings(c.text);
  EXPECT_EQ(got.from, c.from);
  EXPECT_EQ(got.to, c.to);
  EXPECT_EQ(got.subject, c.subject);
  EXPECT_EQ(got.items, c.items);
}

const std::string k300(300, 'F');
const std::string k255(255, 'G');

INSTANTIATE_TEST_SUITE_P(
    Rule, ParseEditorSettingsTest,
    ::testing::Values(ParseCase{"Full", "ME\nYOU\nHELLO\nA\nB\n", "ME", "YOU", "HELLO", {"A", "B"}},
                      ParseCase{"Empty", "", std::nullopt, std::nullopt, std::nullopt, {}},
                      ParseCase{"OneLine", "OTHER\n", "OTHER", std::nullopt, std::nullopt, {}},
                      ParseCase{"LastLineWithoutEnd", "A\nB\nC\nD", "A", "B", "C", {"D"}},
                      ParseCase{"FirstLineEmpty", "\nYOU\nHI\n", "", "YOU", "HI", {}},
                      ParseCase{"EmptyListLine", "A\nB\nC\nX\n\nY\n", "A", "B", "C", {"X", "", "Y"}},
                      ParseCase{"CarriageReturnEndsAValue", "A\rjunk\nB\nC\n", "A", "B", "C", {}},
                      // 300 characters: 255 for FROM, the other 45 for TO.
                      ParseCase{"LongFirstLine",
                                k300 + "\nSUBJ\nITEM\n",
                                k300.substr(0, 255),
                                k300.substr(255),
                                "SUBJ",
                                {"ITEM"}},
                      // Exactly 255 characters is one value: the lines after it keep their places.
                      ParseCase{"Line255IsOneValue", k255 + "\nTO\nSUBJ\n", k255, "TO", "SUBJ", {}},
                      // A NUL ends its 255-byte value; the rest of the line is the next one.
                      ParseCase{"NulEndsItsValue",
                                std::string("A\0B\nX\0", 6) + std::string(300, 'Y') + "\n",
                                "A",
                                "X",
                                std::string(47, 'Y'),
                                {}},
                      // A read never ends inside a UTF-8 character: 254 bytes and a two-byte one.
                      ParseCase{"Utf8KeptWhole",
                                std::string(254, 'A') + "\xC3\xA9" + "Z\n",
                                std::string(254, 'A'),
                                "\xC3\xA9Z",
                                std::nullopt,
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The values of a text as the reader hands them, fed in pieces of `piece` bytes.
Lines ValuesInPieces(std::string_view text, std::size_t piece) {
  Lines values;
  EditorSettingsValues reader;
  const auto keep = [&values](std::string value) {
    values.push_back(std::move(value));
    return true;
  };
  for (std::size_t at = 0; at < text.size(); at += piece) reader.Feed(text.substr(at, piece), keep);
  reader.Finish(keep);
  return values;
}

TEST_P(ParseEditorSettingsTest, ReadInPiecesGivesTheSameValues) {
  const ParseCase& c = GetParam();
  const Lines whole = ValuesInPieces(c.text, c.text.size() + 1);
  for (const std::size_t piece : {1, 2, 3, 4, 7, 255, 256, 4096}) {
    EXPECT_EQ(ValuesInPieces(c.text, piece), whole) << "pieces of " << piece;
  }
  Lines fields;
  for (const auto* field : {&c.from, &c.to, &c.subject}) {
    if (*field) fields.push_back(**field);
  }
  fields.insert(fields.end(), c.items.begin(), c.items.end());
  EXPECT_EQ(whole, fields);
}

struct SizeCase {
  const char* name;
  int lines;
};

class EditorSettingsSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Each line is read once and handed on once: reading costs in proportion
// to the file, and a reader that stops takes nothing more.
TEST_P(EditorSettingsSizeTest, HandsEachLineOnceAndStopsWhenTold) {
  const int lines = GetParam().lines;
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "W" + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 300), 'X') + "\n";
  long long takes = 0;
  long long bytes = 0;
  EditorSettingsValues reader;
  const auto count = [&](std::string value) {
    ++takes;
    bytes += static_cast<long long>(value.size());
    return true;
  };
  for (std::size_t at = 0; at < text.size(); at += 4096)
    ASSERT_TRUE(reader.Feed(std::string_view(text).substr(at, 4096), count));
  ASSERT_TRUE(reader.Finish(count));
  long long longLines = 0;  // lines of more than 255 bytes give two values
  for (int i = 0; i < lines; ++i)
    longLines += (2 + std::to_string(i).size() + static_cast<std::size_t>(i % 300)) > 255 ? 1 : 0;
  EXPECT_EQ(takes, lines + longLines);
  EXPECT_EQ(bytes, static_cast<long long>(text.size()) - lines);  // every byte but the line ends

  const long long stopAt = lines / 2 + 1;
  long long taken = 0;
  EditorSettingsValues stopping;
  const auto upTo = [&](std::string) { return ++taken < stopAt; };
  EXPECT_FALSE(stopping.Feed(text, upTo));
  EXPECT_EQ(taken, stopAt);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorSettingsSizeTest,
                         ::testing::Values(SizeCase{"Thousand", 1'000}, SizeCase{"TenThousand", 10'000},
                                           SizeCase{"HundredThousand", 100'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines put out for a list held whole, gathered.
Lines PutLines(std::string_view from, std::string_view to, std::string_view subject, const Lines& items,
               bool toListed) {
  Lines lines;
  const bool all = PutEditorSettingsLines(
      from, to, subject, items.size(), [&items](std::size_t i) { return std::string_view(items.at(i)); },
      toListed,
      [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
      });
  EXPECT_TRUE(all);
  return lines;
}

TEST(EditorSettingsLines, WriteTheToTextOnceMoreOnlyWhenTheListLacksIt) {
  EXPECT_EQ(PutLines("ME", "NEWS", "HI", {"ALL HAMS", "NEWS"}, true),
            (Lines{"ME", "NEWS", "HI", "ALL HAMS", "NEWS"}));
  EXPECT_EQ(PutLines("ME", "W1AW", "HI", {"ALL HAMS", "NEWS"}, false),
            (Lines{"ME", "W1AW", "HI", "ALL HAMS", "NEWS", "W1AW"}));
  EXPECT_EQ(PutLines("", "", "", {}, false), (Lines{"", "", "", ""}));
}

TEST(EditorSettingsLines, ReadBackGiveTheSameFieldsAndTheToTextAsAnItem) {
  const Lines lines = PutLines("ME", "W1AW", "HI", {"", "NEWS"}, false);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const EditorSettings back = ParseEditorSettings(text);
  EXPECT_EQ(back.from, "ME");
  EXPECT_EQ(back.to, "W1AW");
  EXPECT_EQ(back.subject, "HI");
  EXPECT_EQ(back.items, (Lines{"", "NEWS", "W1AW"}));
}

struct StreamCase {
  const char* name;
  std::size_t items;
  bool toListed;
  std::size_t failingPut;  // the put that fails, counted from 1; 0: none fails
};

class EditorSettingsStreamTest : public ::testing::TestWithParam<StreamCase> {};

// The items come one at a time through one buffer that each request
// overwrites, as the composer reads them from its list: every line still
// goes out as it was, each item is asked for once and in order, and a put
// that fails ends the lines there, with no item asked for after it.
TEST_P(EditorSettingsStreamTest, PutsEachLineAsItIsReadAndStopsAtAFailedPut) {
  const StreamCase& c = GetParam();
  std::string buffer;
  std::vector<std::size_t> asked;
  const auto item = [&](std::size_t i) {
    asked.push_back(i);
    buffer = "ITEM " + std::to_string(i);
    return std::string_view(buffer);
  };
  Lines expected = {"ME", "K1ABC", "HI"};
  for (std::size_t i = 0; i < c.items; ++i) expected.push_back("ITEM " + std::to_string(i));
  if (!c.toListed) expected.emplace_back("K1ABC");

  Lines put;
  const bool all =
      PutEditorSettingsLines("ME", "K1ABC", "HI", c.items, item, c.toListed, [&](std::string_view line) {
        put.emplace_back(line);
        return put.size() != c.failingPut;
      });

  const std::size_t lines = c.failingPut == 0 ? expected.size() : c.failingPut;
  EXPECT_EQ(all, c.failingPut == 0);
  EXPECT_EQ(put, Lines(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(lines)));
  // Items asked for: those of the lines put, 0 first.
  const std::size_t itemLines = std::min(c.items, lines > 3 ? lines - 3 : 0);
  std::vector<std::size_t> inOrder(itemLines);
  for (std::size_t i = 0; i < itemLines; ++i) inOrder[i] = i;
  EXPECT_EQ(asked, inOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Stream, EditorSettingsStreamTest,
    ::testing::Values(StreamCase{"EmptyList", 0, false, 0}, StreamCase{"ToListed", 3, true, 0},
                      StreamCase{"ToNotListed", 3, false, 0}, StreamCase{"ALongList", 100'000, false, 0},
                      StreamCase{"FailsAtFrom", 3, false, 1}, StreamCase{"FailsAtSubject", 3, false, 3},
                      StreamCase{"FailsAtTheFirstItem", 3, false, 4},
                      StreamCase{"FailsAtTheLastItem", 3, false, 6},
                      StreamCase{"FailsAtTheToOnceMore", 3, false, 7}),
    RowName());

}  // namespace
