// Waiting in tests for something another thread, another process or the
// event loop brings about: the wait checks the condition itself, so it ends
// as soon as the condition holds and never bets on a pause being long enough.
#pragma once

#include <chrono>
#include <functional>

#include <platform/winsock.h>

namespace pelmora_test {

// Far beyond what the awaited thing takes even on a loaded machine under the
// sanitizers; reached only when it never comes, and then the test fails.
inline constexpr std::chrono::milliseconds kGenerousWait{10'000};

// Checks `condition` until it holds or `limit` has passed, running `between`
// (if given) after every check that fails. True when the condition held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kGenerousWait,
               const std::function<void()>& between = {});

// The same, dispatching the thread's queue (seam::ProcessPending: posted
// messages, Qt's timers and events) between the checks.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kGenerousWait);

// Until at least `count` bytes wait to be read on the socket (looked at with
// MSG_PEEK: none is taken), so that the next receive finds them all. Call it
// once the socket is readable.
bool WaitForBytes(win::SOCKET socket, int count, std::chrono::milliseconds limit = kGenerousWait);

}  // namespace pelmora_test
