#include <platform/rt_test_seams.h>
#include <platform/try_grow.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace {

// Guarded growths still allowed before one fails; negative: none fails.
std::atomic<long long> g_growthsBeforeFailure{-1};

// The most bytes one guarded growth may take (the test seam); 0: no limit.
std::atomic<std::size_t> g_largestGrowth{0};

// Growths and their bytes since the figures were last read. The first
// growth of a run reads them.
std::atomic<unsigned> g_growthsSinceCheck{win::kGrowthsPerMemoryCheck};
std::atomic<std::size_t> g_bytesSinceCheck{0};

// The soft limit of `resource` in bytes; 0 when there is none.
std::size_t LimitOf(int resource) noexcept {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
}

bool SeamRefuses() noexcept {
  long long left = g_growthsBeforeFailure.load();
  while (left >= 0) {
    // The failing growth disarms the seam: later growths succeed again.
    const long long next = left == 0 ? -1 : left - 1;
    if (g_growthsBeforeFailure.compare_exchange_weak(left, next)) return left == 0;
  }
  return false;
}

// Fits a (sum of a) figure into the budget's arithmetic without wrapping.
std::size_t Plus(std::size_t a, std::size_t b) noexcept { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// The whole address space and the data part of it, from the kernel's page
// counts of this process ("size resident shared text lib data dirty").
void ReadMappings(win::MemoryFigures& figures) noexcept {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::array<char, 128> text{};
  const ssize_t got = ::read(fd, text.data(), text.size() - 1);
  ::close(fd);
  if (got <= 0) return;
  std::array<unsigned long long, 6> pages{};
  const char* at = text.data();
  for (unsigned long long& field : pages) {
    char* end = nullptr;
    field = std::strtoull(at, &end, 10);
    if (end == at) return;
    at = end;
  }
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
  figures.addressSpace = static_cast<std::size_t>(pages[0]) * page;
  figures.dataInUse = static_cast<std::size_t>(pages[5]) * page;
}

// Reads the figures when enough growth has gathered since the last reading;
// true when a reading says the growth would pass the budget.
bool BudgetRefuses(std::size_t bytes) noexcept {
  const unsigned growths = g_growthsSinceCheck.fetch_add(1) + 1;
  const std::size_t gathered = g_bytesSinceCheck.fetch_add(bytes) + bytes;
  if (growths < win::kGrowthsPerMemoryCheck && gathered < win::kGrowthBytesPerMemoryCheck) return false;
  g_growthsSinceCheck.store(0);
  g_bytesSinceCheck.store(0);
  // What has gathered since the last reading and is not yet in the figures
  // is at most the bytes of this growth: the others are allocated already.
  return !win::BudgetAllows(win::ReadMemoryFigures(), bytes);
}

}  // namespace

namespace win {

bool BudgetAllows(const MemoryFigures& figures, std::size_t bytes) noexcept {
  if (Plus(figures.heapInUse, bytes) > kGrowthHeapBudget) return false;
  const auto keepsReserve = [bytes](std::size_t inUse, std::size_t limit) {
    return limit == 0 || Plus(Plus(inUse, bytes), kWindowSystemReserve) <= limit;
  };
  return keepsReserve(figures.addressSpace, figures.addressLimit) &&
         keepsReserve(figures.dataInUse, figures.dataLimit);
}

MemoryFigures ReadMemoryFigures() noexcept {
  MemoryFigures figures;
  const struct mallinfo2 heap = ::mallinfo2();
  figures.heapInUse = Plus(heap.uordblks, heap.hblkhd);
  figures.addressLimit = LimitOf(RLIMIT_AS);
  figures.dataLimit = LimitOf(RLIMIT_DATA);
  if (figures.addressLimit != 0 || figures.dataLimit != 0) ReadMappings(figures);
  return figures;
}

bool ShareOneHeapUnderCap() noexcept {
  // Every thread's heap of its own would reserve 64 MiB of the capped
  // address space (the window system starts threads to paint), leaving no
  // room for their stacks. The caps the run starts with decide, once.
  static const bool shared =
      (LimitOf(RLIMIT_AS) != 0 || LimitOf(RLIMIT_DATA) != 0) && ::mallopt(M_ARENA_MAX, 1) != 0;
  return shared;
}

bool GrowthIsRefused(std::size_t bytes) noexcept {
  if (SeamRefuses()) return true;
  const std::size_t largest = g_largestGrowth.load();
  if (largest != 0 && bytes > largest) return true;
  return BudgetRefuses(bytes);
}

}  // namespace win

namespace seam {

void FailGrowthAfter(long long growths) { g_growthsBeforeFailure.store(growths < 0 ? -1 : growths); }

bool GrowthFailurePending() { return g_growthsBeforeFailure.load() >= 0; }

void LimitGrowthAtOnce(std::size_t bytes) { g_largestGrowth.store(bytes); }

}  // namespace seam
