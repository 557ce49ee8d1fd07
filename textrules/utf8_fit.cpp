#include "textrules/utf8_fit.h"

#include <cstring>

namespace {

constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;
// A UTF-8 character has at most four bytes.
constexpr std::size_t kMaxCharLength = 4;

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

}  // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The length a lead byte announces and the range of the byte after it,
  // which rules out overlong forms, surrogates and code points past U+10FFFF.
  std::size_t length = 1;
  unsigned char low = kContinuationLow;
  unsigned char high = kContinuationHigh;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 1 || text.size() - at < length) return 1;
  if (!InRange(static_cast<unsigned char>(text[at + 1]), low, high)) return 1;
  for (std::size_t k = 2; k < length; ++k) {
    if (!InRange(static_cast<unsigned char>(text[at + k]), kContinuationLow, kContinuationHigh)) return 1;
  }
  return length;
}

std::size_t Utf8FitLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Only a character that starts within the last three bytes kept can run
  // past the limit; if one does, it is left out.
  for (std::size_t back = 1; back < kMaxCharLength && back <= limit; ++back) {
    if (Utf8CharLength(text, limit - back) > back) return limit - back;
  }
  return limit;
}

std::size_t CopyFitted(std::span<char> buffer, std::string_view text) {
  if (buffer.empty()) return 0;
  const std::size_t length = Utf8FitLength(text, buffer.size() - 1);
  std::memmove(buffer.data(), text.data(), length);
  buffer[length] = '\0';
  return length;
}
