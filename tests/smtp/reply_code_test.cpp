#include "smtp/reply_code.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

struct ReplyCodeCase {
  const char* reply;
  int code;
};

class ParseReplyCodeTest : public testing::TestWithParam<ReplyCodeCase> {};

TEST_P(ParseReplyCodeTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(ParseReplyCode(GetParam().reply), GetParam().code) << "reply: [" << GetParam().reply << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseReplyCodeTest,
    testing::Values(ReplyCodeCase{"250 OK\r\n", 250}, ReplyCodeCase{"250-first line\r\n250 last\r\n", 250},
                    ReplyCodeCase{"354", 354}, ReplyCodeCase{"   220 ready", 220},
                    ReplyCodeCase{"\t\r\n 421 closing", 421}, ReplyCodeCase{"", 0},
                    ReplyCodeCase{"[WSA Error]", 0}, ReplyCodeCase{"[Socket Closed]", 0},
                    ReplyCodeCase{"OK 250", 0}, ReplyCodeCase{"-12 odd", -12}, ReplyCodeCase{"+7", 7},
                    ReplyCodeCase{"-", 0}, ReplyCodeCase{"+ 250", 0}, ReplyCodeCase{"2a50", 2},
                    ReplyCodeCase{"99999999999999 big", INT_MAX}, ReplyCodeCase{"-99999999999999", INT_MIN},
                    ReplyCodeCase{"0250", 250}));

TEST(ParseReplyCode, NullReplyHasNoCode) { EXPECT_EQ(ParseReplyCode(nullptr), 0); }

}  // namespace
