#include "smtp/session_fields.h"

#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

struct SenderCase {
  const char* name;
  const char* mailFrom;
  bool forbidden;
};

class ForbiddenSenderTest : public testing::TestWithParam<SenderCase> {};

TEST_P(ForbiddenSenderTest, FindsNobodyInAnyCase) {
  EXPECT_EQ(MailFromIsForbidden(GetParam().mailFrom), GetParam().forbidden) << GetParam().mailFrom;
}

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

TEST(ForbiddenSender, LooksOnlyAtTheFirst255Characters) {
  std::string text(252, 'x');
  EXPECT_TRUE(MailFromIsForbidden((std::string(249, 'x') + "nobody").c_str()));
  EXPECT_FALSE(MailFromIsForbidden((text + "nobody").c_str()));
}

struct WordCase {
  const char* name;
  const char* address;
  const char* host;
};

class FirstWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(FirstWordTest, TakesTheFirstWord) {
  std::array<char, kTextSize> word{};
  word.fill('#');
  FirstWordOf(GetParam().address, word);
  EXPECT_STREQ(word.data(), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Addresses, FirstWordTest,
                         testing::Values(WordCase{"OneWord", "127.0.0.1", "127.0.0.1"},
                                         WordCase{"BlanksAroundTwoWords",
                                                  "   mail.example.org  backup.example.org",
                                                  "mail.example.org"},
                                         WordCase{"TabsAroundTwoWords", "\tlocalhost\tsecond", "localhost"},
                                         WordCase{"Empty", "", ""}, WordCase{"BlanksOnly", "    ", ""},
                                         WordCase{"OneLetter", "a", "a"}),
                         RowName());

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

INSTANTIATE_TEST_SUITE_P(
    Ports, PortNumberTest,
    testing::Values(PortCase{"Smtp25", "25", 25}, PortCase{"Zero", "0", 0}, PortCase{"Empty", "", 0},
                    PortCase{"Letters", "smtp", 0}, PortCase{"Just65536", "65536", 0},
                    PortCase{"WrapsTo25", "65561", 25}, PortCase{"NumberThenWord", "587 submission", 587},
                    PortCase{"DigitsThenLetters", "2525abc", 2525}, PortCase{"LeadingBlanks", "  110", 110},
                    PortCase{"MinusOne", "-1", 65535}, PortCase{"PlusSign", "+25", 25},
                    PortCase{"Largest", "65535", 65535}, PortCase{"Huge", "999999999999999999999999", 65535}),
    RowName());

}  // namespace
