// Icon 128: a letter under a strip of punched teleprinter tape, in the
// 16 colours of the classic palette. Digit 'd' (magenta) is see-through.
#include "res/pelmora_resources.h"
#include "res/resource.h"

#include <cstdint>

namespace {

// Colours as 0xRRGGBB; the hex digit of each row character picks an entry here, 0 to f.
const std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};

// Index 13, the digit d that surrounds both images.
constexpr int kTransparent = 0xd;

// 32 strings of 32 digits, top row first, one character per pixel.
const char* const kRows32[32] = {
    "dddddddddddddddddddddddddddddddd", "dd3333333333333333333333333333dd",
    "dd3bbbbbbbbbbbbbbbbbbbbbbbbbb3dd", "dd3b0bb0bb0bb0bb0bb0bb0bb0bbb3dd",
    "dd3bbbbbbbbbbbbbbbbbbbbbbbbbb3dd", "dd3333333333333333333333333333dd",
    "dddddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddddd",
    "d000000000000000000000000000000d", "d044ffffffffffffffffffffffff4408",
    "d0ff4ffffffffffffffffff99999ff08", "d0fff4fffffffffffffffff9bbb9ff08",
    "d0ffff44fffffffffffffff9bbb9ff08", "d0ffffff4ffffffffffffff9bbb9ff08",
    "d0fffffff44ffffffffff4499999ff08", "d0fffffffff4ffffffff4fffffffff08",
    "d0ffffffffff4ffffff4ffffffffff08", "d0fffffffffff44ff44fffffffffff08",
    "d0fffffffffffff44fffffffffffff08", "d0ffffffffffffffffffffffffffff08",
    "d0ffffffffffffffffffffffffffff08", "d0fffccccccccccfffffffffffffff08",
    "d0ffffffffffffffffffffffffffff08", "d0fffcccccccccccccffffffffffff08",
    "d0ffffffffffffffffffffffffffff08", "d0fffcccccccffffffffffffffffff08",
    "d0ffffffffffffffffffffffffffff08", "d0000000000000000000000000000008",
    "dd888888888888888888888888888888", "dddddddddddddddddddddddddddddddd",
    "dddddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddddd",
};

// The 16-pixel image is drawn on its own, with a shorter tape strip, rather than scaled down from
// the 32-pixel rows.
const char* const kRows16[16] = {
    "dddddddddddddddd", "dddddddddddddddd", "ddb0bb0bb0bb0bdd", "dddddddddddddddd",
    "0000000000000000", "044ffffffff99940", "0ff4fffffff999f0", "0fff44ffff4999f0",
    "0fffff4ff4fffff0", "0ffffff44ffffff0", "0ffffffffffffff0", "0ffffffffffffff0",
    "0ffffffffffffff0", "0000000000000000", "dddddddddddddddd", "dddddddddddddddd",
};

// Width, height, then rows; each row array holds height strings of width digits.
const IconImage kImages[] = {
    {32, 32, kRows32},
    {16, 16, kRows16},
};

}  // namespace

// Icon 128, which the About box's SS_ICON static shows through its "#128" text.
const IconTemplate kMainIconTemplate = {IDR_MAINFRAME, kPalette, kTransparent, kImages};
