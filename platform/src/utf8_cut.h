// The layer's one rule for cutting UTF-8 text at a byte limit: every text a
// control or window hands out into a caller's buffer, every limit of an edit
// and every character position the program gives is cut by it.
//
// A text is kept whole up to the limit, except that a well-formed UTF-8
// character the limit would split is left out entirely; a byte that is not
// part of a well-formed character counts as a character of its own. (The
// program's own text rules decide the same way; both are tested with one
// table.)
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

// Bytes of the well-formed character at text[at] (inside the text), or 1.
std::size_t CharLength(std::string_view text, std::size_t at);

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a character: the limit itself, moved back to the start of the
// character it falls in.
std::size_t CutLength(std::string_view text, std::size_t limit);

}  // namespace utf8
