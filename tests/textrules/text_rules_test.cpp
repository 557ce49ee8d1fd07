// The program's own text rules, shared by every subsystem, as tables.
#include "textrules/decimal_value.h"
#include "textrules/line_end.h"
#include "textrules/text_size.h"
#include "textrules/utf8_fit.h"

#include "support/row_name.h"
#include "support/utf8_cut_cases.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace {

// ---- the UTF-8 cut ----

class Utf8FitTest : public testing::TestWithParam<Utf8CutCase> {};

// Each row of the shared table must give the same kept length through Utf8FitLength.
TEST_P(Utf8FitTest, KeepsTheTextWholeUpToTheLimit) {
  const Utf8CutCase& c = GetParam();
  EXPECT_EQ(Utf8FitLength(c.text, c.limit), c.kept);
}

// The buffer has room for limit bytes plus the NUL. It is filled with '#', so a missing NUL would
// show up as extra characters in the compared string.
TEST_P(Utf8FitTest, CopiesTheSameCutWithItsNul) {
  const Utf8CutCase& c = GetParam();
  std::string buffer(c.limit + 1, '#');
  EXPECT_EQ(CopyFitted(buffer, c.text), c.kept);
  EXPECT_EQ(std::string(buffer.c_str()), c.text.substr(0, c.kept));
}

// RowName names each case by its row, for example
// Cuts/Utf8FitTest.KeepsTheTextWholeUpToTheLimit/EmptyText.
INSTANTIATE_TEST_SUITE_P(Cuts, Utf8FitTest, testing::ValuesIn(Utf8CutCases()), RowName());

// A zero-size span leaves no room even for the NUL, so nothing is copied.
TEST(CopyFitted, AnEmptyBufferGetsNothing) { EXPECT_EQ(CopyFitted(std::span<char>(), "abc"), 0u); }

// The test expects a kTextSize array to hold exactly kMaxTextLength characters plus the NUL, so
// one character more is cut off.
TEST(CopyFitted, ATextOfTheProgramsSizeHoldsItsLongestText) {
  std::array<char, kTextSize> text{};
  const std::string longest(kMaxTextLength, 'x');
  EXPECT_EQ(CopyFitted(text, longest + "y"), static_cast<std::size_t>(kMaxTextLength));
  EXPECT_EQ(std::string(text.data()), longest);
}

// ---- numbers read as atoi reads them ----

struct DecimalCase {
  const char* name;
  const char* text;
  int value;
};

class DecimalValueTest : public testing::TestWithParam<DecimalCase> {};

// The expected values follow atoi's reading: leading white space, one optional sign, then digits
// up to the first non-digit.
TEST_P(DecimalValueTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(DecimalValue(GetParam().text), GetParam().value);
}

// The Null row and the HeldAt rows also fix results where atoi itself is undefined: a null pointer
// reads as 0, and an out-of-range number is held at INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalValueTest,
                         testing::Values(DecimalCase{"Digits", "60", 60}, DecimalCase{"Empty", "", 0},
                                         DecimalCase{"Null", nullptr, 0}, DecimalCase{"Letters", "abc", 0},
                                         DecimalCase{"WhiteSpaceThenText", "  42x", 42},
                                         DecimalCase{"EveryWhiteSpace", " \t\r\n\v\f7", 7},
                                         DecimalCase{"Minus", "-7", -7}, DecimalCase{"Plus", "+8", 8},
                                         DecimalCase{"SignAlone", "-", 0},
                                         DecimalCase{"BlankAfterSign", "+ 250", 0},
                                         DecimalCase{"LeadingZeros", "007", 7},
                                         DecimalCase{"StopsAtTheFirstNonDigit", "2a50", 2},
                                         DecimalCase{"ReplyCodeAndHyphen", "250-first line", 250},
                                         DecimalCase{"IntMax", "2147483647", INT_MAX},
                                         DecimalCase{"IntMin", "-2147483648", INT_MIN},
                                         DecimalCase{"HeldAtIntMax", "99999999999999999999", INT_MAX},
                                         DecimalCase{"HeldAtIntMin", "-99999999999999999999", INT_MIN}),
                         RowName());

// ---- line ends ----

struct LineEndCase {
  const char* name;
  const char* text;
  const char* kept;
};

class TrimAtLineEndTest : public testing::TestWithParam<LineEndCase> {};

// Whichever of LF and CR comes first ends the text, as both the CrBeforeLf and LfBeforeCr rows
// keep "a".
TEST_P(TrimAtLineEndTest, CutsAtTheFirstLfThenAtTheFirstCr) {
  std::string buffer = GetParam().text;
  // Cuts in place in the string's own bytes; c_str then reads only up to the NUL that was written.
  TrimAtLineEnd(buffer.data());
  EXPECT_STREQ(buffer.c_str(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Lines, TrimAtLineEndTest,
                         testing::Values(LineEndCase{"CrLf", "220 ready\r\n", "220 ready"},
                                         LineEndCase{"CrBeforeLf", "a\rb\nc", "a"},
                                         LineEndCase{"LfBeforeCr", "a\nb\rc", "a"},
                                         LineEndCase{"OnlyALineEnd", "\r\nrest", ""},
                                         LineEndCase{"NoLineEnd", "plain", "plain"},
                                         LineEndCase{"Empty", "", ""}),
                         RowName());

// Passes when the call returns without touching memory through the null pointer.
TEST(TrimAtLineEnd, LeavesNullAlone) { TrimAtLineEnd(nullptr); }

}  // namespace
