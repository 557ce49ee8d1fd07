#include "smtp/session_fields.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct SenderCase {
  const char* mailFrom;
  bool forbidden;
};

class ForbiddenSenderTest : public testing::TestWithParam<SenderCase> {};

TEST_P(ForbiddenSenderTest, FindsNobodyInAnyCase) {
  EXPECT_EQ(MailFromIsForbidden(GetParam().mailFrom), GetParam().forbidden) << GetParam().mailFrom;
}

INSTANTIATE_TEST_SUITE_P(Senders, ForbiddenSenderTest,
                         testing::Values(SenderCase{"NoBody", true}, SenderCase{"nobody", true},
                                         SenderCase{"NOBODY", true}, SenderCase{"w1aw.nObOdY@arrl.net", true},
                                         SenderCase{"SOMENOBODYHERE", true}, SenderCase{"No Body", false},
                                         SenderCase{"N0BODY", false}, SenderCase{"W1AW", false},
                                         SenderCase{"", false}, SenderCase{"nobod", false}));

TEST(ForbiddenSender, LooksOnlyAtTheFirst255Characters) {
  std::string text(252, 'x');
  EXPECT_TRUE(MailFromIsForbidden((std::string(249, 'x') + "nobody").c_str()));
  EXPECT_FALSE(MailFromIsForbidden((text + "nobody").c_str()));
}

struct WordCase {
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
                         testing::Values(WordCase{"127.0.0.1", "127.0.0.1"},
                                         WordCase{"   mail.example.org  backup.example.org",
                                                  "mail.example.org"},
                                         WordCase{"\tlocalhost\tsecond", "localhost"}, WordCase{"", ""},
                                         WordCase{"    ", ""}, WordCase{"a", "a"}));

TEST(FirstWord, LongWordIsCutToTheField) {
  std::array<char, kTextSize> word{};
  FirstWordOf(std::string(513, 'h').c_str(), word);
  EXPECT_EQ(std::string(word.data()), std::string(255, 'h'));
}

struct PortCase {
  const char* text;
  unsigned port;
};

class PortNumberTest : public testing::TestWithParam<PortCase> {};

TEST_P(PortNumberTest, ReadsTheLowSixteenBits) {
  EXPECT_EQ(PortNumberOf(GetParam().text), GetParam().port) << "[" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(Ports, PortNumberTest,
                         testing::Values(PortCase{"25", 25}, PortCase{"0", 0}, PortCase{"", 0},
                                         PortCase{"smtp", 0}, PortCase{"65536", 0}, PortCase{"65561", 25},
                                         PortCase{"587 submission", 587}, PortCase{"2525abc", 2525},
                                         PortCase{"  110", 110}, PortCase{"-1", 65535}, PortCase{"+25", 25},
                                         PortCase{"65535", 65535},
                                         PortCase{"999999999999999999999999", 65535}));

}  // namespace
