// Where a multi-line edit breaks its lines: the edit control's word-wrap
// rule as a pure function on the control's text, so that the screen, the
// soft-break text (EM_FMTLINES) and the line calls all follow one set of
// breaks. Qt's own wrap modes do not give this rule.
//
// Text is UTF-8 with CR LF hard breaks, as the control hands it out.
// Positions are byte offsets into that text; one character (code point)
// takes one column, a tab runs to the next multiple of kEditTabColumns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editwrap {

inline constexpr int kEditTabColumns = 8;

// Start offsets of the second, third, ... display lines of one paragraph
// (text without hard breaks) wrapped at `columns` columns:
// - a line breaks after the last blank that fits, so its blanks stay at its end;
// - blanks that run past the width hang at the end of the line and never
//   start a new line on their own;
// - a word longer than the line breaks at the line's width.
// An empty result means the paragraph takes one line. columns < 1 counts as 1.
std::vector<std::size_t> WrapParagraph(std::string_view paragraph, int columns);

// One display line of the whole text.
struct EditLine {
  std::size_t start = 0;   // byte offset of its first character
  std::size_t length = 0;  // bytes of its characters (no break characters)
  bool soft = false;       // ends in a wrap break (not a hard CR LF, not the end)
};

// Every display line of `text`, hard breaks at CR LF, each paragraph wrapped
// by WrapParagraph. An empty text has one empty line; a text ending in CR LF
// has an empty last line.
std::vector<EditLine> LayoutLines(std::string_view text, int columns);

// The text as the control hands it out with soft breaks on: CR CR LF inserted
// at every soft break of `lines` (which must be LayoutLines of `text`).
std::string WithSoftBreaks(std::string_view text, const std::vector<EditLine>& lines);

// Index of the display line holding byte offset `pos` (a position at a soft
// break belongs to the line it starts; past the end: the last line).
std::size_t LineOfOffset(const std::vector<EditLine>& lines, std::size_t pos);

// How a fixed column count is made to fit the pixels a line of text may
// take, should the columns of the font not fit: the left margin stays (a
// glyph at the border would lose its left stroke); the letters are set a
// little closer (at most kMostLetterSqueeze of a column), and only then
// smaller pixel sizes are taken (down to kSmallestFitPixelSize).
inline constexpr double kMostLetterSqueeze = 0.15;
inline constexpr int kSmallestFitPixelSize = 6;
// Qt keeps letter spacing in 64ths of a pixel.
inline constexpr double kLetterSpacingSteps = 64.0;

// GDI draws a fixed-pitch face on the screen at a whole number of pixels per
// character. The letter spacing, in whole steps of 1/kLetterSpacingSteps of a
// pixel, that turns a face advancing `advance` pixels per character into one
// advancing `pitch` pixels; 0 when either is not positive.
double SpacingForPitch(double advance, int pitch);

struct ColumnFit {
  int leftMargin = 0;
  double letterSpacing = 0;  // pixels added to each column (negative: closer)
  int pixelSize = 0;
};

// `room`: pixels for the margin and the columns; `advance(pixelSize)`: the
// width of one column of the font at that size, without added spacing.
ColumnFit FitColumns(double room, int columns, int leftMargin, int pixelSize,
                     const std::function<double(int)>& advance);

}  // namespace editwrap
