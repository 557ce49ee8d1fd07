/*
 * Computes the display lines of a multi-line edit's UTF-8 text. LayoutLines splits the text at
 * each CR LF and wraps each paragraph with WrapParagraph, giving EditLine records in text order.
 * WithSoftBreaks and LineOfOffset then read those records. SpacingForPitch and FitColumns set
 * letter spacing and font size so that a column count fits in pixels.
 */
#include "ctl_edit_wrap.h"

#include "textrules/utf8_fit.h"

#include <algorithm>
#include <cmath>

namespace editwrap {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Tabs stop at multiples of kEditTabColumns: from column 3 a tab goes to (3/8+1)*8 = 8, and from
// column 8 it goes to 16. Any other first byte adds one column.
int ColumnAfter(char c, int column) {
  if (c == '\t') return (column / kEditTabColumns + 1) * kEditTabColumns;
  return column + 1;
}

}  // namespace

std::vector<std::size_t> WrapParagraph(std::string_view text, int columns) {
  const int width = std::max(columns, 1);
  std::vector<std::size_t> breaks;
  std::size_t lineStart = 0;
  std::size_t breakAfterBlank = 0;  // offset after the last blank that fits; 0 = none yet
  int column = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // i advances by this byte count, while the column moves by ColumnAfter of the first byte only.
    const std::size_t bytes = Utf8CharLength(text, i);
    const int next = ColumnAfter(c, column);
    if (next <= width) {
      column = next;
      i += bytes;
      if (IsBlank(c)) breakAfterBlank = i;
      continue;
    }
    std::size_t newStart;
    if (IsBlank(c)) {
      // Blanks past the edge hang on this line; the next word starts the next one.
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i >= text.size()) break;
      newStart = i;
    } else if (breakAfterBlank > lineStart) {
      newStart = breakAfterBlank;
    } else {
      newStart = i;  // one word fills the line: it breaks at the width
    }
    breaks.push_back(newStart);
    lineStart = newStart;
    breakAfterBlank = 0;
    column = 0;
    // The scan resumes at column 0. A non-blank there always fits (column 0 to 1, which is at most
    // width), so each break lies past the previous one and the loop ends.
    i = newStart;
  }
  return breaks;
}

std::vector<EditLine> LayoutLines(std::string_view text, int columns) {
  std::vector<EditLine> lines;
  std::size_t paragraphStart = 0;
  while (true) {
    const std::size_t hard = text.find("\r\n", paragraphStart);
    const std::size_t paragraphEnd = (hard == std::string_view::npos) ? text.size() : hard;
    const std::string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
    std::size_t pieceStart = 0;
    for (const std::size_t b : WrapParagraph(paragraph, columns)) {
      // Breaks are relative to the paragraph, so they are shifted by paragraphStart.
      lines.push_back({paragraphStart + pieceStart, b - pieceStart, true});
      pieceStart = b;
    }
    lines.push_back({paragraphStart + pieceStart, paragraph.size() - pieceStart, false});
    if (hard == std::string_view::npos) break;
    // Skips both bytes of CR LF: "ab\r\n" gives lines {0,2} and an empty {4,0}.
    paragraphStart = hard + 2;
  }
  return lines;
}

std::string WithSoftBreaks(std::string_view text, const std::vector<EditLine>& lines) {
  std::string out;
  out.reserve(text.size() + lines.size() * 3);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const EditLine& line = lines[k];
    out.append(text.substr(line.start, line.length));
    if (line.soft)
      out.append("\r\r\n");
    else if (k + 1 < lines.size())
      out.append("\r\n");
  }
  return out;
}

std::size_t LineOfOffset(const std::vector<EditLine>& lines, std::size_t pos) {
  if (lines.empty()) return 0;
  // Finds the first line starting after pos; the line before it holds pos, so an offset equal to a
  // soft break's start falls on the later line.
  const auto after = std::upper_bound(lines.begin(), lines.end(), pos,
                                      [](std::size_t p, const EditLine& l) { return p < l.start; });
  if (after == lines.begin()) return 0;
  return static_cast<std::size_t>(after - lines.begin()) - 1;
}

double SpacingForPitch(double advance, int pitch) {
  if (advance <= 0.0 || pitch <= 0) return 0.0;
  // With advance 7.3 and pitch 8: 0.7*64 = 44.8 rounds to 45 steps, or 0.703125 pixels.
  return std::round((pitch - advance) * kLetterSpacingSteps) / kLetterSpacingSteps;
}

ColumnFit FitColumns(double room, int columns, int leftMargin, int pixelSize,
                     const std::function<double(int)>& advance) {
  ColumnFit fit{leftMargin, 0, pixelSize};
  const int count = std::max(columns, 1);
  const auto needed = [&] { return count * (advance(fit.pixelSize) + fit.letterSpacing); };
  if (room - fit.leftMargin >= needed()) return fit;
  // The per-column shortfall is floored to whole steps, so it never squeezes too little. Room 100,
  // margin 4 and 10 columns of 10 give -0.4*64 = -25.6, floored to -26, which is -0.40625 and is
  // kept because it is above -1.5.
  const double squeeze =
      std::floor((room - fit.leftMargin - needed()) / count * kLetterSpacingSteps) / kLetterSpacingSteps;
  if (squeeze > -kMostLetterSqueeze * advance(fit.pixelSize)) fit.letterSpacing = squeeze;
  // Shrinks one pixel at a time with no spacing, stopping at kSmallestFitPixelSize even if the
  // columns still do not fit.
  while (room - fit.leftMargin < needed() && fit.pixelSize > kSmallestFitPixelSize) {
    fit.letterSpacing = 0;
    --fit.pixelSize;
  }
  return fit;
}

}  // namespace editwrap
