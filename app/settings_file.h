// The settings file Pelmora.INI: five field lines, then one line per queue
// item, each a value of at most 255 characters.
#pragma once

#include "app/server_record.h"
#include "textrules/line_end.h"
#include "textrules/utf8_fit.h"

#include <array>
#include <cstring>

inline constexpr char kSettingsFileName[] = "Pelmora.INI";
inline constexpr int kSettingsFieldCount = 5;
// The log line of a queue the list cannot hold whole: the file and the
// number of the first queue item left out.
inline constexpr char kQueueCutFormat[] = "Queue of \"%s\" cut at item %d";
// One read holds a value of 255 characters with its LF and the NUL, so such
// a line is read whole and the lines after it keep their places.
inline constexpr int kSettingsReadSize = kTextSize + 1;

// Reads the next settings line through `readChunk`, which reads like fgets
// (buffer, size; false at the end of the text), into `value`, cut at its
// line end. Of a line longer than a value holds, the first 255 characters
// (whole UTF-8 characters) are the value and the rest of the line is
// dropped; a NUL byte ends the value, not the line. False when there is no
// further line.
template <class ReadChunk>
bool ReadSettingsValue(ReadChunk&& readChunk, std::array<char, kTextSize>& value) {
  // A read ends at its line's LF or when the buffer is full. The LF is looked
  // for in the whole buffer, which starts all zero, because a NUL byte read
  // before it hides it from the string functions.
  const auto endsTheLine = [](const auto& buffer) {
    return std::memchr(buffer.data(), '\n', buffer.size()) != nullptr;
  };
  std::array<char, kSettingsReadSize> line{};
  if (!readChunk(line.data(), static_cast<int>(line.size()))) return false;
  if (!endsTheLine(line)) {
    std::array<char, kSettingsReadSize> rest{};
    while (readChunk(rest.data(), static_cast<int>(rest.size())) && !endsTheLine(rest)) rest.fill('\0');
  }
  TrimAtLineEnd(line.data());
  CopyFitted(value, line.data());
  return true;
}
