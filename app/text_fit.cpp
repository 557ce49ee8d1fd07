#include "app/text_fit.h"

#include <cstring>

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0xC0; }

// A UTF-8 character has at most three bytes after its lead byte.
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::size_t Utf8FitLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // The cut falls before text[limit]. When that byte continues a character,
  // cut before the character's lead byte instead. Bytes that are not UTF-8
  // (no lead byte within reach) are cut where the limit falls.
  std::size_t back = limit;
  for (std::size_t steps = 0; steps < kMaxContinuationBytes && back > 0 && IsContinuationByte(text[back]);
       ++steps) {
    --back;
  }
  if (back < limit && IsLeadByte(text[back])) return back;
  return limit;
}

std::size_t CopyFitted(std::span<char> buffer, std::string_view text) {
  if (buffer.empty()) return 0;
  const std::size_t length = Utf8FitLength(text, buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), length);
  buffer[length] = '\0';
  return length;
}

void CutAtLineEnd(char* text) {
  if (text == nullptr) return;
  if (char* lf = std::strchr(text, '\n')) *lf = '\0';
  if (char* cr = std::strchr(text, '\r')) *cr = '\0';
}
