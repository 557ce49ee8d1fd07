#include "smtp/text_format.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "textrules/utf8_fit.h"

namespace {

// Room for any line the session composes from its fields before it is cut
// to the buffer: two 255-character fields and the longest fixed text.
constexpr std::size_t kFormatRoom = 2048;

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

}  // namespace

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
  const std::size_t kept =
      Utf8FitLength(std::string_view(room.data(), bodyLength), buffer.size() - 1 - endLength);
  std::memcpy(buffer.data(), room.data(), kept);
  std::memcpy(buffer.data() + kept, room.data() + bodyLength, endLength);
  length = kept + endLength;
  buffer[length] = '\0';
  return length;
}
