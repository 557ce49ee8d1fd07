// The composer's file-name and title rules and the names, paths and session
// texts made from its fields.
#include "composer/file_name_rules.h"
#include "support/row_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// "É" in UTF-8.
const std::string kTwoByteChar = "\xC3\x89";

struct RuleCase {
  const char* name;
  std::string text;
  std::string sanitized;
  std::string titled;  // the sanitised text back through the title rule
};

// Cases print as their row name, the same in every build.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class FileNameRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Each row goes through the in-place pair on a NUL-terminated copy and through the copying pair,
// and both routes must give the same two texts.
TEST_P(FileNameRuleTest, BothWaysInPlaceAndOnCopies) {
  const RuleCase& c = GetParam();
  // The in-place functions write through a char pointer, so the text is copied into a vector and
  // given its own terminator instead of writing into the std::string.
  std::vector<char> buffer(c.text.begin(), c.text.end());
  buffer.push_back('\0');
  SanitizeFileName(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), c.sanitized);
  // The title rule runs on the buffer already sanitised, so this checks the two rules one after
  // the other, not the title rule on the raw text.
  UnsanitizeFileName(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), c.titled);

  EXPECT_EQ(SanitizedFileName(c.text), c.sanitized);
  // UnsanitizedFileName is given the row's expected sanitised text, not the result above, so a
  // fault in SanitizedFileName cannot also fail this check.
  EXPECT_EQ(UnsanitizedFileName(c.sanitized), c.titled);
}

// Blank, double quote, question mark, backslash and bar all become "_" and then a blank, so they
// do not come back as typed. Asterisk, colon, less-than and greater-than become '#', ';', '[' and
// ']' and keep those through the title rule. '/' is never changed. Bytes of 0x80 and up, whether a
// whole two-byte character or a lone 0xFF, pass both ways untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameRuleTest,
    ::testing::Values(RuleCase{"Mixed", "WHO? ME/YOU: A*B|Z", "WHO__ME/YOU;_A#B_Z", "WHO  ME/YOU; A#B Z"},
                      RuleCase{"Blank", " ", "_", " "}, RuleCase{"DoubleQuote", "\"", "_", " "},
                      RuleCase{"Asterisk", "*", "#", "#"}, RuleCase{"Slash", "/", "/", "/"},
                      RuleCase{"Colon", ":", ";", ";"}, RuleCase{"LessThan", "<", "[", "["},
                      RuleCase{"GreaterThan", ">", "]", "]"}, RuleCase{"Question", "?", "_", " "},
                      RuleCase{"Backslash", "\\", "_", " "}, RuleCase{"Bar", "|", "_", " "},
                      RuleCase{"UnderscoreStaysThenTitles", "A_B", "A_B", "A B"},
                      RuleCase{"FullStopAndOthersStay", "REPORT V1.2!#;[]'", "REPORT_V1.2!#;[]'",
                               "REPORT V1.2!#;[]'"},
                      RuleCase{"Utf8Untouched", "GR" + kTwoByteChar + "SS \xFF",
                               "GR" + kTwoByteChar + "SS_\xFF", "GR" + kTwoByteChar + "SS \xFF"},
                      RuleCase{"Empty", "", "", ""}),
    RowName());

// Both in-place functions must return on a null pointer without writing anything, and an empty
// string stays empty.
TEST(FileNameRuleInPlace, NullIsLeftAlone) {
  SanitizeFileName(nullptr);
  UnsanitizeFileName(nullptr);
  char empty[] = "";
  SanitizeFileName(empty);
  EXPECT_EQ(empty[0], '\0');
}

// sizeof text - 1 is 7, every byte before the literal's own terminator, so the check shows the
// blank after the embedded NUL is left while the one before it becomes '_'.
TEST(FileNameRuleInPlace, StopsAtTheFirstNul) {
  char text[] = "A B\0C D";
  SanitizeFileName(text);
  EXPECT_EQ(std::string(text, sizeof text - 1), std::string("A_B\0C D", 7));
}

// ---- names and paths ----

struct NameCase {
  const char* name;
  // Any of the name makers that take a string_view and return a string, so one table can cover
  // them all.
  std::string (*rule)(std::string_view);
  std::string given;
  std::string expected;
};

// Cases print as their row name, the same in every build.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ComposerNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComposerNameTest, Makes) {
  const NameCase& c = GetParam();
  EXPECT_EQ(c.rule(c.given), c.expected);
}

// A title of 236 bytes is the longest whose path "AutoStartMail/<title>.txt"
// stays within 254 bytes.
const std::string kLongestTitle(236, 'T');

// The queue title is cut so the path fits: 254 bytes become 236. With 235 'T' then "É", byte 236
// would be the first half of "É", so the cut falls back to 235. OpenFileTitle drops everything
// from the last full stop and turns '_' into blanks, so "MY_NOTE.2024.txt" gives "MY NOTE.2024"
// and ".txt" gives "". The save-page name keeps 507 bytes before ".txt" (511 'S' give 507). With
// 506 'S' and "É", byte 507 would split "É", so only 506 stay.
INSTANTIATE_TEST_SUITE_P(
    Table, ComposerNameTest,
    ::testing::Values(
        NameCase{"QueueTitle", QueueTitle, "HELLO WORLD", "HELLO_WORLD"},
        NameCase{"QueueTitleEmpty", QueueTitle, "", ""},
        NameCase{"QueueTitleKeepsSlash", QueueTitle, "NEW/ONE", "NEW/ONE"},
        NameCase{"QueueTitleLongestWhole", QueueTitle, kLongestTitle, kLongestTitle},
        NameCase{"QueueTitleCutToFitThePath", QueueTitle, std::string(254, 'T'), kLongestTitle},
        NameCase{"QueueTitleCutBeforeAWholeCharacter", QueueTitle,
                 std::string(235, 'T') + kTwoByteChar + "XYZ", std::string(235, 'T')},
        NameCase{"QueuePath", QueuePath, "HELLO_WORLD", "AutoStartMail/HELLO_WORLD.txt"},
        NameCase{"QueuePathEmptyTitle", QueuePath, "", "AutoStartMail/.txt"},
        NameCase{"QueuePathLongest", QueuePath, kLongestTitle, "AutoStartMail/" + kLongestTitle + ".txt"},
        NameCase{"QueuePathCutsALongerTitle", QueuePath, kLongestTitle + "XX",
                 "AutoStartMail/" + kLongestTitle + ".txt"},
        NameCase{"OpenTitleCutAtLastFullStop", OpenFileTitle, "MY_NOTE.2024.txt", "MY NOTE.2024"},
        NameCase{"OpenTitleWithoutFullStop", OpenFileTitle, "OLD_LOG", "OLD LOG"},
        NameCase{"OpenTitleOnlyLeadingFullStop", OpenFileTitle, ".txt", ""},
        NameCase{"OpenTitleBackFromSanitised", OpenFileTitle, "WHO__ME;_A#B_Z.txt", "WHO  ME; A#B Z"},
        NameCase{"OpenTitleAtMost255", OpenFileTitle, std::string(300, 'N') + ".txt", std::string(255, 'N')},
        NameCase{"SavePageName", SavePageAsDefaultName, "A:B", "A;B.txt"},
        NameCase{"SavePageNameEmpty", SavePageAsDefaultName, "", ".txt"},
        NameCase{"SavePageNameCutSoTheExtensionFits", SavePageAsDefaultName, std::string(511, 'S'),
                 std::string(507, 'S') + ".txt"},
        NameCase{"SavePageNameCutBeforeAWholeCharacter", SavePageAsDefaultName,
                 std::string(506, 'S') + kTwoByteChar, std::string(506, 'S') + ".txt"},
        NameCase{"Sender", SendNowSender, "OPERATOR/P", "OPERATOR/P"},
        NameCase{"SenderBlanks", SendNowSender, "W1AW AT HOME", "W1AW_AT_HOME"},
        NameCase{"SenderAtMost244", SendNowSender, std::string(300, 'F'), std::string(244, 'F')}),
    RowName());

struct RecipientCase {
  const char* name;
  std::string to;
  std::string server;
  std::string expected;
};

// Cases print as their row name, the same in every build.
void PrintTo(const RecipientCase& c, std::ostream* os) { *os << c.name; }

class RecipientTest : public ::testing::TestWithParam<RecipientCase> {};

// SendNowRecipient sanitises each field and joins them with '!'. Two empty fields still give "!",
// and a '!' already in the server is kept. Each field is cut to 255 bytes before the join.
TEST_P(RecipientTest, JoinsAndSanitises) {
  const RecipientCase& c = GetParam();
  EXPECT_EQ(SendNowRecipient(c.to, c.server), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecipientTest,
    ::testing::Values(RecipientCase{"AllHams", "ALL HAMS", "BOX 1", "ALL_HAMS!BOX_1"},
                      RecipientCase{"Empty", "", "", "!"},
                      RecipientCase{"ServerWithBang", "NEWS", "A!B C", "NEWS!A!B_C"},
                      RecipientCase{"BothLongest", std::string(255, 'T'), std::string(255, 'S'),
                                    std::string(255, 'T') + "!" + std::string(255, 'S')},
                      RecipientCase{"EachCutTo255", std::string(300, 'T'), std::string(300, 'S'),
                                    std::string(255, 'T') + "!" + std::string(255, 'S')}),
    RowName());

}  // namespace
