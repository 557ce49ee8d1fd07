/*
 * Integer helpers that turn device measurements into positions on the printed page; each one
 * stands alone and keeps no state, so their results depend only on their arguments.
 */
#include "composer/print_layout.h"

namespace print_layout {

int HalfInch(int dotsPerInch) { return dotsPerInch / 2; }

int LineAdvance(int cellHeight, int internalLeading) { return cellHeight + internalLeading; }

// With a 300-dot margin and a 70-dot line, the header sits at 300 - 105 = 195 and the rule at 300
// - 35 = 265, between the header and the first line at 300.
int HeaderTextY(int topMargin, int lineHeight) { return topMargin - (3 * lineHeight) / 2; }

int RuleY(int topMargin, int lineHeight) { return topMargin - lineHeight / 2; }

int RulePenWidth(int dotsPerInchX) { return dotsPerInchX / 100; }

int RightEdge(int pageWidth, int leftMargin) { return pageWidth - leftMargin; }

int PageNumberX(int pageWidth, int leftMargin, int numberWidth) {
  return RightEdge(pageWidth, leftMargin) - numberWidth;
}

bool PageIsFull(int yPos, int pageHeight, int topMargin) { return yPos > pageHeight - topMargin; }

std::string_view DrawnPart(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace print_layout
