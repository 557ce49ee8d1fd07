#include "support/heap_in_use.h"

#include "support/sanitizer_build.h"

#if defined(PELMORA_TEST_ASAN)
// The sanitizer's run-time library gives this; GCC installs no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace pelmora_test {

std::size_t HeapBytesInUse() {
#if defined(PELMORA_TEST_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // blocks in the arenas, and blocks mapped on their own
#endif
}

}  // namespace pelmora_test
