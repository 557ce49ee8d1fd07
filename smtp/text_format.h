// Formatting command and header lines into fixed buffers: a line that does
// not fit is cut (by the program's UTF-8 rule, textrules/utf8_fit.h) and
// keeps its line end.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <span>

// Formats into the buffer (which must not be empty). When the result does not
// fit, the CR and LF bytes that end it stay, and the text before them is cut.
// Returns the length of the text in the buffer.
std::size_t FormatLine(std::span<char> buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::size_t VFormatLine(std::span<char> buffer, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));
