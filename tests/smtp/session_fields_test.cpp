/*
 * Pins the helpers that turn the main dialog's text fields into session values.
 * MailFromIsForbidden looks for "nobody" in any letter case within the first 255 characters.
 * FirstWordOf copies the first blank- or tab-separated word into a kTextSize buffer. PortNumberOf
 * reads a leading number and keeps its low 16 bits. MakeHeloName chooses between the host name,
 * the address in brackets and "NoBody".
 */
#include "smtp/session_fields.h"

#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

// forbidden is the answer MailFromIsForbidden must give for mailFrom.
struct SenderCase {
  const char* name;
  const char* mailFrom;
  bool forbidden;
};

class ForbiddenSenderTest : public testing::TestWithParam<SenderCase> {};

TEST_P(ForbiddenSenderTest, FindsNobodyInAnyCase) {
  EXPECT_EQ(MailFromIsForbidden(GetParam().mailFrom), GetParam().forbidden) << GetParam().mailFrom;
}

// The match is a case-insensitive substring, so it is found inside addresses and words. A blank,
// or the digit zero in place of the letter, breaks it.
INSTANTIATE_TEST_SUITE_P(
    Senders, ForbiddenSenderTest,
    testing::Values(SenderCase{"NoBody", "NoBody", true}, SenderCase{"LowerCase", "nobody", true},
                    SenderCase{"UpperCase", "NOBODY", true},
                    SenderCase{"InsideAnAddress", "w1aw.nObOdY@arrl.net", true},
                    SenderCase{"InsideAWord", "SOMENOBODYHERE", true},
                    SenderCase{"WithABlank", "No Body", false}, SenderCase{"WithAZero", "N0BODY", false},
                    SenderCase{"OtherCall", "W1AW", false}, SenderCase{"Empty", "", false},
                    SenderCase{"ShortOfNobody", "nobod", false}),
    RowName());

// With 249 x's, "nobody" ends at character 255, inside the window. With 252 x's its last letters
// sit at 256 to 258, so it is not seen.
TEST(ForbiddenSender, LooksOnlyAtTheFirst255Characters) {
  std::string text(252, 'x');
  EXPECT_TRUE(MailFromIsForbidden((std::string(249, 'x') + "nobody").c_str()));
  EXPECT_FALSE(MailFromIsForbidden((text + "nobody").c_str()));
}

// host is the word FirstWordOf must leave in the buffer, empty when the address holds no word.
struct WordCase {
  const char* name;
  const char* address;
  const char* host;
};

class FirstWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(FirstWordTest, TakesTheFirstWord) {
  std::array<char, kTextSize> word{};
  // The filler proves the result is NUL-terminated by FirstWordOf itself, not by a zeroed buffer.
  word.fill('#');
  FirstWordOf(GetParam().address, word);
  EXPECT_STREQ(word.data(), GetParam().host);
}

// Leading blanks and tabs are skipped, and the word ends at the next blank or tab.
INSTANTIATE_TEST_SUITE_P(Addresses, FirstWordTest,
                         testing::Values(WordCase{"OneWord", "127.0.0.1", "127.0.0.1"},
                                         WordCase{"BlanksAroundTwoWords",
                                                  "   mail.example.org  backup.example.org",
                                                  "mail.example.org"},
                                         WordCase{"TabsAroundTwoWords", "\tlocalhost\tsecond", "localhost"},
                                         WordCase{"Empty", "", ""}, WordCase{"BlanksOnly", "    ", ""},
                                         WordCase{"OneLetter", "a", "a"}),
                         RowName());

// A 513-character word is cut to its first 255 characters.
TEST(FirstWord, LongWordIsCutToTheField) {
  std::array<char, kTextSize> word{};
  FirstWordOf(std::string(513, 'h').c_str(), word);
  EXPECT_EQ(std::string(word.data()), std::string(255, 'h'));
}

struct PortCase {
  const char* name;
  const char* text;
  unsigned port;
};

class PortNumberTest : public testing::TestWithParam<PortCase> {};

TEST_P(PortNumberTest, ReadsTheLowSixteenBits) {
  EXPECT_EQ(PortNumberOf(GetParam().text), GetParam().port) << "[" << GetParam().text << "]";
}

// The value is kept modulo 65536: "65536" gives 0, "65561" gives 65561 - 65536 = 25, and "-1"
// gives 65535. Reading skips leading blanks, allows a sign and stops at the first non-digit. A
// number too large to parse gives 65535.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortNumberTest,
    testing::Values(PortCase{"Smtp25", "25", 25}, PortCase{"Zero", "0", 0}, PortCase{"Empty", "", 0},
                    PortCase{"Letters", "smtp", 0}, PortCase{"Just65536", "65536", 0},
                    PortCase{"WrapsTo25", "65561", 25}, PortCase{"NumberThenWord", "587 submission", 587},
                    PortCase{"DigitsThenLetters", "2525abc", 2525}, PortCase{"LeadingBlanks", "  110", 110},
                    PortCase{"MinusOne", "-1", 65535}, PortCase{"PlusSign", "+25", 25},
                    PortCase{"Largest", "65535", 65535}, PortCase{"Huge", "999999999999999999999999", 65535}),
    RowName());

// hostName and address stand for what the lookups returned; helo is the name HELO must carry.
struct HeloCase {
  const char* name;
  const char* hostName;  // nullptr: none could be had
  const char* address;   // nullptr: none could be had
  const char* helo;
};

class HeloNameTest : public testing::TestWithParam<HeloCase> {};

// The two forms every server takes in HELO: a name of letters, digits, dots
// and hyphens, or an address in brackets.
TEST_P(HeloNameTest, GivesAPlainNameOrAnAddressInBrackets) {
  std::array<char, kTextSize> helo{};
  helo.fill('#');
  MakeHeloName(GetParam().hostName, GetParam().address, helo);
  EXPECT_STREQ(helo.data(), GetParam().helo);
  // IsPlainHostName must be true exactly when the name itself was chosen, so the two functions
  // agree on every row.
  const bool plain = GetParam().hostName != nullptr && std::string(GetParam().helo) == GetParam().hostName;
  EXPECT_EQ(IsPlainHostName(GetParam().hostName), plain);
}

// A plain name holds only ASCII letters, digits, dots and hyphens. An underscore, a blank,
// brackets, non-ASCII bytes or an empty name fall back to the address in brackets. With no
// address, null or empty, the result is "NoBody".
INSTANTIATE_TEST_SUITE_P(Names, HeloNameTest,
                         testing::Values(HeloCase{"PlainName", "shack", "192.0.2.7", "shack"},
                                         HeloCase{"DotsAndHyphens", "w1aw-pc.example.org", nullptr,
                                                  "w1aw-pc.example.org"},
                                         HeloCase{"LettersOfBothCases", "Shack-PC", nullptr, "Shack-PC"},
                                         HeloCase{"DottedDigits", "127.0.0.1", nullptr, "127.0.0.1"},
                                         HeloCase{"Underscore", "shack_pc", "192.0.2.7", "[192.0.2.7]"},
                                         HeloCase{"Blank", "my shack", "192.0.2.7", "[192.0.2.7]"},
                                         HeloCase{"NonAscii",
                                                  "sh\xC3\xA4"
                                                  "ck",
                                                  "10.0.0.1", "[10.0.0.1]"},
                                         HeloCase{"Brackets", "[shack]", "192.0.2.7", "[192.0.2.7]"},
                                         HeloCase{"EmptyName", "", "192.0.2.7", "[192.0.2.7]"},
                                         HeloCase{"NotPlainNoAddress", "shack_pc", nullptr, "NoBody"},
                                         HeloCase{"NotPlainEmptyAddress", "shack_pc", "", "NoBody"},
                                         HeloCase{"NoNameAtAll", nullptr, nullptr, "NoBody"}),
                         RowName());

// A 255-character plain name is used whole, not replaced by the address.
TEST(HeloName, ALongPlainNameIsKeptWhole) {
  const std::string name(255, 'h');
  std::array<char, kTextSize> helo{};
  MakeHeloName(name.c_str(), "192.0.2.7", helo);
  EXPECT_EQ(std::string(helo.data()), name);
}

}  // namespace
