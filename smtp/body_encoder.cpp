#include "smtp/body_encoder.h"

namespace {

// CR, LF, '.', CR: the history that makes an LF end a lone-dot line.
constexpr std::uint32_t kLoneDotBefore = (std::uint32_t{'\r'} << 24) | (std::uint32_t{'\n'} << 16) |
                                         (std::uint32_t{'.'} << 8) | std::uint32_t{'\r'};

// A chunk grows by at most a held CR in front and one blank per lone-dot line,
// and a lone-dot line takes at least three characters of the chunk (dot, CR,
// LF), so one chunk's output always fits.
static_assert(kOutputSize >= 1 + kChunkSize + kChunkSize / 3 + 1);

}  // namespace

void LoneDotEncoder::Reset() {
  history_ = 0;
  holdingCr_ = false;
  length_ = 0;
}

std::string_view LoneDotEncoder::EncodeChunk(std::span<const char> chunk) {
  if (chunk.size() > kChunkSize) {
    chunk = chunk.first(kChunkSize);
  }
  char* const begin = output_.data();
  char* out = begin;
  if (holdingCr_) {
    *out++ = '\r';
    holdingCr_ = false;
  }
  std::uint32_t history = history_;
  for (const char c : chunk) {
    if (c == '\0') {
      continue;
    }
    // The history ends in CR, so that CR is the last byte of the output
    // (written in this chunk or held back from the one before).
    if (c == '\n' && history == kLoneDotBefore) {
      out[-1] = ' ';
      *out++ = '\r';
    }
    *out++ = c;
    history = (history << 8) | static_cast<unsigned char>(c);
  }
  history_ = history;
  length_ = static_cast<std::size_t>(out - begin);
  if (length_ > 0 && output_[length_ - 1] == '\r') {
    holdingCr_ = true;
    --length_;
  }
  return {begin, length_};
}

std::string_view LoneDotEncoder::Finish() {
  length_ = 0;
  if (holdingCr_) {
    output_[length_++] = '\r';
    holdingCr_ = false;
  }
  return {output_.data(), length_};
}
