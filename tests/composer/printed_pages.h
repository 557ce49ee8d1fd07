// What each page of a print job drew on a recording printer context: the two
// header texts (drawn between SaveDC and RestoreDC), the body lines and the
// rule.
#pragma once

#include <platform/gdi_test_seams.h>

#include <string>
#include <vector>

namespace composer_test {

struct PrintedPage {
  std::vector<seam::GdiCall> header;  // the two header texts
  std::vector<seam::GdiCall> lines;   // the body lines
  std::vector<seam::GdiCall> rules;   // LineTo calls
  std::vector<seam::GdiCall> moves;   // MoveTo calls
};

inline std::vector<PrintedPage> Pages(const std::vector<seam::GdiCall>& calls) {
  std::vector<PrintedPage> pages;
  bool inHeader = false;
  for (const seam::GdiCall& call : calls) {
    if (call.call == "StartPage") pages.emplace_back();
    if (pages.empty()) continue;
    if (call.call == "SaveDC") inHeader = true;
    if (call.call == "RestoreDC") inHeader = false;
    if (call.call == "TextOut") (inHeader ? pages.back().header : pages.back().lines).push_back(call);
    if (call.call == "LineTo") pages.back().rules.push_back(call);
    if (call.call == "MoveTo") pages.back().moves.push_back(call);
  }
  return pages;
}

// The body lines of every page as drawn, in order.
inline std::vector<std::string> BodyTexts(const std::vector<PrintedPage>& pages) {
  std::vector<std::string> texts;
  for (const PrintedPage& page : pages) {
    for (const seam::GdiCall& line : page.lines) texts.push_back(line.text);
  }
  return texts;
}

}  // namespace composer_test
