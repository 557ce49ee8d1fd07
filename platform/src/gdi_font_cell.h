// How a font request becomes GDI's text metrics: the character cell, the
// internal leading and the average width in device units, from the face's
// design metrics. Plain arithmetic, so it is checked without any device.
#pragma once

namespace gdi {

// The face's design metrics as fractions of its em (character height).
struct FaceMetrics {
  double ascent = 0.0;
  double descent = 0.0;
  double averageWidth = 0.0;
  double maxWidth = 0.0;
};

// A font as drawn on one device.
struct FontCell {
  int height = 0;  // tmHeight: ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;  // height less the em
  int averageWidth = 0;
  int maxWidth = 0;
  double em = 0.0;          // the character height the letters are drawn at
  double widthScale = 1.0;  // horizontal stretch of the letters (requested width / natural width)
};

// `height` > 0 asks for that cell height, < 0 for that character height, 0
// for `defaultCellHeight`; `width` > 0 asks for that average character width,
// 0 for the face's own at that height. Sizes below one unit become one.
FontCell CellFor(const FaceMetrics& face, int height, int width, int defaultCellHeight);

}  // namespace gdi
