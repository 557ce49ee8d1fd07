// The file dialogs' pure rules: filters and the caller's buffer.
#include "dlg_file_rules.h"

#include <cstring>
#include <utility>

namespace filedlg {
namespace {

// Pairs of (name, patterns) of the class's filter "Name|pattern|...|".
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& given) {
  // The pieces between bars, in order; a closing bar adds no empty piece, so "A|*.a|" gives "A"
  // and "*.a" only.
  std::vector<std::string> strings;
  std::size_t start = 0;
  while (start < given.size()) {
    const auto bar = given.find('|', start);
    strings.push_back(given.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // An empty name ends the filter, as the NUL-separated form's empty string does.
  std::vector<std::pair<std::string, std::string>> pairs;
  // Walks from name to name in steps of two; a name with no pattern after it gets an empty one, so
  // "A" alone gives ("A", "").
  for (std::size_t i = 0; i < strings.size() && !strings[i].empty(); i += 2)
    pairs.emplace_back(strings[i], i + 1 < strings.size() ? strings[i + 1] : std::string());
  return pairs;
}

std::string Trim(const std::string& s) {
  // Only spaces are trimmed; a string of spaces alone becomes empty.
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> QtNameFilters(const std::string& filterAsGiven) {
  std::vector<std::string> filters;
  for (const auto& [given, patterns] : FilterPairs(filterAsGiven)) {
    std::string name = Trim(given);
    // A trailing "(...)" is dropped so the real patterns can be added in its place: "Text (*.txt)"
    // becomes "Text"; a ')' with no '(' is kept.
    if (!name.empty() && name.back() == ')') {
      const auto open = name.rfind('(');
      if (open != std::string::npos) name = Trim(name.substr(0, open));
    }
    std::string list;
    std::size_t start = 0;
    // Uses <= so an empty list is still read once; empty pieces, as from "a;;b" or a closing ';',
    // are skipped. "*.txt; *.*" gives "*.txt *".
    while (start <= patterns.size()) {
      const auto semicolon = patterns.find(';', start);
      std::string pattern = Trim(
          patterns.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
      if (pattern == "*.*") pattern = "*";
      if (!pattern.empty()) list += (list.empty() ? "" : " ") + pattern;
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    // An entry with no patterns matches everything, so ("A", "") becomes "A (*)".
    if (list.empty()) list = "*";
    filters.push_back(name + " (" + list + ")");
  }
  return filters;
}

std::string FilterAsGiven(const char* ofnFilter) {
  // NUL-ended strings up to an empty one.
  std::string out;
  // A null filter gives "".
  for (const char* p = ofnFilter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1)
    out += std::string(p) + "|";
  return out;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // "/a" gives "/"; a path with no slash gives "".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AnswerBytes(const std::vector<std::string>& paths, bool multiSelect) {
  std::string out;
  if (paths.empty()) return out;
  if (paths.size() == 1 || !multiSelect) {
    out = paths.front();
    out.push_back('\0');
    return out;
  }
  // The folder comes from the first path alone: {"/d/a", "/d/b"} gives "/d\0a\0b\0\0".
  out = FolderOf(paths.front());
  out.push_back('\0');
  for (const std::string& path : paths) {
    out += NameOf(path);
    out.push_back('\0');
  }
  out.push_back('\0');
  return out;
}

}  // namespace filedlg
