#include "smtp/body_encoder.h"

namespace {

// Every byte of a chunk gives at most two: an LF its CR, a leading dot its
// twin.
static_assert(kOutputSize >= 2 * kChunkSize);

// The marker's own CR LF, left out after a body that ends a line.
constexpr std::size_t kMarkerLineEnd = 2;

}  // namespace

void BodyEncoder::Reset() {
  m_lineStart = true;
  m_afterCr = false;
}

std::string_view BodyEncoder::EncodeChunk(std::span<const char> chunk) {
  if (chunk.size() > kChunkSize) {
    chunk = chunk.first(kChunkSize);
  }
  char* const begin = m_output.data();
  char* out = begin;
  for (const char c : chunk) {
    if (c == '\0') {
      continue;
    }
    if (c == '\n') {
      if (!m_afterCr) {
        *out++ = '\r';
      }
      *out++ = '\n';
      m_afterCr = false;
      m_lineStart = true;
      continue;
    }
    if (c == '.' && m_lineStart) {
      *out++ = '.';
    }
    *out++ = c;
    m_afterCr = c == '\r';
    m_lineStart = false;
  }
  return {begin, static_cast<std::size_t>(out - begin)};
}

std::string_view BodyEncoder::EndOfData() const {
  const std::string_view marker(kEndOfDataMarker, kEndOfDataLength);
  return m_lineStart ? marker.substr(kMarkerLineEnd) : marker;
}
