#include "ctl_text.h"

#include <algorithm>
#include <cstring>

namespace ctl {

namespace {

constexpr char16_t kByteEscapeBase = 0xDC00;  // + the byte, for bytes 0x80..0xFF
constexpr char16_t kByteEscapeFirst = 0xDC80;
constexpr char16_t kByteEscapeLast = 0xDCFF;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at s[i] (its code point in *cp), or
// 0 when the byte there does not start one: overlong forms, surrogates and
// code points past U+10FFFF are not valid.
std::size_t ValidSequenceAt(std::string_view s, std::size_t i, char32_t* cp) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = at(0);
  const std::size_t left = s.size() - i;
  if (c >= 0xC2 && c <= 0xDF) {
    if (left < 2 || !IsContinuation(at(1))) return 0;
    *cp = (char32_t{c} & 0x1F) << 6 | (at(1) & 0x3F);
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !IsContinuation(at(1)) || !IsContinuation(at(2))) return 0;
    if (c == 0xE0 && at(1) < 0xA0) return 0;  // overlong
    if (c == 0xED && at(1) > 0x9F) return 0;  // a surrogate
    *cp = (char32_t{c} & 0x0F) << 12 | (char32_t{at(1)} & 0x3F) << 6 | (at(2) & 0x3F);
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !IsContinuation(at(1)) || !IsContinuation(at(2)) || !IsContinuation(at(3))) return 0;
    if (c == 0xF0 && at(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && at(1) > 0x8F) return 0;  // past U+10FFFF
    *cp = (char32_t{c} & 0x07) << 18 | (char32_t{at(1)} & 0x3F) << 12 | (char32_t{at(2)} & 0x3F) << 6 |
          (at(3) & 0x3F);
    return 4;
  }
  return 0;
}

bool IsByteEscape(char16_t u) { return u >= kByteEscapeFirst && u <= kByteEscapeLast; }

// The bytes that the UTF-16 unit(s) at s[i] stand for; *units takes how many
// units that is (2 for a surrogate pair).
std::size_t BytesAt(const QString& s, qsizetype i, qsizetype* units) {
  const char16_t c = s.at(i).unicode();
  *units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
    *units = 2;
    return 4;
  }
  if (IsByteEscape(c)) return 1;
  return 3;  // other code points, and a lone surrogate from elsewhere (as U+FFFD)
}

}  // namespace

QString ToQ(std::string_view s) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += QChar(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = ValidSequenceAt(s, i, &cp);
    if (length == 0) {
      out += QChar(static_cast<char16_t>(kByteEscapeBase + c));
      ++i;
      continue;
    }
    if (cp > 0xFFFF) {
      out += QChar(QChar::highSurrogate(cp));
      out += QChar(QChar::lowSurrogate(cp));
    } else {
      out += QChar(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

std::string FromQ(const QString& s) {
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (qsizetype i = 0; i < s.size();) {
    qsizetype units = 1;
    const std::size_t bytes = BytesAt(s, i, &units);
    const char16_t c = s.at(i).unicode();
    if (bytes == 1) {
      out += static_cast<char>(IsByteEscape(c) ? c - kByteEscapeBase : c);
    } else if (bytes == 2) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (bytes == 4) {
      const char32_t cp = QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      const char16_t u = QChar::isSurrogate(c) ? char16_t{0xFFFD} : c;
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
    i += units;
  }
  return out;
}

std::size_t Utf8OffsetOf(const QString& s, qsizetype pos) {
  pos = std::clamp<qsizetype>(pos, 0, s.size());
  std::size_t bytes = 0;
  for (qsizetype i = 0; i < pos;) {
    qsizetype units = 1;
    const std::size_t n = BytesAt(s, i, &units);
    if (i + units > pos) break;  // a position between the two halves of a pair counts as its start
    bytes += n;
    i += units;
  }
  return bytes;
}

qsizetype Utf16PosOf(const QString& s, std::size_t offset) {
  std::size_t bytes = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    qsizetype units = 1;
    const std::size_t n = BytesAt(s, i, &units);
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

QString ForClipboard(std::string_view text) {
  QString q = ToQ(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

}  // namespace ctl
