// The socket calls' waits on the system: their deadlines, scaled by the
// socket-wait test seam, and polls that stop when a part of the layer needs
// the thread (wnd_blocking.h), so the windows' thread paints what waits
// while a socket call of its own waits.
#pragma once

#include <chrono>
#include <cstddef>

struct pollfd;

namespace win::detail {

// A send that cannot hand on a single byte for this long gives up, and so
// does a connection that is not made in this time, as the reply waits do.
constexpr int kGiveUpSeconds = 80;

using Clock = std::chrono::steady_clock;

// The moment a wait of `seconds` (scaled by the seam) that starts now ends.
Clock::time_point DeadlineAfter(double seconds);

// ppoll until the deadline (none: for ever), letting the parts that need
// the thread do what is due while the wait goes on. ppoll's result.
int PollInSlices(pollfd* fds, std::size_t count, const Clock::time_point* deadline);

}  // namespace win::detail
