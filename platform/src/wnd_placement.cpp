#include "wnd_placement.h"

#include <algorithm>

namespace placement {
namespace {

// The start of a span `length` long centred on [start, start + across),
// moved inside [areaStart, areaStart + areaLength).
int Inside(int start, int across, int length, int areaStart, int areaLength) {
  const int centred = start + (across - length) / 2;
  const int last = areaStart + areaLength - length;
  return std::max(areaStart, std::min(centred, last));
}

}  // namespace

Box CentredInside(const Box& over, int width, int height, const Box& area) {
  return Box{Inside(over.x, over.width, width, area.x, area.width),
             Inside(over.y, over.height, height, area.y, area.height), width, height};
}

int CaptionWidth(int captionPixels, int titleLinePixels, int areaWidth) {
  const int wanted = std::max(0, captionPixels) + kTitleBarExtras * std::max(0, titleLinePixels);
  return std::max(0, std::min(wanted, areaWidth));
}

}  // namespace placement
