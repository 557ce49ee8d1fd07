#include "ctl_text.h"

#include "textrules/utf8_fit.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ctl {

namespace {

constexpr char16_t kByteEscapeBase = 0xDC00;  // + the byte, for bytes 0x80..0xFF
constexpr char16_t kByteEscapeFirst = 0xDC80;
constexpr char16_t kByteEscapeLast = 0xDCFF;

// The payload bits of a lead byte, by the length of its character.
constexpr std::array<unsigned char, 5> kLeadBits{0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr unsigned char kContinuationBits = 0x3F;

// The length of the well-formed UTF-8 character at s[i] (its code point in
// *cp), or 0 when the byte there (not ASCII) does not start one: the one
// rule of the text rules decides what is well-formed.
std::size_t ValidSequenceAt(std::string_view s, std::size_t i, char32_t* cp) {
  const std::size_t length = Utf8CharLength(s, i);
  if (length == 1) return 0;
  char32_t value = static_cast<unsigned char>(s[i]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k)
    value = value << 6 | (static_cast<unsigned char>(s[i + k]) & kContinuationBits);
  *cp = value;
  return length;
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

namespace {

bool IsAscii(unsigned char c) { return c < 0x80; }
bool AllAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
}
// Qt folds the case of ASCII letters to the small ones.
unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

std::string ApplyCase(std::string_view bytes, CaseRule rule) {
  if (rule == CaseRule::Keep) return std::string(bytes);
  if (!AllAscii(bytes)) return FromQ(ApplyCase(ToQ(bytes), rule));
  std::string out(bytes);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (rule == CaseRule::Upper && u >= 'a' && u <= 'z') c = static_cast<char>(u - 32);
    if (rule == CaseRule::Lower && u >= 'A' && u <= 'Z') c = static_cast<char>(u + 32);
  }
  return out;
}

// An ASCII byte is one UTF-16 unit of the same value, so the two texts
// compare byte by byte until one of them leaves ASCII; from there Qt
// compares them (a character beyond ASCII may fold to an ASCII letter).
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (!IsAscii(x) || !IsAscii(y)) return QString::compare(ToQ(a), ToQ(b), Qt::CaseInsensitive);
    if (FoldAscii(x) != FoldAscii(y)) return FoldAscii(x) < FoldAscii(y) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (!AllAscii(prefix) || !AllAscii(text.substr(0, prefix.size())))
    return ToQ(text).startsWith(ToQ(prefix), Qt::CaseInsensitive);
  if (text.size() < prefix.size()) return false;
  return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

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
