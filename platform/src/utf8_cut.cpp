#include "utf8_cut.h"

namespace utf8 {
namespace {

bool Between(std::string_view text, std::size_t at, unsigned low, unsigned high) {
  const unsigned c = static_cast<unsigned char>(text[at]);
  return c >= low && c <= high;
}

// What a lead byte announces: the character's length and the range of its
// second byte (which rules out overlong forms, surrogates and code points
// past U+10FFFF). Length 1: the byte stands alone.
struct Lead {
  std::size_t length;
  unsigned secondLow;
  unsigned secondHigh;
};

Lead LeadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  if (c == 0xED) return {3, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  return {1, 0, 0};
}

}  // namespace

std::size_t CharLength(std::string_view text, std::size_t at) {
  const Lead lead = LeadOf(static_cast<unsigned char>(text[at]));
  if (lead.length == 1 || text.size() - at < lead.length) return 1;
  if (!Between(text, at + 1, lead.secondLow, lead.secondHigh)) return 1;
  for (std::size_t k = 2; k < lead.length; ++k) {
    if (!Between(text, at + k, 0x80, 0xBF)) return 1;
  }
  return lead.length;
}

std::size_t CutLength(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  // A character that runs past the limit starts at most three bytes before it.
  for (std::size_t start = limit; start > 0 && limit - start < 3;) {
    --start;
    if (start + CharLength(text, start) > limit) return start;
  }
  return limit;
}

}  // namespace utf8
