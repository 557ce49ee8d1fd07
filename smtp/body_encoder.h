// The message body on its way out, over a stream of text-mode reads: every
// line end goes out as CR LF and every line that begins with a dot gets one
// more in front, so that a server stores the text as it is and the data ends
// only where the marker ends it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "smtp/smtp_limits.h"

// An LF without a CR before it goes out as CR LF; a CR LF stays; a CR with
// no LF after it stays as it is (the overstrike lines of picture files rely
// on it). A line begins at the body's start and after every CR LF; a dot
// there is doubled, the line's only dot or not. A NUL byte is left out of the
// output and of what the rules look at; the rest of its chunk goes on.
//
// The rules look at no more than the last byte out, which runs on from one
// chunk to the next, so the bytes that go out are the same wherever the reads
// divide the text, and nothing is held back.
class BodyEncoder {
 public:
  BodyEncoder() { Reset(); }

  // Starts a new message: the next byte begins its first line.
  void Reset();

  // Encodes one chunk of at most kChunkSize bytes (more are not looked at)
  // and gives the bytes to send now; valid until the next call.
  std::string_view EncodeChunk(std::span<const char> chunk);

  // The end of the data after what has gone out: the marker's dot line alone
  // when the body ends a line (or is empty), so that no empty line is added;
  // otherwise the whole marker, whose CR LF ends the body's last line.
  std::string_view EndOfData() const;

 private:
  bool m_lineStart = true;
  bool m_afterCr = false;
  std::array<char, kOutputSize> m_output{};
};
