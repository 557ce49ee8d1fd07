// The layer's names for the one rule of cutting UTF-8 text at a byte limit
// (textrules/utf8_fit.h, the program's rule too): every text a control or
// window hands out into a caller's buffer, every limit of an edit and every
// character position the program gives is cut by it.
#pragma once

#include "textrules/utf8_fit.h"

#include <cstddef>
#include <string_view>

namespace utf8 {

// Bytes of the well-formed character at text[at] (inside the text), or 1.
inline std::size_t CharLength(std::string_view text, std::size_t at) { return Utf8CharLength(text, at); }

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a character.
inline std::size_t CutLength(std::string_view text, std::size_t limit) { return Utf8FitLength(text, limit); }

}  // namespace utf8
