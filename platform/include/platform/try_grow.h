// Growing a container that outside input fills (list items, records read
// from a file) without letting a failed allocation end the program: the
// growth either happens or is reported as failed, and the caller takes its
// failure path.
#pragma once

#include <new>

namespace win {

// Whether the next guarded growth is to fail as if memory were exhausted
// (the test seam seam::FailGrowthAfter); counts the growth.
bool GrowthIsRefused() noexcept;

// Runs `grow`, which adds to a container; false, with the container as it
// was before, when memory for it cannot be had.
template <class Grow>
bool TryGrow(Grow&& grow) noexcept {
  try {
    if (GrowthIsRefused()) throw std::bad_alloc();
    grow();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace win
