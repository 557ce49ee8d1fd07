// Filling fixed text buffers: a text that does not fit is cut, never inside
// a UTF-8 character, and a command or header line keeps its line end.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <span>

// The longest prefix of text[0, length) of at most limit bytes that does not
// end inside a UTF-8 character.
std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t limit);

// Copies the NUL-terminated source into the buffer (which must not be
// empty), cut to fit; returns the length copied.
std::size_t CopyText(std::span<char> buffer, const char* source);

// Formats into the buffer (which must not be empty). When the result does not
// fit, the CR and LF bytes that end it stay, and the text before them is cut.
// Returns the length of the text in the buffer.
std::size_t FormatLine(std::span<char> buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::size_t VFormatLine(std::span<char> buffer, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));
