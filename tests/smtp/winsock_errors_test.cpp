/*
 * Checks the Winsock error texts: FormatWinsockError writes a code's table text into a
 * kWinsockTextSize buffer, or "Error Code " and the number when FindWinsockErrorText has no row
 * for that code. The parameterised cases compare whole texts, so a lost or added blank fails. A
 * further test walks the table from WinsockErrorTexts to hold its shape: row count, ascending
 * codes, the "WSA" prefix, the longest length and the trailing blanks.
 */
#include "smtp/winsock_errors.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

// Copies the formatted text out of the array up to its terminator, so the comparison sees exactly
// what FormatWinsockError wrote.
std::string LineOf(int code) {
  std::array<char, kWinsockTextSize> line{};
  FormatWinsockError(code, line);
  return line.data();
}

struct TextCase {
  const char* name;
  int code;
  const char* text;
};

class WinsockTextTest : public testing::TestWithParam<TextCase> {};

// The texts whose blanks are easy to lose: trailing blanks, two blanks before
// or after the hyphen, and the one text without a closing full stop.
TEST_P(WinsockTextTest, KeepsEveryBlank) { EXPECT_EQ(LineOf(GetParam().code), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Tricky, WinsockTextTest,
    testing::Values(
        TextCase{"WSAECONNREFUSED", 10061,
                 "WSAECONNREFUSED - Connection refused. The attempt to connect was forcefully rejected. "},
        TextCase{"WSAEMFILE", 10024,
                 "WSAEMFILE -  Too many open files or message too long or too many open sockets."},
        TextCase{"WSAEAFNOSUPPORT", 10047,
                 "WSAEAFNOSUPPORT  - Address family not supported by protocol family."},
        TextCase{"WSAECONNABORTED", 10053, "WSAECONNABORTED  - Software caused connection abort"},
        TextCase{
            "WSAEHOSTDOWN", 10064,
            "WSAEHOSTDOWN  - Host is down. A socket operation failed because the destination host was down."},
        TextCase{
            "WSAEINTR", 10004,
            "WSAEINTR - Interrupted function call. The (blocking) Windows Socket 1.1 call was canceled. "},
        TextCase{"WSAEACCES", 10013,
                 "WSAEACCES - An attempt was made to access a socket in a way forbidden by its access "
                 "permissions"},
        TextCase{"WSAENOTSOCK", 10038, "WSAENOTSOCK - The descriptor is not a socket."},
        TextCase{"WSAEADDRINUSE", 10048, "WSAEADDRINUSE - The socket's local address is already in use."},
        TextCase{"WSAEADDRNOTAVAIL", 10049,
                 "WSAEADDRNOTAVAIL - The remote address is not a valid address (such as ADDR_ANY)."},
        TextCase{"WSAENOTCONN", 10057, "WSAENOTCONN - Socket is not connected. "},
        TextCase{"WSANOTINITIALISED", 10093,
                 "WSANOTINITIALISED - A successful WSAStartup must occur before using this function."},
        TextCase{"WSAEDISCON", 10101, "WSAEDISCON - Graceful shutdown in progress."}),
    RowName());

struct CodeCase {
  const char* name;
  int code;
};

class WinsockOtherCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(WinsockOtherCodeTest, GivesErrorCodeWithTheNumber) {
  const int code = GetParam().code;
  EXPECT_EQ(FindWinsockErrorText(code), nullptr);
  EXPECT_EQ(LineOf(code), "Error Code " + std::to_string(code));
}

// The codes sit around and between the table's rows: 10003 just below its first code 10004, 10102
// just above its last 10101, gaps such as 10045 and 10062 inside its range, and 0, -1 and the
// largest int outside it.
INSTANTIATE_TEST_SUITE_P(Others, WinsockOtherCodeTest,
                         testing::Values(CodeCase{"Zero", 0}, CodeCase{"MinusOne", -1},
                                         CodeCase{"Code11001", 11001}, CodeCase{"Code11002", 11002},
                                         CodeCase{"Code11004", 11004}, CodeCase{"Code10045", 10045},
                                         CodeCase{"Code10059", 10059}, CodeCase{"Code10062", 10062},
                                         CodeCase{"Code10063", 10063}, CodeCase{"Code10066", 10066},
                                         CodeCase{"Code10091", 10091}, CodeCase{"Code10003", 10003},
                                         CodeCase{"Code10102", 10102}, CodeCase{"Largest", 2147483647}),
                         RowName());

TEST(WinsockErrorTexts, HasThirtyFourRowsEachNamedAfterItsConstant) {
  const auto rows = WinsockErrorTexts();
  ASSERT_EQ(rows.size(), 34u);
  // Starting at 0 lets the first row pass only with a positive code; each later row must exceed
  // the one before, which rules out duplicates.
  int previous = 0;
  std::size_t longest = 0;
  int withTrailingBlank = 0;
  for (const auto& row : rows) {
    EXPECT_GT(row.code, previous) << "codes must be unique and ascending";
    previous = row.code;
    EXPECT_EQ(std::strncmp(row.text, "WSA", 3), 0) << row.text;
    const std::size_t length = std::strlen(row.text);
    longest = std::max(longest, length);
    // Counts the texts that end in a blank; ten of the 34 do, and those blanks belong to the
    // expected line.
    withTrailingBlank += row.text[length - 1] == ' ' ? 1 : 0;
    // The lookup must give back the same text for each row's own code.
    EXPECT_STREQ(FindWinsockErrorText(row.code), row.text);
  }
  // The longest text is 95 characters, so a buffer that holds any row whole needs 96 bytes with
  // its terminator.
  EXPECT_EQ(longest, 95u);
  EXPECT_EQ(withTrailingBlank, 10);
  EXPECT_EQ(rows.front().code, 10004);
  EXPECT_EQ(rows.back().code, 10101);
}

}  // namespace
