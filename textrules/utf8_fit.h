// Cutting a text at a byte limit without splitting a UTF-8 character.
//
// The one rule every cut of the program follows: a text is kept whole up to
// the limit, except that a well-formed UTF-8 character the limit would split
// is left out entirely. A byte that is not part of a well-formed character
// counts as a character of its own, so stray bytes never cost the text
// before them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Bytes of the well-formed UTF-8 character that starts at text[at], or 1
// when none starts there (an ASCII byte, or a byte that counts alone).
// `at` must be inside the text.
std::size_t Utf8CharLength(std::string_view text, std::size_t at);

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character.
std::size_t Utf8FitLength(std::string_view text, std::size_t limit);

// Copies `text` into `buffer` (not empty), cut to fit with its NUL; returns
// the number of bytes copied. `text` may lie inside `buffer`.
std::size_t CopyFitted(std::span<char> buffer, std::string_view text);
