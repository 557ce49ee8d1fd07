// Fitting texts into fixed buffers without splitting a UTF-8 character.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character.
std::size_t Utf8FitLength(std::string_view text, std::size_t limit);

// Copies `text` into `buffer` (not empty), cut to fit with its NUL; returns
// the number of bytes copied.
std::size_t CopyFitted(std::span<char> buffer, std::string_view text);

// Cuts `text` in place at its first LF, then at its first CR of what is
// left, so that it ends before its first line end. Null is left alone.
void CutAtLineEnd(char* text);
