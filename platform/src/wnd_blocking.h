// Before this thread blocks: the one interchange between the parts of the
// layer that block a thread (the windows' loop waiting for its next message,
// the socket calls waiting on the system) or hand it to the program's pump,
// and the parts that need the thread before it does (the frame pacer's
// held-back repaint, the sockets' gathered sends, the loop's deferred
// deletes). A part that needs the thread registers
// what it does here; a part about to block asks for it here. So the sockets
// and the windows each know this interchange, and never each other.
//
// Owned by the message queue. No Qt here: the socket calls use it.
#pragma once

#include <chrono>
#include <optional>

namespace wnd {

// How the thread is about to block.
enum class Blocking {
  // The windows' loop waits for its next message; Qt's own timers and
  // events end the wait, so a part with a Qt timer of its own owes nothing.
  ForMessages,
  // A socket call waits on the system, and interrupts its wait at the time
  // the parts ask for, to let them do what is due then.
  InSlices,
  // A wait that may last seconds begins and is not interrupted for a part:
  // what would wait for its moment is done now.
  Long,
  // No wait at all: the program drains the queue of its windows and goes
  // on. A part does what is due by now, and nothing that waits for its
  // moment or for the thread to block.
  Pumping,
};

// A registered part: does what it owes before the thread blocks that way,
// and tells how long from now it needs the thread again (nullopt: not during
// this wait; zero or less: at once).
using BeforeBlocking = std::optional<std::chrono::nanoseconds> (*)(Blocking how);

// At most this many parts register (each of the layer's areas once, and
// room for a test's).
inline constexpr int kMostBlockingParts = 8;

// Registers a part; registering it again changes nothing. False when the
// part could not be registered (kMostBlockingParts others are).
bool RegisterBeforeBlocking(BeforeBlocking part);

// Called, on its own thread, by a part about to block: every registered part
// does what it owes, in the order they registered. The soonest time any of
// them needs the thread again (nullopt: none does).
std::optional<std::chrono::nanoseconds> AboutToBlock(Blocking how);

}  // namespace wnd
