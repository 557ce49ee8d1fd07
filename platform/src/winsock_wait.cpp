// The socket calls' waits on the system (see winsock_wait.h).
#include "winsock_wait.h"
#include "winsock_seams.h"
#include "wnd_blocking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <poll.h>

namespace win::detail {
namespace {

// A span of time as ppoll takes it.
timespec AsTimespec(Clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(ns / 1000000000);
  wait.tv_nsec = static_cast<long>(ns % 1000000000);
  return wait;
}

}  // namespace

Clock::time_point DeadlineAfter(double seconds) {
  const double micros = seconds * 1e6 * WaitScale();
  return Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(micros)));
}

int PollInSlices(pollfd* fds, std::size_t count, const Clock::time_point* deadline) {
  for (;;) {
    // On the windows' thread a repaint held back for the display frame is
    // painted when the frame ends, so the window shows what came before.
    const std::optional<std::chrono::nanoseconds> due = wnd::AboutToBlock(wnd::Blocking::InSlices);
    Clock::duration left = Clock::duration::max();
    if (deadline != nullptr) left = std::max(Clock::duration::zero(), *deadline - Clock::now());
    const bool sliced = due && *due < left;
    if (sliced) left = std::max(std::chrono::nanoseconds::zero(), *due);
    const bool bounded = deadline != nullptr || sliced;
    const timespec wait = AsTimespec(left);
    const int r = ::ppoll(fds, static_cast<nfds_t>(count), bounded ? &wait : nullptr, nullptr);
    if (r != 0 || !sliced) return r;
  }
}

}  // namespace win::detail
