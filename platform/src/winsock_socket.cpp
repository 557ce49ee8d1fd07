// The Winsock calls on POSIX sockets: start-up and clean-up, making and
// ending sockets, connecting, options, sends, receives and select. Each call
// finds its socket in the handle table (winsock_table.h); the sends' rules
// live in winsock_send.h, the waits' in winsock_wait.h.
#include "winsock_internal.h"
#include "winsock_address.h"
#include "winsock_codes.h"
#include "winsock_seams.h"
#include "winsock_send.h"
#include "winsock_table.h"
#include "winsock_wait.h"
#include "wnd_blocking.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace win {
namespace detail {
namespace {

constexpr WORD kHighestVersion = 0x0202;  // 2.2

// Ends the use of a socket that has left the table; wakes any call that is
// still blocked on it, so the descriptor can be closed when that call returns.
void Retire(EntryPtr entry) {
  // Gathered bytes go before the end, unless a call of another thread is
  // sending on the socket right now (it is woken below, and fails).
  if (std::unique_lock<std::mutex> lock(entry->gathering.mutex, std::try_to_lock); lock.owns_lock()) {
    PushLocked(*entry);
  }
  if (entry.use_count() > 1) ::shutdown(entry->fd, SHUT_RDWR);
}

// Connects without blocking and waits for the end of the handshake until
// the deadline: a peer whose accept queue is full drops the handshake, and
// the system would retry it for minutes. 0, or SOCKET_ERROR with the last
// error set (WSAETIMEDOUT at the deadline). The socket blocks again after.
int ConnectWithin(Entry& e, const sockaddr_storage& address, socklen_t length, Clock::time_point deadline) {
  const int flags = ::fcntl(e.fd, F_GETFL);
  if (flags < 0 || ::fcntl(e.fd, F_SETFL, flags | O_NONBLOCK) != 0) return FailFromErrno();
  int code = 0;
  if (::connect(e.fd, reinterpret_cast<const ::sockaddr*>(&address), length) != 0) {
    code = errno == EINPROGRESS || errno == EINTR ? EINPROGRESS : errno;
  }
  while (code == EINPROGRESS) {
    pollfd p{e.fd, POLLOUT, 0};
    const int r = PollInSlices(&p, 1, &deadline);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      code = errno;
    } else if (r == 0 && Clock::now() >= deadline) {
      code = ETIMEDOUT;
    } else if (r > 0) {
      socklen_t size = sizeof code;
      if (::getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
    }
  }
  ::fcntl(e.fd, F_SETFL, flags);
  if (code == 0) return 0;
  SetError(CodeFromErrno(code));
  return SOCKET_ERROR;
}

// A call on socket `s` with an address: the socket's entry, the address in
// its POSIX form; null (the error set) when either is wrong.
EntryPtr BeginWithAddress(SOCKET s, const sockaddr* name, int nameLength, sockaddr_storage& address,
                          socklen_t& length) {
  EntryPtr e = Begin(s);
  if (!e) return nullptr;
  if (const int code = ToPosix(name, nameLength, &address, &length); code != 0) {
    SetError(code);
    return nullptr;
  }
  return e;
}

}  // namespace
}  // namespace detail

using detail::Begin;
using detail::EntryPtr;
using detail::FailFromErrno;
using detail::SetError;

int WSAStartup(WORD versionRequested, WSADATA* data) {
  const int forced = detail::TakeForcedStartupFailure();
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
  detail::TakePartBeforeBlocking();
  detail::CountStartup();
  return 0;
}

int WSACleanup() {
  std::vector<EntryPtr> closing;
  if (!detail::UncountStartup(closing)) {
    SetError(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  // The last clean-up ends every socket still open.
  for (EntryPtr& e : closing) detail::Retire(std::move(e));
  return 0;
}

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
  EntryPtr entry = detail::Remove(s);
  if (!entry) {
    SetError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  detail::Retire(std::move(entry));
  return 0;
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  sockaddr_storage address{};
  socklen_t length = 0;
  EntryPtr e = detail::BeginWithAddress(s, name, nameLength, address, length);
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
  wnd::AboutToBlock(wnd::Blocking::Long);
  return detail::ConnectWithin(*e, address, length, detail::DeadlineAfter(detail::kGiveUpSeconds));
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  sockaddr_storage address{};
  socklen_t length = 0;
  EntryPtr e = detail::BeginWithAddress(s, name, nameLength, address, length);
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
  wnd::AboutToBlock(wnd::Blocking::Long);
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
  std::lock_guard<std::mutex> lock(e->gathering.mutex);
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
  if (wnd::AboutToBlock(wnd::Blocking::InSlices)) {
    // A part needs the thread during the wait (a repaint is held back): wait
    // for the bytes first, so that it is served if they are slow to come.
    pollfd p{e->fd, static_cast<short>((flags & detail::kWinMsgOob) ? POLLPRI : POLLIN), 0};
    while (detail::PollInSlices(&p, 1, nullptr) < 0 && errno == EINTR) {}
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
    ready = detail::PollInSlices(polls.data(), polls.size(), forever ? nullptr : &deadline);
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
