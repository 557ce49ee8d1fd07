// The interchange before a thread blocks: every registered part is asked in
// the order it registered, the soonest time wins, and a socket wait that a
// part needs the thread during stops for it while the wait goes on.
#include "platform/src/wnd_blocking.h"

#include "platform/message_queue.h"
#include "platform/winsock.h"
#include "rt_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Two parts of the test's own; they do and ask nothing unless armed, so the
// layer's other waits in this program never see them.
std::atomic<bool> g_armed{false};
std::mutex g_callsMutex;
std::vector<std::pair<char, wnd::Blocking>> g_calls;
std::atomic<int> g_slicedCalls{0};

void Record(char part, wnd::Blocking how) {
  std::lock_guard<std::mutex> lock(g_callsMutex);
  g_calls.emplace_back(part, how);
}

std::optional<std::chrono::nanoseconds> SlowPart(wnd::Blocking how) {
  if (!g_armed) return std::nullopt;
  Record('S', how);
  if (how == wnd::Blocking::ForMessages) return std::nullopt;
  return std::chrono::nanoseconds(30ms);
}

std::optional<std::chrono::nanoseconds> QuickPart(wnd::Blocking how) {
  if (!g_armed) return std::nullopt;
  Record('Q', how);
  if (how != wnd::Blocking::InSlices) return std::nullopt;
  g_slicedCalls.fetch_add(1);
  return std::chrono::nanoseconds(5ms);
}

class BlockingTest : public rt_test::WinsockStartedTest {
 protected:
  void SetUp() override {
    WinsockStartedTest::SetUp();
    ASSERT_TRUE(wnd::RegisterBeforeBlocking(&SlowPart));
    ASSERT_TRUE(wnd::RegisterBeforeBlocking(&QuickPart));
    ASSERT_TRUE(wnd::RegisterBeforeBlocking(&SlowPart));  // once is enough
    g_calls.clear();
    g_slicedCalls = 0;
    g_armed = true;
  }
  void TearDown() override {
    g_armed = false;
    WinsockStartedTest::TearDown();
  }
};

TEST_F(BlockingTest, EveryPartIsAskedInTurnAndTheSoonestTimeWins) {
  const struct {
    const char* name;
    wnd::Blocking how;
    std::optional<std::chrono::nanoseconds> soonest;
  } rows[] = {{"in slices", wnd::Blocking::InSlices, std::chrono::nanoseconds(5ms)},
              {"long", wnd::Blocking::Long, std::chrono::nanoseconds(30ms)},
              {"for messages", wnd::Blocking::ForMessages, std::nullopt},
              {"pumping", wnd::Blocking::Pumping, std::chrono::nanoseconds(30ms)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    g_calls.clear();
    EXPECT_EQ(wnd::AboutToBlock(row.how), row.soonest);
    const std::vector<std::pair<char, wnd::Blocking>> expected = {{'S', row.how}, {'Q', row.how}};
    EXPECT_EQ(g_calls, expected);
  }
}

// The program's pump does not wait, yet asks every part for what is due by
// now (the frame pacer paints there when its frame is over).
TEST_F(BlockingTest, APumpAsksEveryPartForWhatIsDueNow) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  g_calls.clear();
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  const std::vector<std::pair<char, wnd::Blocking>> expected = {{'S', wnd::Blocking::Pumping},
                                                                {'Q', wnd::Blocking::Pumping}};
  EXPECT_EQ(g_calls, expected);
}

// A select that waits 200 ms on a silent socket asks the parts again each
// time the quick part's 5 ms are up, and still ends at its own time-out.
TEST_F(BlockingTest, ASocketWaitStopsWheneverAPartNeedsTheThread) {
  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(s, win::INVALID_SOCKET);
  win::sockaddr_in a{};
  a.sin_family = win::AF_INET;
  ASSERT_EQ(win::inet_pton(win::AF_INET, "127.0.0.1", &a.sin_addr), 1);
  ASSERT_EQ(win::bind(s, reinterpret_cast<const win::sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(win::listen(s, 1), 0);  // nobody connects: never readable

  seam::SetSocketWaitScale(0.2);  // 1 s becomes 200 ms
  win::fd_set readable;
  win::fd_zero(&readable);
  win::fd_add(s, &readable);
  const win::timeval timeout{1, 0};
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(win::select(0, &readable, nullptr, nullptr, &timeout), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 190ms);
  // 200 ms in slices of 5 ms: the parts were asked again and again (however
  // late a loaded machine wakes the wait).
  EXPECT_GE(g_slicedCalls.load(), 3);
  win::closesocket(s);
}

}  // namespace
