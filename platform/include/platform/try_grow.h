// Growing a container that outside input fills (list items, records read
// from a file) without letting a failed allocation end the program: the
// growth either happens or is reported as failed, and the caller takes its
// failure path.
//
// Memory runs out long before an allocation fails: the window system's own
// allocations (painting, window icons) fail without a way back, so guarded
// growth stops while room is left for them. It is refused when
//   - the heap in use would pass kGrowthHeapBudget, or
//   - the address space is capped (ulimit -v, ulimit -d) and less than
//     kWindowSystemReserve of it would stay free below the cap.
// The figures are read every kGrowthsPerMemoryCheck growths or
// kGrowthBytesPerMemoryCheck bytes of them, whichever comes first, so a
// million small growths cost about a thousand readings.
#pragma once

#include <cstddef>
#include <new>

namespace win {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;
inline constexpr std::size_t kGrowthHeapBudget = std::size_t{1024} * kMiB;
inline constexpr std::size_t kWindowSystemReserve = 128 * kMiB;
inline constexpr unsigned kGrowthsPerMemoryCheck = 1024;
inline constexpr std::size_t kGrowthBytesPerMemoryCheck = kMiB;

// The process's memory as the growth budget sees it. A limit of 0 is none.
struct MemoryFigures {
  std::size_t heapInUse = 0;
  std::size_t addressSpace = 0;  // mapped, as the address-space cap counts it
  std::size_t addressLimit = 0;
  std::size_t dataInUse = 0;  // private writable mappings, as the data cap counts them
  std::size_t dataLimit = 0;
};

// Whether a growth of `bytes` more keeps the process within the budget.
bool BudgetAllows(const MemoryFigures& figures, std::size_t bytes) noexcept;

// The figures of this process now.
MemoryFigures ReadMemoryFigures() noexcept;

// Under a cap on the address space or the data size, the threads of the
// process share one heap, so that the room the budget keeps below the cap
// is not taken by the heaps of the window system's threads. A process-wide
// setting: called once at start-up, before any thread starts; the first call
// decides, by the caps then, and later calls change nothing. True when the
// threads share one heap.
bool ShareOneHeapUnderCap() noexcept;

// Whether the next guarded growth, of about `bytes`, is to fail as if memory
// were exhausted: by the budget, or by the test seam seam::FailGrowthAfter.
// Counts the growth.
bool GrowthIsRefused(std::size_t bytes) noexcept;

// Runs `grow`, which adds about `bytes` (the text or record it stores) to a
// container; false, with the container as it was before, when memory for it
// cannot be had or the budget is reached.
template <class Grow>
bool TryGrow(std::size_t bytes, Grow&& grow) noexcept {
  try {
    if (GrowthIsRefused(bytes)) throw std::bad_alloc();
    grow();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace win
