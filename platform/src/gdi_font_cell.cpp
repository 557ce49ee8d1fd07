/*
 * Turns a font request's height and width into a device character cell by scaling the face's
 * design metrics, which are fractions of an em. A positive height fixes the cell and derives the
 * em from it; a negative one fixes the em.
 */
#include "gdi_font_cell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

FontCell CellFor(const FaceMetrics& face, int height, int width, int defaultCellHeight) {
  const double cellPerEm = face.ascent + face.descent > 0.0 ? face.ascent + face.descent : 1.0;
  FontCell cell;
  if (height == 0) height = std::max(1, defaultCellHeight);
  if (height > 0) {
    cell.height = height;
    cell.em = height / cellPerEm;
  } else {
    // Far beyond any page; keeps the product below in range.
    cell.em = std::min(std::abs(static_cast<double>(height)), 1.0e6);
    cell.height = std::max(1, static_cast<int>(std::lround(cell.em * cellPerEm)));
  }
  // With ascent 0.9, descent 0.3 and height 24: em 20, ascent 18, descent 6, internal leading 4.
  cell.ascent = std::clamp(static_cast<int>(std::lround(cell.em * face.ascent)), 0, cell.height);
  cell.descent = cell.height - cell.ascent;
  cell.internalLeading = std::max(0, cell.height - static_cast<int>(std::lround(cell.em)));
  const double natural = cell.em * face.averageWidth;
  if (width > 0 && natural > 0.0) {
    cell.widthScale = width / natural;
    cell.averageWidth = width;
  } else {
    cell.averageWidth = std::max(1, static_cast<int>(std::lround(natural)));
  }
  cell.maxWidth = std::max(1, static_cast<int>(std::lround(cell.em * face.maxWidth * cell.widthScale)));
  return cell;
}

}  // namespace gdi
