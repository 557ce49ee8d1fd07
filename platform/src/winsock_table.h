// The socket handle table and its entries, and the count of start-ups.
#pragma once

#include "winsock_internal.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace win::detail {

// The sends of a burst on a socket that sends without delay, until they go
// to the system together (winsock_send.h).
struct Gathering {
  std::mutex mutex;
  bool inBurst = false;     // under mutex
  std::vector<char> bytes;  // under mutex
};

// What a socket handle stands for: the system's descriptor, closed when the
// last call that holds the entry lets it go.
struct Entry {
  explicit Entry(int descriptor);
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  int fd;
  std::atomic<bool> sendShut{false};
  std::atomic<bool> receiveShut{false};
  // A send that timed out has left the connection in an unknown state, so
  // every later send on it fails at once with the same code.
  std::atomic<bool> sendTimedOut{false};
  std::atomic<bool> noDelay{false};
  Gathering gathering;
};
using EntryPtr = std::shared_ptr<Entry>;

// A new handle, never handed out before, for a descriptor.
SOCKET Register(int fd);
// The entry of a handle; null for one not (or no longer) in the table.
EntryPtr Lookup(SOCKET s);
// The entry of a socket handle for one call, or null with the last error set.
EntryPtr Begin(SOCKET s);
// Takes a handle out of the table; null (nothing changed) for an unknown one.
EntryPtr Remove(SOCKET s);
// The entries of every socket in the table now.
std::vector<EntryPtr> OpenEntries();

// False, with WSANOTINITIALISED as the last error, before any WSAStartup.
bool RequireStartup();
void CountStartup();
// Undoes one start-up: false when none is left. The last one empties the
// table into `closing`.
bool UncountStartup(std::vector<EntryPtr>& closing);
// Start-ups not yet undone.
int StartupCount();

}  // namespace win::detail
