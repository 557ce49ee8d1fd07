#include <platform/rt_test_seams.h>
#include <platform/try_grow.h>

#include <atomic>

namespace {

// Guarded growths still allowed before one fails; negative: none fails.
std::atomic<long long> g_growthsBeforeFailure{-1};

}  // namespace

namespace win {

bool GrowthIsRefused() noexcept {
  long long left = g_growthsBeforeFailure.load();
  while (left >= 0) {
    // The failing growth disarms the seam: later growths succeed again.
    const long long next = left == 0 ? -1 : left - 1;
    if (g_growthsBeforeFailure.compare_exchange_weak(left, next)) return left == 0;
  }
  return false;
}

}  // namespace win

namespace seam {

void FailGrowthAfter(long long growths) { g_growthsBeforeFailure.store(growths < 0 ? -1 : growths); }

}  // namespace seam
