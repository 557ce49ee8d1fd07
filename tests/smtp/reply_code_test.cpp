/*
 * Pins ParseReplyCode and KindOfReply. ParseReplyCode reads a signed decimal number at the start
 * of a reply, after any leading white space. It clamps values out of range to INT_MAX or INT_MIN,
 * and gives 0 when no digits come first. KindOfReply takes a receive's byte count, the parsed code
 * and the awaited code, and sorts the reply as Awaited, Refused or None. Each table row is named
 * through RowName, so a failure names its row.
 */
#include "smtp/reply_code.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

// One row: the reply text given to ParseReplyCode and the code it must return for it.
struct ReplyCodeCase {
  const char* name;
  const char* reply;
  int code;
};

class ParseReplyCodeTest : public testing::TestWithParam<ReplyCodeCase> {};

TEST_P(ParseReplyCodeTest, ReadsTheLeadingNumber) {
  // The reply is printed between brackets, so leading blanks or an empty string stay visible in a
  // failure.
  EXPECT_EQ(ParseReplyCode(GetParam().reply), GetParam().code) << "reply: [" << GetParam().reply << "]";
}

// The bracketed marker strings give 0, like any text without a leading number. StopsAtALetter
// shows that parsing ends at the first non-digit, so "2a50" gives 2. LeadingZero shows that "0250"
// is read as decimal 250, not octal.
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

// A null pointer is accepted and gives 0, the same as an empty reply.
TEST(ParseReplyCode, NullReplyHasNoCode) { EXPECT_EQ(ParseReplyCode(nullptr), 0); }

// received is a receive's byte count: positive for data, 0 for a time-out or close, -1 for a
// failed read. awaited is the code the caller expects.
struct KindCase {
  const char* name;
  int received;
  const char* reply;
  int awaited;
  ReplyKind kind;
};

// Lets gtest print a row by its name alone.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class KindOfReplyTest : public testing::TestWithParam<KindCase> {};

TEST_P(KindOfReplyTest, TellsTheAwaitedReplyARefusalAndNoReplyApart) {
  // A positive byte count with any code other than awaited is Refused. This holds for 250 when 354
  // is awaited, and for code 0 from text without a number. A count of 0 or -1 is None whatever the
  // reply says.
  EXPECT_EQ(KindOfReply(GetParam().received, ParseReplyCode(GetParam().reply), GetParam().awaited),
            GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, KindOfReplyTest,
    testing::Values(KindCase{"Awaited", 8, "250 OK\r\n", 250, ReplyKind::Awaited},
                    KindCase{"StartMailInput", 5, "354\r\n", 354, ReplyKind::Awaited},
                    KindCase{"PermanentRefusal", 16, "550 no such user", 250, ReplyKind::Refused},
                    KindCase{"TemporaryRefusal", 12, "451 try later", 250, ReplyKind::Refused},
                    KindCase{"AnotherGoodCode", 6, "250 OK", 354, ReplyKind::Refused},
                    // The server answered, but with no code: no other reply will follow.
                    KindCase{"ReplyWithoutACode", 11, "hello there", 220, ReplyKind::Refused},
                    KindCase{"TimedOut", 0, "[Socket Closed]", 250, ReplyKind::None},
                    KindCase{"ConnectionClosed", 0, "", 250, ReplyKind::None},
                    KindCase{"FailedRead", -1, "[WSA Error]", 250, ReplyKind::None}),
    RowName());

}  // namespace
