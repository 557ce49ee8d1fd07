/*
 * Checks FormatLine, which writes a printf-style line into a fixed char array and returns the
 * length written. Text that fits comes out whole. Text that does not fit is cut so that the
 * terminator, a trailing line end such as CRLF or CRLF CRLF, and whole UTF-8 characters all
 * survive.
 */
#include "smtp/text_format.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FormatLine, FitsUnchanged) {
  std::array<char, 16> line{};
  // Filling with '#' first proves that FormatLine writes its own terminator rather than leaning on
  // the zeroed array.
  line.fill('#');
  EXPECT_EQ(FormatLine(line, "QUIT %s\r\n", "host"), 11u);
  EXPECT_STREQ(line.data(), "QUIT host\r\n");
}

TEST(FormatLine, ExactFitUsesTheWholeBuffer) {
  std::array<char, 13> line{};
  EXPECT_EQ(FormatLine(line, "QUIT %s\r\n", "hosts"), 12u);
  EXPECT_STREQ(line.data(), "QUIT hosts\r\n");
  // "hostsX" needs 13 characters, but the room is 12 plus the terminator; the cut drops the X, not
  // the CRLF.
  EXPECT_EQ(FormatLine(line, "QUIT %s\r\n", "hostsX"), 12u);
  EXPECT_STREQ(line.data(), "QUIT hosts\r\n");
}

TEST(FormatLine, CutLineKeepsItsLineEnd) {
  std::array<char, 514> line{};
  const std::string mailbox(255, 'm');
  const std::string host(255, 'h');
  const std::size_t length = FormatLine(line, "RCPT TO:<%s@%s>\r\n", mailbox.c_str(), host.c_str());
  // The full line would be 9 + 255 + 1 + 255 + 3 = 523 characters. 513 is the array's 514 less the
  // terminator. The cut falls inside the host, which is why the character before CRLF is still
  // 'h'.
  ASSERT_EQ(length, 513u);
  const std::string text(line.data());
  EXPECT_EQ(text.size(), 513u);
  EXPECT_EQ(text.substr(0, 9 + 255 + 1), "RCPT TO:<" + mailbox + "@");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text[text.size() - 3], 'h');
}

TEST(FormatLine, CutKeepsBlankLineAfterSubject) {
  std::array<char, 20> line{};
  FormatLine(line, "Subject: %s\r\n\r\n", "A VERY LONG SUBJECT LINE");
  // 19 characters of room, minus the four of CRLF CRLF, leave exactly 15 for "Subject: A VERY".
  EXPECT_STREQ(line.data(), "Subject: A VERY\r\n\r\n");
}

TEST(FormatLine, CutNeverSplitsAUtf8Character) {
  std::array<char, 8> line{};
  // "ab" then three-byte characters; 7 bytes of room leave "ab" and one character.
  FormatLine(line, "%s", "ab\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_STREQ(line.data(), "ab\xE2\x82\xAC");
  // Here "abc" plus CRLF takes 5 of the 7 bytes; the next character needs 3, so it is dropped
  // whole rather than split.
  FormatLine(line, "%s\r\n", "abc\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_STREQ(line.data(), "abc\r\n");
}

}  // namespace
