// The socket handle table. A SOCKET is a number from this table, never a
// file descriptor: numbers are handed out once and never again, so after
// closesocket a stale handle fails with WSAENOTSOCK even when the OS has
// given its descriptor to a new file or socket. A call holds a reference to
// the table entry while it runs, so the descriptor is closed only when no
// call on the socket is under way.
#include "winsock_internal.h"
#include "winsock_table.h"
#include "winsock_codes.h"

#include <mutex>
#include <unordered_map>

#include <unistd.h>

namespace win::detail {
namespace {

constexpr SOCKET kFirstHandle = 0x100;
constexpr SOCKET kHandleStep = 4;

struct Table {
  std::mutex mutex;
  std::unordered_map<SOCKET, EntryPtr> sockets;
  SOCKET next = kFirstHandle;
  int startups = 0;
};

// Never destroyed, so that a call still running while the program exits
// finds its table.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

Entry::Entry(int descriptor) : fd(descriptor) {}

Entry::~Entry() {
  if (fd >= 0) ::close(fd);
}

SOCKET Register(int fd) {
  auto entry = std::make_shared<Entry>(fd);
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const SOCKET s = t.next;
  t.next += kHandleStep;
  t.sockets.emplace(s, std::move(entry));
  return s;
}

EntryPtr Lookup(SOCKET s) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.sockets.find(s);
  return it == t.sockets.end() ? nullptr : it->second;
}

EntryPtr Begin(SOCKET s) {
  if (!RequireStartup()) return nullptr;
  EntryPtr e = Lookup(s);
  if (!e) SetError(WSAENOTSOCK);
  return e;
}

EntryPtr Remove(SOCKET s) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.sockets.find(s);
  if (it == t.sockets.end()) return nullptr;
  EntryPtr entry = std::move(it->second);
  t.sockets.erase(it);
  return entry;
}

std::vector<EntryPtr> OpenEntries() {
  std::vector<EntryPtr> entries;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const auto& [handle, entry] : t.sockets) entries.push_back(entry);
  return entries;
}

bool RequireStartup() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.startups > 0) return true;
  SetError(WSANOTINITIALISED);
  return false;
}

void CountStartup() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  ++t.startups;
}

bool UncountStartup(std::vector<EntryPtr>& closing) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.startups == 0) return false;
  if (--t.startups == 0) {
    for (auto& [handle, entry] : t.sockets) closing.push_back(std::move(entry));
    t.sockets.clear();
  }
  return true;
}

int StartupCount() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.startups;
}

}  // namespace win::detail
