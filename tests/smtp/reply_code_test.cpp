#include "smtp/reply_code.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

struct ReplyCodeCase {
  const char* name;
  const char* reply;
  int code;
};

class ParseReplyCodeTest : public testing::TestWithParam<ReplyCodeCase> {};

TEST_P(ParseReplyCodeTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(ParseReplyCode(GetParam().reply), GetParam().code) << "reply: [" << GetParam().reply << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseReplyCodeTest,
    testing::Values(ReplyCodeCase{"OneLine", "250 OK\r\n", 250},
                    ReplyCodeCase{"MultiLine", "250-first line\r\n250 last\r\n", 250},
                    ReplyCodeCase{"CodeOnly", "354", 354},
                    ReplyCodeCase{"LeadingBlanks", "   220 ready", 220},
                    ReplyCodeCase{"LeadingWhiteSpace", "\t\r\n 421 closing", 421},
                    ReplyCodeCase{"Empty", "", 0}, ReplyCodeCase{"WsaError", "[WSA Error]", 0},
                    ReplyCodeCase{"SocketClosed", "[Socket Closed]", 0},
                    ReplyCodeCase{"TextFirst", "OK 250", 0}, ReplyCodeCase{"Negative", "-12 odd", -12},
                    ReplyCodeCase{"PlusSign", "+7", 7}, ReplyCodeCase{"MinusAlone", "-", 0},
                    ReplyCodeCase{"BlankAfterSign", "+ 250", 0}, ReplyCodeCase{"StopsAtALetter", "2a50", 2},
                    ReplyCodeCase{"TooLargeIsLargest", "99999999999999 big", INT_MAX},
                    ReplyCodeCase{"TooSmallIsSmallest", "-99999999999999", INT_MIN},
                    ReplyCodeCase{"LeadingZero", "0250", 250}),
    RowName());

TEST(ParseReplyCode, NullReplyHasNoCode) { EXPECT_EQ(ParseReplyCode(nullptr), 0); }

}  // namespace
