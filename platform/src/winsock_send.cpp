// Sends and their gathering (see winsock_send.h). Each write is tried
// without blocking; while the peer takes nothing the send waits for room,
// and gives up with WSAETIMEDOUT when no byte could go for the send
// time-out.
#include "winsock_internal.h"
#include "winsock_send.h"
#include "winsock_codes.h"
#include "winsock_seams.h"
#include "winsock_table.h"
#include "winsock_wait.h"
#include "wnd_blocking.h"

#include <atomic>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace win::detail {
namespace {

// At most this many bytes wait in a socket's gathering.
constexpr std::size_t kGatherBytes = 64 * 1024;

// How many sockets hold gathered bytes: the windows' loop looks at the
// sockets only when some do.
std::atomic<int> g_socketsGathering{0};

// Writes out what the socket has gathered; what fails to go is dropped with
// it (the connection is broken or stuck, and its later calls say so).
bool WriteGathered(Entry& e) {
  if (e.gathering.bytes.empty()) return true;
  const bool ok = SendAll(e, e.gathering.bytes.data(), e.gathering.bytes.size(), 0);
  e.gathering.bytes.clear();
  g_socketsGathering.fetch_sub(1, std::memory_order_relaxed);
  return ok;
}

// Hands every socket's gathered bytes to the system (at once when none holds
// any).
void PushGatheredSends() {
  if (g_socketsGathering.load(std::memory_order_relaxed) == 0) return;
  for (const EntryPtr& e : OpenEntries()) {
    // A socket that another thread is sending on is that thread's to push.
    std::unique_lock<std::mutex> lock(e->gathering.mutex, std::try_to_lock);
    if (lock.owns_lock() && !e->gathering.bytes.empty()) PushLocked(*e);
  }
}

// Before the windows' loop waits for the next message, what the sockets
// gathered goes out, so a burst of sends never waits for a socket call that
// may not come.
std::optional<std::chrono::nanoseconds> SendsBeforeBlocking(wnd::Blocking how) {
  if (how == wnd::Blocking::ForMessages) PushGatheredSends();
  return std::nullopt;
}

}  // namespace

bool SendAll(Entry& e, const char* bytes, std::size_t total, int posixFlags) {
  std::size_t sent = 0;
  // The time-out counts from the first time the peer takes nothing (reading
  // the clock for every write that goes at once would cost more than it).
  bool waiting = false;
  auto deadline = Clock::time_point{};
  while (sent < total) {
    CountSystemSend();
    const ssize_t n = ::send(e.fd, bytes + sent, total - sent, posixFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      waiting = false;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!waiting) {
        waiting = true;
        deadline = DeadlineAfter(kGiveUpSeconds);
      }
      pollfd p{e.fd, POLLOUT, 0};
      const int r = PollInSlices(&p, 1, &deadline);
      if (r < 0 && errno != EINTR) {
        FailFromErrno();
        return false;
      }
      if (r == 0 && Clock::now() >= deadline) {
        e.sendTimedOut = true;
        SetError(WSAETIMEDOUT);
        return false;
      }
      continue;
    }
    if (errno == EPIPE && e.sendShut) {
      SetError(WSAESHUTDOWN);
      return false;
    }
    FailFromErrno();
    return false;
  }
  return true;
}

// The first send of a burst goes at once, so that a lone command is not held
// back; the later ones wait in the gathering until it is full.
bool SendGathering(Entry& e, const char* bytes, std::size_t total, int posixFlags) {
  Gathering& g = e.gathering;
  if (!g.inBurst || posixFlags != 0) {
    g.inBurst = true;
    return WriteGathered(e) && SendAll(e, bytes, total, posixFlags);
  }
  if (total == 0) return true;
  if (g.bytes.size() + total > kGatherBytes) {
    if (!WriteGathered(e)) return false;
    if (total >= kGatherBytes) return SendAll(e, bytes, total, 0);
  }
  if (g.bytes.empty()) {
    g.bytes.reserve(kGatherBytes);
    g_socketsGathering.fetch_add(1, std::memory_order_relaxed);
  }
  g.bytes.insert(g.bytes.end(), bytes, bytes + total);
  return true;
}

// A failure here is not the calling wait's own: it leaves the last error as
// it was, and shows in the socket's later calls.
void PushLocked(Entry& e) {
  e.gathering.inBurst = false;
  const int lastError = LastError();
  WriteGathered(e);
  SetError(lastError);
}

void Push(Entry& e) {
  std::lock_guard<std::mutex> lock(e.gathering.mutex);
  PushLocked(e);
}

void TakePartBeforeBlocking() {
  static const bool registered = wnd::RegisterBeforeBlocking(&SendsBeforeBlocking);
  (void)registered;
}

}  // namespace win::detail
