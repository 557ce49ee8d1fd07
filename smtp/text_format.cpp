#include "smtp/text_format.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Room for any line the session composes from its fields before it is cut
// to the buffer: two 255-character fields and the longest fixed text.
constexpr std::size_t kFormatRoom = 2048;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) {
    return length;
  }
  std::size_t n = limit;
  // text[n] is the first byte left out; a continuation byte there means the
  // character it belongs to started inside the kept part.
  while (n > 0 && IsContinuationByte(text[n])) {
    --n;
  }
  return n;
}

std::size_t CopyText(std::span<char> buffer, const char* source) {
  const std::size_t length = std::strlen(source);
  const std::size_t kept = Utf8CutLength(source, length, buffer.size() - 1);
  std::memmove(buffer.data(), source, kept);
  buffer[kept] = '\0';
  return kept;
}

std::size_t FormatLine(std::span<char> buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::size_t length = VFormatLine(buffer, format, args);
  va_end(args);
  return length;
}

std::size_t VFormatLine(std::span<char> buffer, const char* format, std::va_list args) {
  std::array<char, kFormatRoom> room{};
  const int written = std::vsnprintf(room.data(), room.size(), format, args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t length = std::strlen(room.data());
  if (length < buffer.size()) {
    std::memcpy(buffer.data(), room.data(), length + 1);
    return length;
  }
  std::size_t endLength = 0;
  while (endLength < length && IsLineEndByte(room[length - 1 - endLength])) {
    ++endLength;
  }
  if (endLength > buffer.size() - 1) {
    endLength = buffer.size() - 1;
  }
  const std::size_t bodyLength = length - endLength;
  const std::size_t kept = Utf8CutLength(room.data(), bodyLength, buffer.size() - 1 - endLength);
  std::memcpy(buffer.data(), room.data(), kept);
  std::memcpy(buffer.data() + kept, room.data() + bodyLength, endLength);
  length = kept + endLength;
  buffer[length] = '\0';
  return length;
}
