// Whether this build runs under AddressSanitizer: its allocator holds freed
// memory back and it reserves far more address space than any cap allows,
// so tests of resident memory and of address-space caps skip there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_TEST_ASAN 1
#endif
#endif

namespace pelmora_test {

#if defined(PELMORA_TEST_ASAN)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace pelmora_test
