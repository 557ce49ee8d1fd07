// Where the columns of a fixed-pitch font fall on the screen: the dialog's
// text, fields and rulers share one whole-pixel pitch, so a column of text
// stands under the same column of a ruler.
#pragma once

#include <QFont>

namespace fontpitch {

// The pixels one character column of `font` takes, letter spacing included
// (measured over a run, so fractions of a pixel add up as they do on screen).
double ColumnAdvance(const QFont& font);

// The pixels `font` adds after each character (0 unless set in pixels).
double AbsoluteSpacing(const QFont& font);

// `font` with the letter spacing that makes a fixed-pitch face advance
// exactly `pitch` pixels per character; other faces come back as they are.
QFont AtWholePixelPitch(const QFont& font, int pitch);

}  // namespace fontpitch
