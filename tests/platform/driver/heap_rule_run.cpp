// A process that sets the layer's heap rule first thing, as the program's
// start does, then starts a thread that allocates, and prints what each of
// two calls of the rule gave and how many heaps the C library keeps then.
// The cap of the argument is set before the first call, as a shell's ulimit
// would give it: "address" (ulimit -v), "data" (ulimit -d) or "none"; with
// "cap-later" the address-space cap comes only between the two calls.
//
//   heap_rule_run none|address|data|cap-later
// prints
//   first 0|1
//   second 0|1
//   heaps N
#include <platform/try_grow.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Far above what this small process maps: a cap that changes nothing but
// the rule.
constexpr rlim_t kCap = rlim_t{4} << 30;

bool Cap(int resource) {
  const rlimit cap{kCap, kCap};
  return setrlimit(resource, &cap) == 0;
}

// The heaps (arenas) the C library has made so far, from its own report.
int Heaps() {
  char* report = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&report, &size);
  if (out == nullptr) return -1;
  const bool written = malloc_info(0, out) == 0;
  std::fclose(out);
  int heaps = 0;
  for (const char* at = report; written && (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++heaps;
  std::free(report);
  return written ? heaps : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "none";
  if (mode == "address" && !Cap(RLIMIT_AS)) return 2;
  if (mode == "data" && !Cap(RLIMIT_DATA)) return 2;
  const bool first = win::ShareOneHeapUnderCap();
  if (mode == "cap-later" && !Cap(RLIMIT_AS)) return 2;
  const bool second = win::ShareOneHeapUnderCap();
  // A thread's first allocation takes a heap of its own unless they share.
  std::thread([] {
    void* block = std::malloc(64);
    static_cast<volatile char*>(block)[0] = 1;
    std::free(block);
  }).join();
  std::printf("first %d\nsecond %d\nheaps %d\n", first ? 1 : 0, second ? 1 : 0, Heaps());
  return 0;
}
