// The run-time half's seams put back to their start state at once: each
// area resets its own.
#include "platform/rt_test_seams.h"

namespace seam {

void ResetRuntimeSeams() {
  ResetClock();
  ResetLocalOffset();
  FailFileWritesAfter(-1);
  ResetSocketSeams();
  FailGrowthAfter(-1);
  LimitGrowthAtOnce(0);
}

}  // namespace seam
