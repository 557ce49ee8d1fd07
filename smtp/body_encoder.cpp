#include "smtp/body_encoder.h"

#include <cstring>

namespace {

// CR, LF, '.', CR: the history that makes an LF end a lone-dot line.
constexpr std::uint32_t kLoneDotBefore = (std::uint32_t{'\r'} << 24) | (std::uint32_t{'\n'} << 16) |
                                         (std::uint32_t{'.'} << 8) | std::uint32_t{'\r'};
// CR, LF, '.': the end of a body that the end-of-data marker's CR LF would
// make a lone-dot line.
constexpr std::uint32_t kFinalDotMask = 0xFFFFFF;
constexpr std::uint32_t kFinalLoneDot =
    (std::uint32_t{'\r'} << 16) | (std::uint32_t{'\n'} << 8) | std::uint32_t{'.'};

// CR, LF: the end of the header before the body.
constexpr std::uint32_t kHeaderEnd = (std::uint32_t{'\r'} << 8) | std::uint32_t{'\n'};

// A chunk grows by at most a held CR in front and one blank per lone-dot line,
// and a lone-dot line takes at least three characters of the chunk (dot, CR,
// LF), so one chunk's output always fits.
static_assert(kOutputSize >= 1 + kChunkSize + kChunkSize / 3 + 1);

}  // namespace

void LoneDotEncoder::Reset() {
  // The body follows the header's empty line, whose CR LF the server has
  // seen: a lone dot on the body's first line is a lone-dot line too.
  m_history = kHeaderEnd;
  m_holdingCr = false;
  m_length = 0;
}

std::string_view LoneDotEncoder::EncodeChunk(std::span<const char> chunk) {
  if (chunk.size() > kChunkSize) {
    chunk = chunk.first(kChunkSize);
  }
  char* const begin = m_output.data();
  char* out = begin;
  if (m_holdingCr) {
    *out++ = '\r';
    m_holdingCr = false;
  }
  std::uint32_t history = m_history;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    // Only an LF (which may end a lone-dot line) or a NUL (which is left
    // out) needs a look; the bytes before it go across as one run.
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = lf != nullptr ? lf : end;
    const auto* nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(stop - p)));
    if (nul != nullptr) stop = nul;
    const auto run = static_cast<std::size_t>(stop - p);
    std::memcpy(out, p, run);
    out += run;
    for (std::size_t k = run > kHistorySize ? run - kHistorySize : 0; k < run; ++k) {
      history = (history << 8) | static_cast<unsigned char>(p[k]);
    }
    p = stop;
    if (p == end) break;
    const char c = *p++;
    if (c == '\0') continue;
    // The history ends in CR, so that CR is the last byte of the output
    // (written in this chunk or held back from the one before).
    if (history == kLoneDotBefore) {
      out[-1] = ' ';
      *out++ = '\r';
    }
    *out++ = c;
    history = (history << 8) | static_cast<unsigned char>(c);
  }
  m_history = history;
  m_length = static_cast<std::size_t>(out - begin);
  if (m_length > 0 && m_output[m_length - 1] == '\r') {
    m_holdingCr = true;
    --m_length;
  }
  return {begin, m_length};
}

std::string_view LoneDotEncoder::Finish() {
  m_length = 0;
  if (m_holdingCr) {
    m_output[m_length++] = '\r';
    m_holdingCr = false;
  }
  // The marker's CR LF ends the body's last line: a dot alone on it gets its
  // blank as on any other line, so the server sees one end of data.
  if ((m_history & kFinalDotMask) == kFinalLoneDot) {
    m_output[m_length++] = ' ';
    m_history = (m_history << 8) | static_cast<unsigned char>(' ');
  }
  return {m_output.data(), m_length};
}
