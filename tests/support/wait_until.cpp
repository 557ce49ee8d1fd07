#include "wait_until.h"

#include <platform/test_seams.h>

#include <thread>
#include <vector>

namespace pelmora_test {

namespace {

// The pause between two checks: short against any wait of a test, long
// enough that the waiting thread leaves the machine to the others.
constexpr auto kCheckInterval = std::chrono::milliseconds(2);

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               const std::function<void()>& between) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (between) between();
    std::this_thread::sleep_for(kCheckInterval);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return WaitUntil(condition, limit, [] { seam::ProcessPending(); });
}

bool WaitForBytes(win::SOCKET socket, int count, std::chrono::milliseconds limit) {
  std::vector<char> peeked(static_cast<std::size_t>(count));
  return WaitUntil([&] { return win::recv(socket, peeked.data(), count, win::MSG_PEEK) >= count; }, limit);
}

}  // namespace pelmora_test
