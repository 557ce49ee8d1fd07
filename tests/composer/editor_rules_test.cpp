// The composer's rules over plain texts, as tables: default subject, TO
// defaults, reading and writing the settings file's lines.
#include "composer/editor_rules.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(EditorSettingsLines, WriteTheToTextOnceMoreOnlyWhenTheListLacksIt) {
  EXPECT_EQ(EditorSettingsLines("ME", "NEWS", "HI", {"ALL HAMS", "NEWS"}, true),
            (Lines{"ME", "NEWS", "HI", "ALL HAMS", "NEWS"}));
  EXPECT_EQ(EditorSettingsLines("ME", "W1AW", "HI", {"ALL HAMS", "NEWS"}, false),
            (Lines{"ME", "W1AW", "HI", "ALL HAMS", "NEWS", "W1AW"}));
  EXPECT_EQ(EditorSettingsLines("", "", "", {}, false), (Lines{"", "", "", ""}));
}

TEST(EditorSettingsLines, ReadBackGiveTheSameFieldsAndTheToTextAsAnItem) {
  const Lines lines = EditorSettingsLines("ME", "W1AW", "HI", {"", "NEWS"}, false);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const EditorSettings back = ParseEditorSettings(text);
  EXPECT_EQ(back.from, "ME");
  EXPECT_EQ(back.to, "W1AW");
  EXPECT_EQ(back.subject, "HI");
  EXPECT_EQ(back.items, (Lines{"", "NEWS", "W1AW"}));
}

}  // namespace
