#include "smtp/body_encoder.h"

namespace {

constexpr std::array<char, LoneDotEncoder::kHistorySize> kLoneDotBefore{'\r', '\n', '.', '\r'};

}  // namespace

void LoneDotEncoder::Reset() {
  history_.fill('\0');
  holdingCr_ = false;
  length_ = 0;
}

void LoneDotEncoder::Append(char c) {
  // A chunk of 512 bytes grows by at most a held CR and one blank per three
  // bytes (a lone-dot line needs a dot, a CR and an LF), so the output's
  // 1024 bytes always hold it; the bound only keeps a mistake from writing on.
  if (length_ < output_.size()) {
    output_[length_++] = c;
  }
}

std::string_view LoneDotEncoder::EncodeChunk(std::span<const char> chunk) {
  if (chunk.size() > kChunkSize) {
    chunk = chunk.first(kChunkSize);
  }
  length_ = 0;
  if (holdingCr_) {
    Append('\r');
    holdingCr_ = false;
  }
  for (const char c : chunk) {
    if (c == '\0') {
      continue;
    }
    if (c == '\n' && history_ == kLoneDotBefore && length_ > 0 && output_[length_ - 1] == '\r') {
      output_[length_ - 1] = ' ';
      Append('\r');
    }
    Append(c);
    history_[0] = history_[1];
    history_[1] = history_[2];
    history_[2] = history_[3];
    history_[3] = c;
  }
  if (length_ > 0 && output_[length_ - 1] == '\r') {
    holdingCr_ = true;
    --length_;
  }
  return {output_.data(), length_};
}

std::string_view LoneDotEncoder::Finish() {
  length_ = 0;
  if (holdingCr_) {
    Append('\r');
    holdingCr_ = false;
  }
  return {output_.data(), length_};
}
