// The two conversions between a picture file's bytes and the text the
// picture editor shows: CR and LF become the visible marks '<' and '^' with
// display line breaks (CR LF) after them, and back.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// At most this many bytes of a picture file are read.
inline constexpr std::size_t kPictureReadLimit = 65535;
// A display text takes at most three characters per file byte (an LF shows
// as '^' and a line break) and one more (a lone CR at the end shows as "<<"
// and a line break); the room holds the longest and its NUL.
inline constexpr std::size_t kDisplayTextRoom = 3 * kPictureReadLimit + 1 + 1;
// The picture field is read with this count: at most 65,534 characters.
inline constexpr std::size_t kPictureTextBufferSize = 65535;

// Builds the display text of the file bytes `file` (each byte filtered onto
// the Baudot repertoire first) into `text`, without a NUL; gives its length.
// Bytes outside the repertoire are dropped. An LF shows as '^' and ends the
// display line. A CR shows as '<', doubled when it is not the first byte and
// has no CR on either side, and ends the display line unless a CR or an LF
// follows it. Writes nothing past `text`; room for 3 characters per byte and
// one more is always enough.
std::size_t BuildPictureDisplayText(std::span<const unsigned char> file, std::span<char> text);

// Converts a display text into the bytes of its picture file, in `bytes`:
// '<' gives CR, '^' gives LF, display line breaks (CR, LF) and NULs give
// nothing, every other character its filtered byte (one 0 byte for a
// character outside the repertoire, however many bytes its UTF-8 takes; a
// byte of no well-formed character counts as one), and one 0 byte ends the
// file. Gives the number of bytes; writes nothing
// past `bytes`, for which one more byte than the text is always enough.
std::size_t ConvertPictureText(std::string_view text, std::span<unsigned char> bytes);
