// Winsock start-up, socket handles and the socket calls on POSIX sockets.
//
// A SOCKET is a number from a table, never a file descriptor: numbers are
// handed out once and never again, so after closesocket a stale handle fails
// with WSAENOTSOCK even when the OS has given its descriptor to a new file or
// socket. A call holds a reference to the table entry while it runs, so the
// descriptor is closed only when no call on the socket is under way.
#include "winsock_internal.h"
#include "winsock_gather.h"
#include "frame_pacing.h"
#include "platform/rt_test_seams.h"
#include "platform/crt.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace win {
namespace detail {
namespace {

constexpr SOCKET kFirstHandle = 0x100;
constexpr SOCKET kHandleStep = 4;
constexpr WORD kHighestVersion = 0x0202;  // 2.2

thread_local int t_lastError = 0;

struct Entry {
  explicit Entry(int descriptor) : fd(descriptor) {}
  ~Entry() {
    if (fd >= 0) ::close(fd);
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  int fd;
  std::atomic<bool> sendShut{false};
  std::atomic<bool> receiveShut{false};
  // A send that timed out has left the connection in an unknown state, so
  // every later send on it fails at once with the same code.
  std::atomic<bool> sendTimedOut{false};
  std::atomic<bool> noDelay{false};
  // A socket that sends without delay gathers the sends of a burst (the
  // sends after the first one, until the program waits on the socket, ends
  // it or waits for its windows' next message) here and hands them to the
  // system in large writes: one system call per 512-byte send costs more
  // than its bytes. A send that finds the gathering full writes it out, and
  // reports the failure should that write fail. Under gatherMutex.
  std::mutex gatherMutex;
  bool inBurst = false;
  std::vector<char> gathered;
};
using EntryPtr = std::shared_ptr<Entry>;

// At most this many bytes wait in a socket's gathering.
constexpr std::size_t kGatherBytes = 64 * 1024;

// How many sockets hold gathered bytes: the windows' loop looks at the
// sockets only when some do.
std::atomic<int> g_socketsGathering{0};

// How many writes the sends have handed to the system (the test seam).
std::atomic<std::int64_t> g_systemSends{0};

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

std::atomic<int> g_failNextStartup{0};
std::atomic<double> g_waitScale{1.0};

// A send that cannot hand on a single byte for this long gives up, as the
// reply waits do (the socket-wait seam scales it in tests).
constexpr int kSendTimeoutSeconds = 80;

using Clock = std::chrono::steady_clock;

// The moment a wait of `seconds` (scaled by the seam) started now ends.
Clock::time_point DeadlineAfter(double seconds) {
  const double micros = seconds * 1e6 * g_waitScale.load();
  return Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(micros)));
}

// A span of time as ppoll takes it.
timespec AsTimespec(Clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(ns / 1000000000);
  wait.tv_nsec = static_cast<long>(ns % 1000000000);
  return wait;
}

// ppoll until the deadline (none: for ever). On the windows' thread a repaint
// held back for the display frame is painted when the frame ends while the
// wait goes on, so the window shows what came before the wait.
int PollPainting(pollfd* fds, nfds_t count, const Clock::time_point* deadline) {
  for (;;) {
    std::optional<std::chrono::nanoseconds> due = wnd::TimeUntilPaintDue();
    if (due && due->count() <= 0) {
      wnd::PaintWhatWaits();
      due = wnd::TimeUntilPaintDue();  // a paint may have asked for another
    }
    Clock::duration left = Clock::duration::max();
    if (deadline != nullptr) left = std::max(Clock::duration::zero(), *deadline - Clock::now());
    const bool sliced = due && *due < left;
    if (sliced) left = std::max(std::chrono::nanoseconds::zero(), *due);
    const bool bounded = deadline != nullptr || sliced;
    const timespec wait = AsTimespec(left);
    const int r = ::ppoll(fds, count, bounded ? &wait : nullptr, nullptr);
    if (r != 0 || !sliced) return r;
  }
}

// Hands all of `total` bytes to the system: each write is tried without
// blocking; while the peer takes nothing the call waits for room, and gives
// up with WSAETIMEDOUT when no byte could go for the send time-out. False
// with the last error set.
bool SendAll(Entry& e, const char* bytes, std::size_t total, int posixFlags) {
  std::size_t sent = 0;
  // The time-out counts from the first time the peer takes nothing (reading
  // the clock for every write that goes at once would cost more than it).
  bool waiting = false;
  auto deadline = Clock::time_point{};
  while (sent < total) {
    g_systemSends.fetch_add(1, std::memory_order_relaxed);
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
        deadline = DeadlineAfter(kSendTimeoutSeconds);
      }
      pollfd p{e.fd, POLLOUT, 0};
      const int r = PollPainting(&p, 1, &deadline);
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

// Writes out what the socket has gathered; what fails to go is dropped with
// it (the connection is broken or stuck, and its later calls say so).
bool WriteGathered(Entry& e) {
  if (e.gathered.empty()) return true;
  const bool ok = SendAll(e, e.gathered.data(), e.gathered.size(), 0);
  e.gathered.clear();
  g_socketsGathering.fetch_sub(1, std::memory_order_relaxed);
  return ok;
}

// A send on a socket that sends without delay: the first send of a burst
// goes at once, so that a lone command is not held back; the later ones
// wait in the gathering until it is full. Under the gathering's lock.
bool SendGathering(Entry& e, const char* bytes, std::size_t total, int posixFlags) {
  if (!e.inBurst || posixFlags != 0) {
    e.inBurst = true;
    return WriteGathered(e) && SendAll(e, bytes, total, posixFlags);
  }
  if (total == 0) return true;
  if (e.gathered.size() + total > kGatherBytes) {
    if (!WriteGathered(e)) return false;
    if (total >= kGatherBytes) return SendAll(e, bytes, total, 0);
  }
  if (e.gathered.empty()) {
    e.gathered.reserve(kGatherBytes);
    g_socketsGathering.fetch_add(1, std::memory_order_relaxed);
  }
  e.gathered.insert(e.gathered.end(), bytes, bytes + total);
  return true;
}

// Ends a burst of sends under the gathering's lock: what it gathered goes to
// the system now. A failure here is not the calling wait's own: it leaves the
// last error as it was, and shows in the socket's later calls.
void PushLocked(Entry& e) {
  e.inBurst = false;
  const int lastError = t_lastError;
  WriteGathered(e);
  t_lastError = lastError;
}

// Ends a burst of sends before the program waits on the socket or changes it.
void Push(Entry& e) {
  std::lock_guard<std::mutex> lock(e.gatherMutex);
  PushLocked(e);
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

// The entry of a socket handle for one call, or null with the last error set.
EntryPtr Begin(SOCKET s) {
  if (!RequireStartup()) return nullptr;
  EntryPtr e = Lookup(s);
  if (!e) SetError(WSAENOTSOCK);
  return e;
}

// Ends the use of a socket that has left the table; wakes any call that is
// still blocked on it, so the descriptor can be closed when that call returns.
void Retire(EntryPtr entry) {
  // Gathered bytes go before the end, unless a call of another thread is
  // sending on the socket right now (it is woken below, and fails).
  if (std::unique_lock<std::mutex> lock(entry->gatherMutex, std::try_to_lock); lock.owns_lock()) {
    PushLocked(*entry);
  }
  if (entry.use_count() > 1) ::shutdown(entry->fd, SHUT_RDWR);
}

int PosixFamily(int winFamily) {
  if (winFamily == kWinAfInet) return AF_INET;
  if (winFamily == kWinAfInet6) return AF_INET6;
  if (winFamily == kWinAfUnspec) return AF_UNSPEC;
  return -1;
}

// A Winsock address as a POSIX one; 0, or the Winsock error code.
int ToPosix(const sockaddr* name, int length, sockaddr_storage* out, socklen_t* outLength) {
  if (name == nullptr || length < static_cast<int>(sizeof(win::sockaddr))) return WSAEFAULT;
  u_short family = 0;
  std::memcpy(&family, name, sizeof family);
  *out = {};
  if (family == kWinAfInet) {
    if (length < static_cast<int>(sizeof(win::sockaddr_in))) return WSAEFAULT;
    win::sockaddr_in in{};
    std::memcpy(&in, name, sizeof in);
    auto* p = reinterpret_cast<::sockaddr_in*>(out);
    p->sin_family = AF_INET;
    p->sin_port = in.sin_port;
    p->sin_addr.s_addr = in.sin_addr.s_addr;
    *outLength = sizeof(::sockaddr_in);
    return 0;
  }
  if (family == kWinAfInet6) {
    if (length < static_cast<int>(sizeof(win::sockaddr_in6))) return WSAEFAULT;
    win::sockaddr_in6 in{};
    std::memcpy(&in, name, sizeof in);
    auto* p = reinterpret_cast<::sockaddr_in6*>(out);
    p->sin6_family = AF_INET6;
    p->sin6_port = in.sin6_port;
    p->sin6_flowinfo = in.sin6_flowinfo;
    std::memcpy(&p->sin6_addr, &in.sin6_addr, sizeof in.sin6_addr);
    p->sin6_scope_id = in.sin6_scope_id;
    *outLength = sizeof(::sockaddr_in6);
    return 0;
  }
  return WSAEAFNOSUPPORT;
}

}  // namespace

// A POSIX address into a Winsock one; 0, or the Winsock error code.
int FromPosix(const sockaddr_storage& in, win::sockaddr* name, int* length) {
  if (name == nullptr || length == nullptr) return WSAEFAULT;
  if (in.ss_family == AF_INET) {
    if (*length < static_cast<int>(sizeof(win::sockaddr_in))) return WSAEFAULT;
    const auto* p = reinterpret_cast<const ::sockaddr_in*>(&in);
    win::sockaddr_in out{};
    out.sin_family = static_cast<u_short>(kWinAfInet);
    out.sin_port = p->sin_port;
    out.sin_addr.s_addr = p->sin_addr.s_addr;
    std::memcpy(name, &out, sizeof out);
    *length = sizeof out;
    return 0;
  }
  if (in.ss_family == AF_INET6) {
    if (*length < static_cast<int>(sizeof(win::sockaddr_in6))) return WSAEFAULT;
    const auto* p = reinterpret_cast<const ::sockaddr_in6*>(&in);
    win::sockaddr_in6 out{};
    out.sin6_family = static_cast<u_short>(kWinAfInet6);
    out.sin6_port = p->sin6_port;
    out.sin6_flowinfo = p->sin6_flowinfo;
    std::memcpy(&out.sin6_addr, &p->sin6_addr, sizeof out.sin6_addr);
    out.sin6_scope_id = p->sin6_scope_id;
    std::memcpy(name, &out, sizeof out);
    *length = sizeof out;
    return 0;
  }
  return WSAEAFNOSUPPORT;
}

void SetError(int code) { t_lastError = code; }

int FailFromErrno() {
  SetError(CodeFromErrno(errno));
  return SOCKET_ERROR;
}

bool RequireStartup() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.startups > 0) return true;
  t_lastError = WSANOTINITIALISED;
  return false;
}

int CodeFromErrno(int e) {
  switch (e) {
    case 0:
      return 0;
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAENOTSOCK;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EACCES:
      return WSAEACCES;
    case EPERM:
      return WSAEACCES;  // a connection a firewall rule forbids
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
      return WSAEMFILE;
    case ENFILE:
      return WSAEMFILE;
    case EWOULDBLOCK:
      return WSAEWOULDBLOCK;  // also EAGAIN
    case EINPROGRESS:
      return WSAEINPROGRESS;
    case EALREADY:
      return WSAEALREADY;
    case EDESTADDRREQ:
      return WSAEDESTADDRREQ;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EPROTOTYPE:
      return WSAEPROTOTYPE;
    case ENOPROTOOPT:
      return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
      return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
      return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ENETRESET:
      return WSAENETRESET;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case EPIPE:
      return WSAECONNRESET;  // the peer has gone; our own shutdown is told apart in send
    case ENOBUFS:
      return WSAENOBUFS;
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETOOMANYREFS:
      return WSAETOOMANYREFS;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case ELOOP:
      return WSAELOOP;
    case ENAMETOOLONG:
      return WSAENAMETOOLONG;
    case EHOSTDOWN:
      return WSAEHOSTDOWN;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    case ENOTEMPTY:
      return WSAENOTEMPTY;
    case EUSERS:
      return WSAEUSERS;
    case EDQUOT:
      return WSAEDQUOT;
    case ESTALE:
      return WSAESTALE;
    case EREMOTE:
      return WSAEREMOTE;
    default:
      return WSASYSCALLFAILURE;
  }
}

void PushGatheredSends() {
  if (g_socketsGathering.load(std::memory_order_relaxed) == 0) return;
  std::vector<EntryPtr> entries;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const auto& [handle, entry] : t.sockets) entries.push_back(entry);
  }
  for (const EntryPtr& e : entries) {
    // A socket that another thread is sending on is that thread's to push.
    std::unique_lock<std::mutex> lock(e->gatherMutex, std::try_to_lock);
    if (lock.owns_lock() && !e->gathered.empty()) PushLocked(*e);
  }
}

}  // namespace detail

using detail::Begin;
using detail::EntryPtr;
using detail::FailFromErrno;
using detail::SetError;

int WSAStartup(WORD versionRequested, WSADATA* data) {
  const int forced = detail::g_failNextStartup.exchange(0);
  if (forced != 0) return forced;
  if (data == nullptr) return WSAEFAULT;
  const unsigned major = LOBYTE(versionRequested);
  const unsigned minor = HIBYTE(versionRequested);
  *data = {};
  data->wHighVersion = detail::kHighestVersion;
  std::strncpy(data->szDescription, "WinSock 2.0", sizeof data->szDescription - 1);
  std::strncpy(data->szSystemStatus, "Running", sizeof data->szSystemStatus - 1);
  if (major == 0) {
    data->wVersion = detail::kHighestVersion;
    return WSAVERNOTSUPPORTED;
  }
  data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? detail::kHighestVersion : versionRequested;
  detail::Table& t = detail::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  ++t.startups;
  return 0;
}

int WSACleanup() {
  std::vector<EntryPtr> closing;
  {
    detail::Table& t = detail::TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.startups == 0) {
      SetError(WSANOTINITIALISED);
      return SOCKET_ERROR;
    }
    if (--t.startups == 0) {
      // The last clean-up ends every socket still open.
      for (auto& [handle, entry] : t.sockets) closing.push_back(std::move(entry));
      t.sockets.clear();
    }
  }
  for (EntryPtr& e : closing) detail::Retire(std::move(e));
  return 0;
}

int WSAGetLastError() { return detail::t_lastError; }

void WSASetLastError(int error) { detail::t_lastError = error; }

SOCKET socket(int af, int type, int protocol) {
  if (!detail::RequireStartup()) return INVALID_SOCKET;
  const int family = detail::PosixFamily(af);
  if (family < 0 || family == AF_UNSPEC) {
    SetError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    FailFromErrno();
    return INVALID_SOCKET;
  }
  return detail::Register(fd);
}

int closesocket(SOCKET s) {
  if (!detail::RequireStartup()) return SOCKET_ERROR;
  EntryPtr entry;
  {
    detail::Table& t = detail::TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.sockets.find(s);
    if (it != t.sockets.end()) {
      entry = std::move(it->second);
      t.sockets.erase(it);
    }
  }
  if (!entry) {
    SetError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  detail::Retire(std::move(entry));
  return 0;
}

namespace {

// A call on socket `s` with an address: the socket's entry, the address in
// its POSIX form; null (the error set) when either is wrong.
EntryPtr BeginWithAddress(SOCKET s, const sockaddr* name, int nameLength, sockaddr_storage& address,
                          socklen_t& length) {
  EntryPtr e = Begin(s);
  if (!e) return nullptr;
  if (const int code = detail::ToPosix(name, nameLength, &address, &length); code != 0) {
    SetError(code);
    return nullptr;
  }
  return e;
}

}  // namespace

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  sockaddr_storage address{};
  socklen_t length = 0;
  EntryPtr e = BeginWithAddress(s, name, nameLength, address, length);
  if (!e) return SOCKET_ERROR;
  // Windows refuses the "any" address and port 0 as a destination.
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const ::sockaddr_in*>(&address);
    if (in->sin_addr.s_addr == 0 || in->sin_port == 0) {
      SetError(WSAEADDRNOTAVAIL);
      return SOCKET_ERROR;
    }
  }
  // A connection can take seconds: the window shows what came before it.
  wnd::PaintWhatWaits();
  if (::connect(e->fd, reinterpret_cast<const ::sockaddr*>(&address), length) == 0) return 0;
  if (errno != EINTR) return FailFromErrno();
  // Interrupted: the connection goes on in the background; wait for its end.
  for (;;) {
    pollfd p{e->fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return FailFromErrno();
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(e->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return FailFromErrno();
    if (error == 0) return 0;
    SetError(detail::CodeFromErrno(error));
    return SOCKET_ERROR;
  }
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  sockaddr_storage address{};
  socklen_t length = 0;
  EntryPtr e = BeginWithAddress(s, name, nameLength, address, length);
  if (!e) return SOCKET_ERROR;
  if (::bind(e->fd, reinterpret_cast<const ::sockaddr*>(&address), length) != 0) return FailFromErrno();
  return 0;
}

int listen(SOCKET s, int backlog) {
  EntryPtr e = Begin(s);
  if (!e) return SOCKET_ERROR;
  if (::listen(e->fd, std::clamp(backlog, 1, SOMAXCONN)) != 0) return FailFromErrno();
  return 0;
}

SOCKET accept(SOCKET s, win::sockaddr* address, int* addressLength) {
  EntryPtr e = Begin(s);
  if (!e) return INVALID_SOCKET;
  if (address != nullptr &&
      (addressLength == nullptr || *addressLength < static_cast<int>(sizeof(win::sockaddr_in)))) {
    SetError(WSAEFAULT);
    return INVALID_SOCKET;
  }
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  wnd::PaintWhatWaits();
  int fd;
  do {
    fd = ::accept4(e->fd, reinterpret_cast<::sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    FailFromErrno();
    return INVALID_SOCKET;
  }
  if (address != nullptr) detail::FromPosix(peer, address, addressLength);
  return detail::Register(fd);
}

int getsockname(SOCKET s, win::sockaddr* name, int* nameLength) {
  EntryPtr e = Begin(s);
  if (!e) return SOCKET_ERROR;
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(e->fd, reinterpret_cast<::sockaddr*>(&local), &length) != 0) return FailFromErrno();
  if (const int code = detail::FromPosix(local, name, nameLength); code != 0) {
    SetError(code);
    return SOCKET_ERROR;
  }
  return 0;
}

int shutdown(SOCKET s, int how) {
  EntryPtr e = Begin(s);
  if (!e) return SOCKET_ERROR;
  int posixHow;
  if (how == SD_RECEIVE)
    posixHow = SHUT_RD;
  else if (how == SD_SEND)
    posixHow = SHUT_WR;
  else if (how == SD_BOTH)
    posixHow = SHUT_RDWR;
  else {
    SetError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  detail::Push(*e);
  if (::shutdown(e->fd, posixHow) != 0) return FailFromErrno();
  if (how != SD_RECEIVE) e->sendShut = true;
  if (how != SD_SEND) e->receiveShut = true;
  return 0;
}

namespace {

// The POSIX level and name of a Winsock option; false for one not offered.
bool PosixOption(int level, int optionName, int* posixLevel, int* posixName) {
  if (level == detail::kWinSolSocket) {
    *posixLevel = SOL_SOCKET;
    if (optionName == detail::kWinSoKeepAlive)
      *posixName = SO_KEEPALIVE;
    else if (optionName == detail::kWinSoSndBuf)
      *posixName = SO_SNDBUF;
    else if (optionName == detail::kWinSoRcvBuf)
      *posixName = SO_RCVBUF;
    else
      return false;
    return true;
  }
  if (level == detail::kWinIpprotoTcp && optionName == detail::kWinTcpNoDelay) {
    *posixLevel = IPPROTO_TCP;
    *posixName = TCP_NODELAY;
    return true;
  }
  return false;
}

// The entry of a socket handle for an option call, with the option's POSIX
// level and name; null with the last error set.
struct OptionCall {
  EntryPtr entry;
  int level = 0;
  int name = 0;
};
OptionCall BeginOption(SOCKET s, int level, int optionName, bool valueFits) {
  OptionCall call{Begin(s)};
  if (!call.entry) return call;
  if (!PosixOption(level, optionName, &call.level, &call.name)) {
    SetError(WSAENOPROTOOPT);
    call.entry = nullptr;
  } else if (!valueFits) {
    SetError(WSAEFAULT);
    call.entry = nullptr;
  }
  return call;
}

}  // namespace

int setsockopt(SOCKET s, int level, int optionName, const char* optionValue, int optionLength) {
  const OptionCall call = BeginOption(
      s, level, optionName, optionValue != nullptr && optionLength >= static_cast<int>(sizeof(int)));
  if (!call.entry) return SOCKET_ERROR;
  int value = 0;
  std::memcpy(&value, optionValue, sizeof value);
  if (call.name == TCP_NODELAY && value == 0) detail::Push(*call.entry);
  if (::setsockopt(call.entry->fd, call.level, call.name, &value, sizeof value) != 0) return FailFromErrno();
  if (call.level == IPPROTO_TCP && call.name == TCP_NODELAY) call.entry->noDelay = value != 0;
  return 0;
}

int getsockopt(SOCKET s, int level, int optionName, char* optionValue, int* optionLength) {
  const OptionCall call = BeginOption(
      s, level, optionName,
      optionValue != nullptr && optionLength != nullptr && *optionLength >= static_cast<int>(sizeof(int)));
  if (!call.entry) return SOCKET_ERROR;
  int value = 0;
  socklen_t size = sizeof value;
  if (::getsockopt(call.entry->fd, call.level, call.name, &value, &size) != 0) return FailFromErrno();
  if (call.name == TCP_NODELAY || call.name == SO_KEEPALIVE) value = value != 0 ? 1 : 0;
  std::memcpy(optionValue, &value, sizeof value);
  *optionLength = sizeof value;
  return 0;
}

int send(SOCKET s, const char* buffer, int len, int flags) {
  EntryPtr e = Begin(s);
  if (!e) return SOCKET_ERROR;
  if (len < 0 || (buffer == nullptr && len > 0)) {
    SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if ((flags & ~(detail::kWinMsgOob | detail::kWinMsgDontRoute)) != 0) {
    SetError(WSAEOPNOTSUPP);
    return SOCKET_ERROR;
  }
  if (e->sendShut) {
    SetError(WSAESHUTDOWN);
    return SOCKET_ERROR;
  }
  int posixFlags = 0;
  if (flags & detail::kWinMsgOob) posixFlags |= MSG_OOB;
  if (flags & detail::kWinMsgDontRoute) posixFlags |= MSG_DONTROUTE;
  if (e->sendTimedOut) {
    SetError(WSAETIMEDOUT);
    return SOCKET_ERROR;
  }
  const auto total = static_cast<std::size_t>(len);
  if (!e->noDelay) return detail::SendAll(*e, buffer, total, posixFlags) ? len : SOCKET_ERROR;
  std::lock_guard<std::mutex> lock(e->gatherMutex);
  return detail::SendGathering(*e, buffer, total, posixFlags) ? len : SOCKET_ERROR;
}

int recv(SOCKET s, char* buffer, int len, int flags) {
  EntryPtr e = Begin(s);
  if (!e) return SOCKET_ERROR;
  if (len < 0 || (buffer == nullptr && len > 0)) {
    SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if ((flags & ~(detail::kWinMsgOob | detail::kWinMsgPeek | detail::kWinMsgWaitAll)) != 0) {
    SetError(WSAEOPNOTSUPP);
    return SOCKET_ERROR;
  }
  if (e->receiveShut) {
    SetError(WSAESHUTDOWN);
    return SOCKET_ERROR;
  }
  int posixFlags = 0;
  if (flags & detail::kWinMsgOob) posixFlags |= MSG_OOB;
  if (flags & detail::kWinMsgPeek) posixFlags |= MSG_PEEK;
  if (flags & detail::kWinMsgWaitAll) posixFlags |= MSG_WAITALL;
  detail::Push(*e);  // the reply may wait for what was sent
  if (wnd::TimeUntilPaintDue()) {
    // A repaint is held back: wait for the bytes first, so that it is
    // painted when the frame ends if they are slow to come.
    pollfd p{e->fd, static_cast<short>((flags & detail::kWinMsgOob) ? POLLPRI : POLLIN), 0};
    while (detail::PollPainting(&p, 1, nullptr) < 0 && errno == EINTR) {}
  }
  for (;;) {
    const ssize_t n = ::recv(e->fd, buffer, static_cast<std::size_t>(len), posixFlags);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    return FailFromErrno();
  }
}

int select(int /*nfds*/, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
  if (!detail::RequireStartup()) return SOCKET_ERROR;
  fd_set* sets[3] = {readfds, writefds, exceptfds};
  const short wanted[3] = {POLLIN, POLLOUT, POLLPRI};
  struct Watch {
    SOCKET handle;
    EntryPtr entry;
    short events;
  };
  std::vector<Watch> watches;
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    fd_set* set = sets[k];
    if (set == nullptr) continue;
    if (set->fd_count > static_cast<u_int>(detail::kWinFdSetSize)) {
      SetError(WSAEINVAL);
      return SOCKET_ERROR;
    }
    for (u_int i = 0; i < set->fd_count; ++i) {
      any = true;
      const SOCKET h = set->fd_array[i];
      auto found =
          std::find_if(watches.begin(), watches.end(), [h](const Watch& w) { return w.handle == h; });
      if (found == watches.end()) {
        EntryPtr e = detail::Lookup(h);
        if (!e) {
          SetError(WSAENOTSOCK);
          return SOCKET_ERROR;
        }
        watches.push_back({h, std::move(e), 0});
        found = watches.end() - 1;
      }
      found->events = static_cast<short>(found->events | wanted[k]);
    }
  }
  if (!any) {
    SetError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  if (timeout != nullptr && (timeout->tv_sec < 0 || timeout->tv_usec < 0)) {
    SetError(WSAEINVAL);
    return SOCKET_ERROR;
  }

  std::vector<pollfd> polls;
  polls.reserve(watches.size());
  for (const Watch& w : watches) {
    detail::Push(*w.entry);  // what is waited for may answer what was sent
    polls.push_back({w.entry->fd, w.events, 0});
  }

  const bool forever = timeout == nullptr;
  detail::Clock::time_point deadline{};
  if (!forever) {
    deadline = detail::DeadlineAfter(static_cast<double>(timeout->tv_sec) +
                                     static_cast<double>(timeout->tv_usec) / 1e6);
  }
  int ready;
  for (;;) {
    ready = detail::PollPainting(polls.data(), polls.size(), forever ? nullptr : &deadline);
    if (ready >= 0) break;
    if (errno != EINTR) return FailFromErrno();
  }

  int count = 0;
  for (int k = 0; k < 3; ++k) {
    fd_set* set = sets[k];
    if (set == nullptr) continue;
    fd_set kept{};
    for (u_int i = 0; i < set->fd_count; ++i) {
      const SOCKET h = set->fd_array[i];
      const auto w =
          std::find_if(watches.begin(), watches.end(), [h](const Watch& x) { return x.handle == h; });
      const short got = polls[static_cast<std::size_t>(w - watches.begin())].revents;
      bool hit = false;
      if (k == 0) hit = (got & (POLLIN | POLLHUP | POLLERR)) != 0;
      if (k == 1) hit = (got & (POLLOUT | POLLERR)) != 0;
      if (k == 2) hit = (got & POLLPRI) != 0;
      if (hit) {
        fd_add(h, &kept);
        ++count;
      }
    }
    *set = kept;
  }
  return count;
}

}  // namespace win

namespace seam {

void SetSocketWaitScale(double scale) { win::detail::g_waitScale.store(scale > 0 ? scale : 0.0); }

double SocketWaitScale() { return win::detail::g_waitScale.load(); }

void FailNextWsaStartup(int wsaCode) { win::detail::g_failNextStartup.store(wsaCode); }

int WsaStartupCount() {
  win::detail::Table& t = win::detail::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.startups;
}

std::int64_t SystemSendCount() { return win::detail::g_systemSends.load(); }

int WinsockCodeFromErrno(int errnoValue) { return win::detail::CodeFromErrno(errnoValue); }

void ResetRuntimeSeams() {
  ResetClock();
  ResetLocalOffset();
  SetSocketWaitScale(1.0);
  FailNextWsaStartup(0);
  FailNextGethostname(0);
  SetHostName({});
  FailFileWritesAfter(-1);
  FailGrowthAfter(-1);
}

}  // namespace seam
