// A text of at most N bytes that takes memory in proportion to its content,
// not to its limit.
#pragma once

#include "textrules/utf8_fit.h"

#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class BoundedText {
 public:
  static constexpr std::size_t kMaxLength = N;

  BoundedText() = default;
  BoundedText(std::string_view text) { assign(text); }  // NOLINT: as a char array takes a text
  BoundedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // Takes `text` cut at the limit, never inside a UTF-8 character.
  void assign(std::string_view text) { m_text.assign(text.substr(0, Utf8FitLength(text, N))); }

  const char* data() const { return m_text.c_str(); }
  std::size_t size() const { return m_text.size(); }
  bool empty() const { return m_text.empty(); }
  std::string_view view() const { return m_text; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.m_text == b.m_text; }

 private:
  std::string m_text;
};
