// The registry of the parts that need the thread before it blocks (see
// wnd_blocking.h). Parts register from any thread and are never removed; a
// call asks them outside the lock, so a part may block or register in turn.
#include "wnd_blocking.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace wnd {
namespace {

struct Parts {
  std::mutex mutex;
  std::array<BeforeBlocking, kMostBlockingParts> list{};
  int count = 0;
};

// Never destroyed, so that a socket call still running while the program
// exits finds its parts.
Parts& TheParts() {
  static Parts* parts = new Parts;
  return *parts;
}

}  // namespace

bool RegisterBeforeBlocking(BeforeBlocking part) {
  if (part == nullptr) return false;
  Parts& parts = TheParts();
  std::lock_guard<std::mutex> lock(parts.mutex);
  const auto registered = parts.list.begin() + parts.count;
  if (std::find(parts.list.begin(), registered, part) != registered) return true;
  if (parts.count == kMostBlockingParts) return false;
  parts.list[static_cast<std::size_t>(parts.count++)] = part;
  return true;
}

std::optional<std::chrono::nanoseconds> AboutToBlock(Blocking how) {
  std::array<BeforeBlocking, kMostBlockingParts> list{};
  int count = 0;
  {
    Parts& parts = TheParts();
    std::lock_guard<std::mutex> lock(parts.mutex);
    list = parts.list;
    count = parts.count;
  }
  std::optional<std::chrono::nanoseconds> soonest;
  for (int i = 0; i < count; ++i) {
    const std::optional<std::chrono::nanoseconds> due = list[static_cast<std::size_t>(i)](how);
    if (due && (!soonest || *due < *soonest)) soonest = due;
  }
  return soonest;
}

}  // namespace wnd
