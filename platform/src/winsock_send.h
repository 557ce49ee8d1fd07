// Sends: every byte of a send handed to the system, waiting for room up to
// the send time-out, and the gathering of a burst of sends on a socket that
// sends without delay.
#pragma once

#include <cstddef>

namespace win::detail {

struct Entry;

// A socket that sends without delay gathers the sends of a burst (the sends
// after the first one, until the program waits on the socket, ends it or
// waits for its windows' next message) in its entry's gathering and hands
// them to the system in large writes: one system call per 512-byte send
// costs more than its bytes. A send that finds the gathering full writes it
// out, and reports the failure should that write fail.

// Hands all of `total` bytes to the system; false with the last error set
// (WSAETIMEDOUT when no byte could go for the send time-out).
bool SendAll(Entry& e, const char* bytes, std::size_t total, int posixFlags);
// A send on a socket that sends without delay, under its gathering's lock.
bool SendGathering(Entry& e, const char* bytes, std::size_t total, int posixFlags);
// Ends a burst of sends under the gathering's lock: what it gathered goes to
// the system now, leaving the last error as it was.
void PushLocked(Entry& e);
// The same, taking the gathering's lock.
void Push(Entry& e);
// Has the gathered sends written out before the windows' loop waits (once;
// later calls change nothing).
void TakePartBeforeBlocking();

}  // namespace win::detail
