#include "smtp/session_fields.h"

#include <cstring>

#include <string_view>

#include "smtp/text_format.h"
#include "textrules/decimal_value.h"
#include "textrules/utf8_fit.h"

namespace {

// The white space that a "%s" conversion skips.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool MailFromIsForbidden(const char* mailFrom) {
  std::array<char, kTextSize> upper{};
  std::size_t i = 0;
  for (; mailFrom[i] != '\0' && i + 1 < upper.size(); ++i) {
    upper[i] = AsciiUpper(mailFrom[i]);
  }
  upper[i] = '\0';
  return std::strstr(upper.data(), kForbiddenSender) != nullptr;
}

void FirstWordOf(const char* text, std::array<char, kTextSize>& word) {
  const char* start = text;
  while (*start != '\0' && IsSpace(*start)) {
    ++start;
  }
  const char* end = start;
  while (*end != '\0' && !IsSpace(*end)) {
    ++end;
  }
  const std::size_t length = static_cast<std::size_t>(end - start);
  CopyFitted(word, std::string_view(start, length));
}

std::uint16_t PortNumberOf(const char* text) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(DecimalValue(text)) & 0xFFFFu);
}

bool IsPlainHostName(const char* name) {
  if (name == nullptr || *name == '\0') {
    return false;
  }
  for (; *name != '\0'; ++name) {
    if (!IsHostNameChar(*name)) {
      return false;
    }
  }
  return true;
}

void MakeHeloName(const char* hostName, const char* dottedAddress, std::array<char, kTextSize>& name) {
  if (IsPlainHostName(hostName)) {
    CopyFitted(name, hostName);
  } else if (dottedAddress != nullptr && *dottedAddress != '\0') {
    FormatLine(name, "[%s]", dottedAddress);
  } else {
    CopyFitted(name, kNoLocalName);
  }
}
