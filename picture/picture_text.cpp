/*
 * Converts between a picture file's bytes and the text the picture editor shows.
 * BuildPictureDisplayText filters each byte through BaudotFilter and writes CR and LF as visible
 * marks with display line breaks, using SpanWriter, which drops characters once its span is full.
 * ConvertPictureText walks the text one UTF-8 character at a time, turns the marks back into CR
 * and LF, and drops the display breaks.
 */
#include "picture/picture_text.h"

#include "picture/baudot.h"
#include "textrules/utf8_fit.h"

namespace {

// Appends to a span without ever writing past it.
class SpanWriter {
 public:
  explicit SpanWriter(std::span<char> out) : out_(out) {}
  void Put(char c) {
    if (length_ < out_.size()) out_[length_++] = c;
  }
  void PutLineBreak() {
    Put('\r');
    Put('\n');
  }
  std::size_t Length() const { return length_; }

 private:
  std::span<char> out_;
  std::size_t length_ = 0;
};

int FilteredAt(std::span<const unsigned char> file, std::size_t i) {
  if (i >= file.size()) return 0;
  return BaudotFilter(static_cast<signed char>(file[i]));
}

}  // namespace

std::size_t BuildPictureDisplayText(std::span<const unsigned char> file, std::span<char> text) {
  SpanWriter out(text);
  int previous = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const int b = FilteredAt(file, i);
    const int next = FilteredAt(file, i + 1);
    if (b == kBaudotLf) {
      out.Put(kLfMark);
      out.PutLineBreak();
    } else if (b == kBaudotCr) {
      out.Put(kCrMark);
      // For A CR B, the CR shows as "<<" followed by a break. For CR CR, each CR shows a single
      // '<', and only the second one adds a break.
      if (i > 0 && previous != kBaudotCr && next != kBaudotCr) out.Put(kCrMark);
      if (next != kBaudotCr && next != kBaudotLf) out.PutLineBreak();
    } else if (b != 0) {
      out.Put(static_cast<char>(b));
    }
    previous = b;
  }
  return out.Length();
}

std::size_t ConvertPictureText(std::string_view text, std::span<unsigned char> bytes) {
  std::size_t length = 0;
  const auto put = [&](int b) {
    if (length < bytes.size()) bytes[length++] = static_cast<unsigned char>(b);
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // The whole UTF-8 sequence is skipped at once. Only a one-byte character is filtered; a longer
    // one yields a single 0.
    const std::size_t size = Utf8CharLength(text, i);
    i += size;
    if (c == '\0' || c == '\r' || c == '\n') continue;
    if (c == kCrMark) {
      put(kBaudotCr);
    } else if (c == kLfMark) {
      put(kBaudotLf);
    } else {
      put(size == 1 ? BaudotFilter(static_cast<signed char>(c)) : 0);
    }
  }
  put(0);
  return length;
}
