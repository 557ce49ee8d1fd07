#include "ctl_text.h"

#include <algorithm>
#include <cstring>

namespace ctl {

std::size_t Utf8OffsetOf(const QString& s, qsizetype pos) {
  pos = std::clamp<qsizetype>(pos, 0, s.size());
  std::size_t bytes = 0;
  for (qsizetype i = 0; i < pos; ++i) {
    const char16_t c = s.at(i).unicode();
    if (c < 0x80)
      bytes += 1;
    else if (c < 0x800)
      bytes += 2;
    else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
      if (i + 1 < pos) {
        bytes += 4;
        ++i;
      }
      // A position between the two halves counts as the pair's start.
    } else
      bytes += 3;
  }
  return bytes;
}

qsizetype Utf16PosOf(const QString& s, std::size_t offset) {
  std::size_t bytes = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    const char16_t c = s.at(i).unicode();
    std::size_t n = 3;
    qsizetype units = 1;
    if (c < 0x80)
      n = 1;
    else if (c < 0x800)
      n = 2;
    else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
      n = 4;
      units = 2;
    }
    if (bytes + n > offset) break;
    bytes += n;
    i += units;
  }
  return i;
}

QString ApplyCase(const QString& s, CaseRule rule) {
  if (rule == CaseRule::Keep) return s;
  QString out = s;
  for (QChar& c : out) c = (rule == CaseRule::Upper) ? c.toUpper() : c.toLower();
  return out;
}

int CompareNoCase(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

QString WithoutPrefixMarks(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == u'&') {
      if (i + 1 < s.size() && s.at(i + 1) == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += s.at(i);
  }
  return out;
}

int CopyItemText(const std::string& text, char* buffer) {
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<int>(text.size());
}

std::string NormalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
      out += "\r\n";
      i += 2;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace ctl
