// The memory budget of guarded growth: a growth is refused while the heap
// would pass its ceiling or, under an address-space or data cap, while
// less than the window system's reserve would stay free below the cap;
// and under such a cap the threads share one heap.
#include "support/sanitizer_build.h"
#include "support/row_name.h"

#include <platform/try_grow.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>

namespace {

using win::kGrowthHeapBudget;
using win::kMiB;
using win::kWindowSystemReserve;
using win::MemoryFigures;

constexpr std::size_t kCap = 400 * kMiB;

struct BudgetCase {
  const char* name;
  MemoryFigures figures;
  std::size_t bytes;
  bool allowed;
};

class BudgetTest : public testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetTest, AllowsAGrowthOnlyWithinTheBudget) {
  const BudgetCase& c = GetParam();
  EXPECT_EQ(win::BudgetAllows(c.figures, c.bytes), c.allowed);
}

MemoryFigures Heap(std::size_t inUse) { return {inUse, 0, 0, 0, 0}; }
MemoryFigures AddressSpace(std::size_t inUse, std::size_t limit) { return {kMiB, inUse, limit, 0, 0}; }
MemoryFigures Data(std::size_t inUse, std::size_t limit) { return {kMiB, 0, 0, inUse, limit}; }

INSTANTIATE_TEST_SUITE_P(
    Figures, BudgetTest,
    testing::Values(
        BudgetCase{"SmallHeapNoCap", Heap(10 * kMiB), 300, true},
        BudgetCase{"HeapReachesItsCeiling", Heap(kGrowthHeapBudget - 300), 300, true},
        BudgetCase{"HeapPassesItsCeiling", Heap(kGrowthHeapBudget - 299), 300, false},
        BudgetCase{"OneLargeGrowthPastTheCeiling", Heap(10 * kMiB), kGrowthHeapBudget, false},
        BudgetCase{"AddressSpaceKeepsTheReserve", AddressSpace(kCap - kWindowSystemReserve - 300, kCap), 300,
                   true},
        BudgetCase{"AddressSpaceWouldEatIntoTheReserve",
                   AddressSpace(kCap - kWindowSystemReserve - 299, kCap), 300, false},
        BudgetCase{"AddressSpaceOverItsCap", AddressSpace(kCap + kMiB, kCap), 0, false},
        BudgetCase{"CapSmallerThanTheReserve", AddressSpace(0, kWindowSystemReserve / 2), 1, false},
        BudgetCase{"DataKeepsTheReserve", Data(kCap - kWindowSystemReserve, kCap), 0, true},
        BudgetCase{"DataWouldEatIntoTheReserve", Data(kCap - kWindowSystemReserve, kCap), 1, false},
        BudgetCase{"HugeFiguresDoNotWrap", AddressSpace(SIZE_MAX - 10, kCap), 100, false},
        BudgetCase{"HugeGrowthDoesNotWrap", Heap(10 * kMiB), SIZE_MAX, false}),
    RowName());

TEST(MemoryFiguresTest, GivesTheCapsAsTheKernelHasThem) {
  rlimit address{};
  rlimit data{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &address), 0);
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  const MemoryFigures figures = win::ReadMemoryFigures();
  EXPECT_EQ(figures.addressLimit, address.rlim_cur == RLIM_INFINITY ? 0 : address.rlim_cur);
  EXPECT_EQ(figures.dataLimit, data.rlim_cur == RLIM_INFINITY ? 0 : data.rlim_cur);
}

// In a child process under an address-space cap a little above what it
// uses now: guarded growths of 1 KiB texts go on until the budget stops
// them, never until an allocation fails, and what is left below the cap is
// still room for a window's worth of memory.
TEST(GrowthBudgetTest, StopsGrowthUnderACapWhileTheReserveIsStillFree) {
  if (pelmora_test::kUnderAddressSanitizer) {
    GTEST_SKIP() << "the sanitizer reserves far more address space than a cap allows";
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The figures read the address space in use only under a cap: first
    // one far above it, then the one of the test.
    rlimit cap{rlim_t{1} << 40, rlim_t{1} << 40};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(10);
    const MemoryFigures start = win::ReadMemoryFigures();
    if (start.addressSpace == 0) _exit(11);
    const std::size_t room = kWindowSystemReserve + 64 * kMiB;
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(start.addressSpace + room);
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(12);

    std::deque<std::string> texts;
    const std::string text(1024, 'x');
    std::size_t grown = 0;
    while (win::TryGrow(text.size(), [&] { texts.push_back(text); })) {
      if (++grown > (room / text.size())) _exit(13);  // more than the cap could ever hold
    }
    if (grown < (32 * kMiB) / text.size()) _exit(14);  // stopped long before the budget
    // Stopped by the budget: a window's worth of memory is still there.
    void* window = std::malloc(kWindowSystemReserve / 2);
    if (window == nullptr) _exit(15);
    static_cast<volatile char*>(window)[0] = 1;
    std::free(window);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ------------------------------------------------------------ the heap rule

// What the heap-rule process printed: each call's answer and the heaps
// after a thread allocated; -1 for a line that is missing.
struct HeapRuleRun {
  int first = -1;
  int second = -1;
  int heaps = -1;
  std::string output;
};

HeapRuleRun RunHeapRule(const std::string& mode) {
  HeapRuleRun run;
  const std::string command = "'" PELMORA_HEAP_RULE_RUN "' " + mode;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  if (pclose(pipe) != 0) return run;
  std::istringstream lines(run.output);
  std::string name;
  int value = 0;
  while (lines >> name >> value) {
    if (name == "first") run.first = value;
    if (name == "second") run.second = value;
    if (name == "heaps") run.heaps = value;
  }
  return run;
}

struct HeapRuleCase {
  const char* name;
  const char* mode;  // the cap the process starts with (see heap_rule_run.cpp)
  bool shared;
};

class HeapRuleOnceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (pelmora_test::kUnderAddressSanitizer) {
      GTEST_SKIP() << "the sanitizer's allocator keeps no heaps of the C library's";
    }
  }
};

class HeapRuleTest : public HeapRuleOnceTest, public testing::WithParamInterface<HeapRuleCase> {};

// A process that starts under a cap on its address space or its data has
// its threads share the one heap; without a cap a thread takes a heap of
// its own. A second call gives the same answer.
TEST_P(HeapRuleTest, ThreadsShareOneHeapOnlyUnderACap) {
  const HeapRuleCase& c = GetParam();
  const HeapRuleRun run = RunHeapRule(c.mode);
  EXPECT_EQ(run.first, c.shared ? 1 : 0) << run.output;
  EXPECT_EQ(run.second, run.first) << run.output;
  if (c.shared) {
    EXPECT_EQ(run.heaps, 1) << run.output;
  } else {
    EXPECT_GT(run.heaps, 1) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Caps, HeapRuleTest,
                         testing::Values(HeapRuleCase{"NoCap", "none", false},
                                         HeapRuleCase{"AddressSpaceCap", "address", true},
                                         HeapRuleCase{"DataCap", "data", true}),
                         RowName());

// The caps at start-up decide: a cap set after the first call (too late for
// threads already started) changes nothing.
TEST_F(HeapRuleOnceTest, TheFirstCallDecides) {
  const HeapRuleRun run = RunHeapRule("cap-later");
  EXPECT_EQ(run.first, 0) << run.output;
  EXPECT_EQ(run.second, 0) << run.output;
  EXPECT_GT(run.heaps, 1) << run.output;
}

}  // namespace
