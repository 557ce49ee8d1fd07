/*
 * Runs pdftotext with word boxes on a PDF and parses its XML output into pages of words with their
 * coordinates. PageText then rebuilds a page's reading order from those boxes. If the tool fails,
 * or its output holds no document, `read` stays false and there are no pages.
 */
#include "support/pdf_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace pelmora_test {
namespace {

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    // The search resumes one past each replacement. "&amp;" is replaced last, so "&amp;lt;"
    // becomes "&lt;" and not "<".
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::char_traits<char>::length(from), to);
  }
  return s;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A nonzero exit status from the command discards whatever it printed.
  if (pclose(pipe) != 0) out.clear();
  return out;
}

}  // namespace

std::string PdfPages::PageText(int n) const {
  std::string text;
  if (n < 1 || n > static_cast<int>(pages.size())) return text;
  // In the order of the paper, top to bottom and left to right: pdftotext
  // reads columns of words apart, such as labels above each other.
  std::vector<PdfWord> words = pages[static_cast<std::size_t>(n - 1)];
  std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    // Words whose tops lie within half a point of each other count as one line and are ordered by
    // x; otherwise, the higher word comes first.
    if (std::fabs(a.yMin - b.yMin) >= 0.5) return a.yMin < b.yMin;
    return a.xMin < b.xMin;
  });
  double lineY = -1.0;
  for (const PdfWord& word : words) {
    // A gap of half a point or more in yMin starts a new line, so words at 100.2 and 100.5 are
    // joined by a blank.
    if (!text.empty()) text += std::fabs(word.yMin - lineY) < 0.5 ? " " : "\n";
    text += word.text;
    lineY = word.yMin;
  }
  return text;
}

PdfPages ReadPdf(const std::string& path) {
  PdfPages result;
  // The path is placed inside single quotes on the shell command line, so a quote in it would end
  // the quoting; such a path gives an unread result.
  if (path.find('\'') != std::string::npos) return result;
  const std::string xml = Run("pdftotext -bbox '" + path + "' - 2>/dev/null");
  if (xml.find("<doc>") == std::string::npos) return result;
  result.read = true;
  static const std::regex token(
      R"re(<page [^>]*>|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // A page tag has no captured groups; it starts an empty page that the following words fill.
    if (!m[1].matched) {
      result.pages.emplace_back();
      continue;
    }
    // Words that appear before any page tag are skipped.
    if (result.pages.empty()) continue;
    PdfWord word;
    // Pages are numbered from 1, counted by the page tags seen so far.
    word.page = static_cast<int>(result.pages.size());
    word.xMin = std::stod(m[1]);
    word.yMin = std::stod(m[2]);
    word.xMax = std::stod(m[3]);
    word.yMax = std::stod(m[4]);
    word.text = Unescape(m[5]);
    result.pages.back().push_back(word);
  }
  return result;
}

}  // namespace pelmora_test
