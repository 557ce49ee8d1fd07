// Reads a PDF file back as text with pdftotext (poppler-utils): the words of
// each page with their boxes, so a printing test checks what reached paper.
#pragma once

#include <string>
#include <vector>

namespace pelmora_test {

struct PdfWord {
  int page = 0;  // 1, 2, ...
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the paper's top-left corner
};

struct PdfPages {
  bool read = false;  // pdftotext ran and gave a document
  std::vector<std::vector<PdfWord>> pages;
  // The words of page `n` (1-based) as they stand on paper: joined by blanks,
  // one line per text line, top to bottom.
  std::string PageText(int n) const;
};

PdfPages ReadPdf(const std::string& path);

}  // namespace pelmora_test
