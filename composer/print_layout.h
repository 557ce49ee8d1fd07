// The printout's page arithmetic in printer dots: margins, the line advance,
// where the header, its rule and the page number stand, and when a page is
// full. Plain integers in, plain integers out; every division drops the
// fraction.
#pragma once

#include <string>
#include <string_view>

namespace print_layout {

// Half an inch of `dotsPerInch`: the top and left margins.
int HalfInch(int dotsPerInch);
// The advance from one line to the next: the cell height and the internal leading.
int LineAdvance(int cellHeight, int internalLeading);
// The y of the header texts and of the rule, inside the top margin.
int HeaderTextY(int topMargin, int lineHeight);
int RuleY(int topMargin, int lineHeight);
// The rule's pen width: a hundredth of an inch (0, the thinnest line, below 100 dots per inch).
int RulePenWidth(int dotsPerInchX);
// The right end of the rule and of the page number: the left margin's distance from the right edge.
int RightEdge(int pageWidth, int leftMargin);
// The x at which a page number `numberWidth` wide ends at the right edge.
int PageNumberX(int pageWidth, int leftMargin, int numberWidth);
// Whether a line at `yPos` belongs on a new page: below the page height less the top margin.
bool PageIsFull(int yPos, int pageHeight, int topMargin);
// What is drawn of a printed text: the text without its one closing line feed.
std::string_view DrawnPart(std::string_view text);

}  // namespace print_layout
