// The message body on its way out: the lone-dot rule over a stream of
// text-mode reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "smtp/smtp_limits.h"

// A line holding a single dot between two CR LF pairs goes out as a dot, a
// blank, CR and LF, so that it cannot end the message data. The rule looks at
// the last four characters read, which run on from one chunk to the next, and
// a CR that ends a chunk is held back until the next chunk (or the end), so
// the bytes that go out are the same wherever the reads divide the text.
// The end of the text counts as a line end too (the end-of-data marker's CR
// LF follows it), so a text ending in CR LF and a dot ends in a dot and a blank;
// and its start follows a line end (the header's empty line ends in CR LF), so
// a dot alone on the first line gets its blank as well.
//
// A NUL byte is left out of the output (and out of the history, so the rule
// sees the text exactly as it goes out); the rest of its chunk goes on.
class LoneDotEncoder {
 public:
  static constexpr std::size_t kHistorySize = 4;

  LoneDotEncoder() { Reset(); }

  // Starts a new message: the history of the header's end, nothing held back.
  void Reset();

  // Encodes one chunk of at most kChunkSize bytes (more are not looked at)
  // and gives the bytes to send now; valid until the next call.
  std::string_view EncodeChunk(std::span<const char> chunk);

  // Gives what is still held back after the last chunk (a CR or nothing), or
  // the blank after a final lone dot.
  std::string_view Finish();

 private:
  // The last four characters read, newest in the lowest byte.
  std::uint32_t m_history = 0;
  bool m_holdingCr = false;
  std::array<char, kOutputSize> m_output{};
  std::size_t m_length = 0;
};
