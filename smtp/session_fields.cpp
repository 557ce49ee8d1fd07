#include "smtp/session_fields.h"

#include <climits>
#include <cstring>

#include "smtp/text_format.h"

namespace {

// The white space that a "%s" conversion and atoi skip.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool MailFromIsForbidden(const char* mailFrom) {
  std::array<char, kFieldSize> upper{};
  std::size_t i = 0;
  for (; mailFrom[i] != '\0' && i + 1 < upper.size(); ++i) {
    upper[i] = AsciiUpper(mailFrom[i]);
  }
  upper[i] = '\0';
  return std::strstr(upper.data(), kForbiddenSender) != nullptr;
}

void FirstWordOf(const char* text, std::array<char, kFieldSize>& word) {
  const char* start = text;
  while (*start != '\0' && IsSpace(*start)) {
    ++start;
  }
  const char* end = start;
  while (*end != '\0' && !IsSpace(*end)) {
    ++end;
  }
  const std::size_t length = static_cast<std::size_t>(end - start);
  const std::size_t kept = Utf8CutLength(start, length, word.size() - 1);
  std::memcpy(word.data(), start, kept);
  word[kept] = '\0';
}

std::uint16_t PortNumberOf(const char* text) {
  const char* p = text;
  while (IsSpace(*p)) {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) {
      value = static_cast<long long>(INT_MAX) + 1;  // beyond the int range either way
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<int>(value)) & 0xFFFFu);
}
