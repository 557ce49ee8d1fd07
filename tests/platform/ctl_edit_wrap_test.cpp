// The multi-line edit's word-wrap rule, checked as plain data.
#include "platform/src/ctl_edit_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editwrap::EditLine;
using editwrap::LayoutLines;
using editwrap::WithSoftBreaks;
using editwrap::WrapParagraph;

// The pieces of a wrapped paragraph, so a failing case reads as text.
std::vector<std::string> Pieces(const std::string& text, int columns) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t b : WrapParagraph(text, columns)) {
    pieces.push_back(text.substr(start, b - start));
    start = b;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

struct WrapCase {
  const char* name;
  std::string text;
  int columns;
  std::vector<std::string> pieces;
};

class WrapParagraphTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapParagraphTest, BreaksWhereTheEditControlDoes) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(Pieces(c.text, c.columns), c.pieces) << c.name;
}

const std::string k72(72, 'A');

INSTANTIATE_TEST_SUITE_P(
    Table, WrapParagraphTest,
    testing::Values(
        WrapCase{"empty", "", 72, {""}}, WrapCase{"exactly72", k72, 72, {k72}},
        WrapCase{"word73BreaksAtWidth", k72 + "B", 72, {k72, "B"}},
        WrapCase{"longWordTwice",
                 std::string(150, 'W'),
                 72,
                 {std::string(72, 'W'), std::string(72, 'W'), std::string(6, 'W')}},
        WrapCase{"72ThenWord", k72 + " NEXT", 72, {k72 + " ", "NEXT"}},
        WrapCase{"71AndBlankFit", std::string(71, 'A') + " NEXT", 72, {std::string(71, 'A') + " ", "NEXT"}},
        WrapCase{"breakAfterLastBlankThatFits", "HELLO WORLD", 8, {"HELLO ", "WORLD"}},
        WrapCase{"blankAtTheWidth", "ABCD EFGH", 5, {"ABCD ", "EFGH"}},
        WrapCase{"blanksPastEdgeHang", "ABCDE     FGH", 5, {"ABCDE     ", "FGH"}},
        WrapCase{"blanksRunFromInsideToPastEdge", "AAAA   BB", 5, {"AAAA   ", "BB"}},
        WrapCase{"trailingBlanksMakeNoNewLine", "ABCDE   ", 5, {"ABCDE   "}},
        WrapCase{"severalBlanksStayOnLine", "AB   CD EF", 6, {"AB   ", "CD EF"}},
        WrapCase{"wordThenLongWord", "AB CCCCCCCCCC", 5, {"AB ", "CCCCC", "CCCCC"}},
        WrapCase{"wordsAfterLongWordStayWhole", "AAAAAAAAAA BB CC", 6, {"AAAAAA", "AAAA ", "BB CC"}},
        WrapCase{"leadingBlanks", "   ABCDEFG", 5, {"   ", "ABCDE", "FG"}},
        WrapCase{"tabRunsToStop", "A\tB", 8, {"A\t", "B"}},
        WrapCase{"utf8CountsCharacters", "\xC3\x84\xC3\x84\xC3\x84", 2, {"\xC3\x84\xC3\x84", "\xC3\x84"}},
        WrapCase{"zeroColumnsActsAsOne", "AB", 0, {"A", "B"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(LayoutLines, HardBreaksEmptyLinesAndSoftBreaks) {
  const std::string text = "AAAA BBBB\r\n\r\nCC\r\n";
  const std::vector<EditLine> lines = LayoutLines(text, 5);
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {
      {0, 5}, {5, 4}, {11, 0}, {13, 2}, {17, 0}};
  const std::vector<bool> soft = {true, false, false, false, false};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].start, expected[k].first) << k;
    EXPECT_EQ(lines[k].length, expected[k].second) << k;
    EXPECT_EQ(lines[k].soft, soft[k]) << k;
  }
  EXPECT_EQ(WithSoftBreaks(text, lines), "AAAA \r\r\nBBBB\r\n\r\nCC\r\n");
}

TEST(LayoutLines, EmptyTextIsOneEmptyLine) {
  const auto lines = LayoutLines("", 72);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].length, 0u);
  EXPECT_EQ(WithSoftBreaks("", lines), "");
}

TEST(LayoutLines, LineOfOffsetPutsBreakPositionOnTheNextLine) {
  const std::string text = "AAAA BBBB\r\nCC";
  const auto lines = LayoutLines(text, 5);  // "AAAA " | "BBBB" | "CC"
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(editwrap::LineOfOffset(lines, 0), 0u);
  EXPECT_EQ(editwrap::LineOfOffset(lines, 4), 0u);
  EXPECT_EQ(editwrap::LineOfOffset(lines, 5), 1u);  // first character of the wrapped piece
  EXPECT_EQ(editwrap::LineOfOffset(lines, 9), 1u);  // the CR of the hard break
  EXPECT_EQ(editwrap::LineOfOffset(lines, 11), 2u);
  EXPECT_EQ(editwrap::LineOfOffset(lines, 500), 2u);
}

}  // namespace

// Fitting 72 columns into the room of a line: a font whose column is half
// its pixel size (12 pixels: 6 per column, 432 for the line).
struct FitCase {
  const char* name;
  double room;
  int leftMargin;
  editwrap::ColumnFit fit;
};

class FitColumnsTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitColumnsTest, KeepsTheMarginSetsLettersCloserThenTakesASmallerSize) {
  const FitCase& c = GetParam();
  const editwrap::ColumnFit fit =
      editwrap::FitColumns(c.room, 72, c.leftMargin, 12, [](int pixels) { return pixels * 0.5; });
  EXPECT_EQ(fit.leftMargin, c.fit.leftMargin);
  EXPECT_DOUBLE_EQ(fit.letterSpacing, c.fit.letterSpacing);
  EXPECT_EQ(fit.pixelSize, c.fit.pixelSize);
  // Whatever the fit, the columns then take no more than the room.
  if (fit.pixelSize > editwrap::kSmallestFitPixelSize) {
    EXPECT_LE(fit.leftMargin + 72 * (fit.pixelSize * 0.5 + fit.letterSpacing), c.room);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitColumnsTest,
    testing::Values(FitCase{"roomToSpare", 500, 2, {2, 0, 12}}, FitCase{"exactFit", 434, 2, {2, 0, 12}},
                    // Half a pixel short: the margin stays, the letters go 1/64 closer.
                    FitCase{"marginKeptLettersCloser", 433.5, 2, {2, -1.0 / 64, 12}},
                    // 7 pixels short: letters 7/64 of a pixel closer.
                    FitCase{"lettersCloser", 427, 2, {2, -7.0 / 64, 12}},
                    // 54 pixels short: 48/64 closer, still under 15% of a column.
                    FitCase{"lettersCloserUpToTheMost", 380, 2, {2, -48.0 / 64, 12}},
                    // Too far for closer letters: the largest size that fits (8 px: 288).
                    FitCase{"smallerSize", 300, 2, {2, 0, 8}},
                    FitCase{"neverBelowTheSmallestSize", 100, 2, {2, 0, editwrap::kSmallestFitPixelSize}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The spacing that puts a fixed-pitch face on a whole-pixel pitch, in Qt's
// 64ths of a pixel.
struct PitchCase {
  const char* name;
  double advance;
  int pitch;
  double spacing;
};

class SpacingForPitchTest : public testing::TestWithParam<PitchCase> {};

TEST_P(SpacingForPitchTest, StepsTheFaceAtTheWholePitch) {
  const PitchCase& c = GetParam();
  EXPECT_DOUBLE_EQ(editwrap::SpacingForPitch(c.advance, c.pitch), c.spacing);
}

INSTANTIATE_TEST_SUITE_P(Table, SpacingForPitchTest,
                         testing::Values(PitchCase{"alreadyWhole", 7.0, 7, 0.0},
                                         // Courier's 0.6 em at 12 pixels (96 dpi), as Qt keeps it (461/64).
                                         PitchCase{"closerAt96Dpi", 461.0 / 64, 7, -13.0 / 64},
                                         // 12.5 pixels (100 dpi): 7.5 a column, set apart to 8.
                                         PitchCase{"widerAt100Dpi", 7.5, 8, 0.5},
                                         // A fraction between steps goes to the nearest step.
                                         PitchCase{"nearestStep", 7.2, 7, -13.0 / 64},
                                         PitchCase{"noFace", 0.0, 7, 0.0}, PitchCase{"noPitch", 7.2, 0, 0.0}),
                         [](const testing::TestParamInfo<PitchCase>& info) {
                           return std::string(info.param.name);
                         });
