/*
 * Works out how wide one character column of a font is, and gives a fixed-pitch font the letter
 * spacing that makes each column a whole number of pixels. AtWholePixelPitch measures the bare
 * face with ColumnAdvance and asks editwrap::SpacingForPitch for the spacing to add.
 */
#include "font_pitch.h"

#include "ctl_edit_wrap.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>

namespace fontpitch {

double ColumnAdvance(const QFont& font) {
  constexpr int kRun = 100;
  if (QFontInfo(font).fixedPitch())
    return QFontMetricsF(font).horizontalAdvance(QString(kRun, QLatin1Char('0'))) / kRun;
  return QFontMetricsF(font).averageCharWidth() + AbsoluteSpacing(font);
}

double AbsoluteSpacing(const QFont& font) {
  return font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0.0;
}

QFont AtWholePixelPitch(const QFont& font, int pitch) {
  if (!QFontInfo(font).fixedPitch()) return font;
  QFont natural = font;
  // Spacing is cleared first so the measured advance is the face's own, not one already padded by
  // an earlier call.
  natural.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  const double spacing = editwrap::SpacingForPitch(ColumnAdvance(natural), pitch);
  QFont out = natural;
  if (spacing != 0.0) out.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return out;
}

}  // namespace fontpitch
