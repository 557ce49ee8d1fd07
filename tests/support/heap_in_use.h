// The bytes the program's heap holds for it at this moment: what a test
// compares before and after making something to learn what that costs.
#pragma once

#include <cstddef>

namespace pelmora_test {

// The bytes of all blocks in use. The plain build counts what the C
// library's allocator gives out (each block with its bookkeeping and
// rounding); under AddressSanitizer, whose allocator replaces it, the bytes
// asked for.
std::size_t HeapBytesInUse();

}  // namespace pelmora_test
