// Host names and addresses: gethostname, getaddrinfo with the Winsock result
// codes and address layouts, inet_ntop and inet_pton.
#include "winsock_internal.h"
#include "frame_pacing.h"
#include "platform/rt_test_seams.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace win {
namespace {

constexpr std::size_t kHostNameBuffer = 256;  // the longest host name Windows hands out, NUL included
constexpr std::size_t kIpv4TextBuffer = 16;   // "255.255.255.255" and a NUL

std::atomic<int> g_failNextGethostname{0};
std::mutex g_hostNameMutex;
std::string g_hostName;  // a test's name for this computer; empty: the system's

// One entry of a list made by getaddrinfo: the entry, its address and its
// canonical name, released together by freeaddrinfo.
struct ListNode {
  addrinfo info;
  union {
    win::sockaddr_in v4;
    win::sockaddr_in6 v6;
  } address;
  char* canonicalName;
};

int CodeFromGai(int error) {
  switch (error) {
    case 0:
      return 0;
    case EAI_NONAME:
      return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return WSAHOST_NOT_FOUND;  // Winsock folds "no data" into "not found"
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
      return WSANO_DATA;  // the name has no address of that family
#endif
    case EAI_AGAIN:
      return WSATRY_AGAIN;
    case EAI_FAIL:
      return WSANO_RECOVERY;
    case EAI_FAMILY:
      return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE:
      return WSAESOCKTNOSUPPORT;
    case EAI_BADFLAGS:
      return WSAEINVAL;
    case EAI_SERVICE:
      return WSATYPE_NOT_FOUND;
    case EAI_MEMORY:
      return WSA_NOT_ENOUGH_MEMORY;
    case EAI_SYSTEM:
      return detail::CodeFromErrno(errno);
    default:
      return WSANO_RECOVERY;
  }
}

// Names in the reserved top-level domain "invalid" never resolve; they are
// answered here at once instead of asking a name server that may be slow or
// missing.
bool IsReservedInvalid(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  constexpr std::string_view kTld = "invalid";
  if (name.size() < kTld.size()) return false;
  const std::string_view tail = name.substr(name.size() - kTld.size());
  for (std::size_t i = 0; i < kTld.size(); ++i) {
    const char c = tail[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kTld[i]) return false;
  }
  return name.size() == kTld.size() || name[name.size() - kTld.size() - 1] == '.';
}

bool MapFlags(int winFlags, int* posixFlags) {
  const int known = detail::kWinAiPassive | detail::kWinAiCanonName | detail::kWinAiNumericHost |
                    detail::kWinAiNumericServ | detail::kWinAiAll | detail::kWinAiAddrConfig |
                    detail::kWinAiV4Mapped;
  if ((winFlags & ~known) != 0) return false;
  int f = 0;
  if (winFlags & detail::kWinAiPassive) f |= AI_PASSIVE;
  if (winFlags & detail::kWinAiCanonName) f |= AI_CANONNAME;
  if (winFlags & detail::kWinAiNumericHost) f |= AI_NUMERICHOST;
  if (winFlags & detail::kWinAiNumericServ) f |= AI_NUMERICSERV;
  if (winFlags & detail::kWinAiAll) f |= AI_ALL;
  if (winFlags & detail::kWinAiAddrConfig) f |= AI_ADDRCONFIG;
  if (winFlags & detail::kWinAiV4Mapped) f |= AI_V4MAPPED;
  *posixFlags = f;
  return true;
}

void FreeList(addrinfo* list) {
  while (list != nullptr) {
    auto* node = reinterpret_cast<ListNode*>(list);
    list = list->ai_next;
    delete[] node->canonicalName;
    delete node;
  }
}

// The POSIX list as a Winsock list; nullptr when memory ran out.
bool Convert(const ::addrinfo* in, addrinfo** out) {
  addrinfo* head = nullptr;
  addrinfo** tail = &head;
  for (const ::addrinfo* p = in; p != nullptr; p = p->ai_next) {
    if (p->ai_family != AF_INET && p->ai_family != AF_INET6) continue;
    auto* node = new (std::nothrow) ListNode{};
    if (node == nullptr) {
      FreeList(head);
      return false;
    }
    node->info.ai_flags = 0;
    node->info.ai_socktype = p->ai_socktype;
    node->info.ai_protocol = p->ai_protocol;
    if (p->ai_family == AF_INET) {
      const auto* a = reinterpret_cast<const ::sockaddr_in*>(p->ai_addr);
      node->info.ai_family = detail::kWinAfInet;
      node->address.v4.sin_family = static_cast<u_short>(detail::kWinAfInet);
      node->address.v4.sin_port = a->sin_port;
      node->address.v4.sin_addr.s_addr = a->sin_addr.s_addr;
      node->info.ai_addrlen = sizeof(win::sockaddr_in);
    } else {
      const auto* a = reinterpret_cast<const ::sockaddr_in6*>(p->ai_addr);
      node->info.ai_family = detail::kWinAfInet6;
      node->address.v6.sin6_family = static_cast<u_short>(detail::kWinAfInet6);
      node->address.v6.sin6_port = a->sin6_port;
      node->address.v6.sin6_flowinfo = a->sin6_flowinfo;
      std::memcpy(&node->address.v6.sin6_addr, &a->sin6_addr, sizeof node->address.v6.sin6_addr);
      node->address.v6.sin6_scope_id = a->sin6_scope_id;
      node->info.ai_addrlen = sizeof(win::sockaddr_in6);
    }
    node->info.ai_addr = reinterpret_cast<win::sockaddr*>(&node->address);
    if (p->ai_canonname != nullptr) {
      const std::size_t n = std::strlen(p->ai_canonname);
      node->canonicalName = new (std::nothrow) char[n + 1];
      if (node->canonicalName != nullptr) {
        std::memcpy(node->canonicalName, p->ai_canonname, n + 1);
        node->info.ai_canonname = node->canonicalName;
      }
    }
    *tail = &node->info;
    tail = &node->info.ai_next;
  }
  *out = head;
  return true;
}

// This computer's name, NUL-terminated; false (errno set) when the system
// has none.
bool LocalHostName(std::array<char, kHostNameBuffer>& here) {
  {
    const std::lock_guard lock(g_hostNameMutex);
    if (!g_hostName.empty()) {
      here[g_hostName.copy(here.data(), here.size() - 1)] = '\0';
      return true;
    }
  }
  return ::gethostname(here.data(), here.size() - 1) == 0;
}

int Finish(int code) {
  detail::SetError(code);
  return code;
}

}  // namespace

int gethostname(char* name, int nameLength) {
  if (!detail::RequireStartup()) return SOCKET_ERROR;
  if (const int forced = g_failNextGethostname.exchange(0); forced != 0) {
    detail::SetError(forced);
    return SOCKET_ERROR;
  }
  if (name == nullptr || nameLength <= 0) {
    detail::SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::array<char, kHostNameBuffer> here{};
  if (!LocalHostName(here)) return detail::FailFromErrno();
  const std::size_t needed = std::strlen(here.data()) + 1;
  if (needed > static_cast<std::size_t>(nameLength)) {
    detail::SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, here.data(), needed);
  return 0;
}

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (!detail::RequireStartup()) return WSANOTINITIALISED;
  if (result == nullptr) return Finish(WSAEINVAL);
  *result = nullptr;
  if (node == nullptr && service == nullptr) return Finish(WSAHOST_NOT_FOUND);

  ::addrinfo posixHints{};
  if (hints != nullptr) {
    if (hints->ai_family == detail::kWinAfInet)
      posixHints.ai_family = AF_INET;
    else if (hints->ai_family == detail::kWinAfInet6)
      posixHints.ai_family = AF_INET6;
    else if (hints->ai_family == detail::kWinAfUnspec)
      posixHints.ai_family = AF_UNSPEC;
    else
      return Finish(WSAEAFNOSUPPORT);
    posixHints.ai_socktype = hints->ai_socktype;
    posixHints.ai_protocol = hints->ai_protocol;
    if (!MapFlags(hints->ai_flags, &posixHints.ai_flags)) return Finish(WSAEINVAL);
  }

  // An empty name stands for this computer, as on Windows.
  std::array<char, kHostNameBuffer> self{};
  if (node != nullptr && node[0] == '\0') {
    if (!LocalHostName(self)) return Finish(WSAHOST_NOT_FOUND);
    node = self.data();
  }
  if (node != nullptr && IsReservedInvalid(node)) return Finish(WSAHOST_NOT_FOUND);

  ::addrinfo* found = nullptr;
  // Resolving can take seconds: the window shows what came before it.
  wnd::PaintWhatWaits();
  const int error = ::getaddrinfo(node, service, hints != nullptr ? &posixHints : nullptr, &found);
  if (error != 0) return Finish(CodeFromGai(error));
  const bool ok = Convert(found, result);
  ::freeaddrinfo(found);
  if (!ok) return Finish(WSA_NOT_ENOUGH_MEMORY);
  return Finish(0);
}

void freeaddrinfo(addrinfo* list) { FreeList(list); }

const char* inet_ntop(int family, const void* address, char* buffer, std::size_t size) {
  if (address == nullptr || buffer == nullptr) {
    detail::SetError(WSA_INVALID_PARAMETER);
    return nullptr;
  }
  if (family == detail::kWinAfInet) {
    std::array<unsigned char, 4> b{};
    std::memcpy(b.data(), address, b.size());
    std::array<char, kIpv4TextBuffer> text{};
    const int n = std::snprintf(text.data(), text.size(), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    if (n < 0 || static_cast<std::size_t>(n) + 1 > size) {
      detail::SetError(WSA_INVALID_PARAMETER);
      return nullptr;
    }
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n) + 1);
    return buffer;
  }
  if (family == detail::kWinAfInet6) {
    ::in6_addr a{};
    std::memcpy(&a, address, sizeof a);
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET6, &a, text.data(), text.size()) == nullptr) {
      detail::SetError(WSA_INVALID_PARAMETER);
      return nullptr;
    }
    const std::size_t n = std::strlen(text.data());
    if (n + 1 > size) {
      detail::SetError(WSA_INVALID_PARAMETER);
      return nullptr;
    }
    std::memcpy(buffer, text.data(), n + 1);
    return buffer;
  }
  detail::SetError(WSAEAFNOSUPPORT);
  return nullptr;
}

int inet_pton(int family, const char* text, void* address) {
  if (text == nullptr || address == nullptr) {
    detail::SetError(WSAEFAULT);
    return -1;
  }
  if (family == detail::kWinAfInet) {
    ::in_addr a{};
    if (::inet_pton(AF_INET, text, &a) != 1) return 0;
    std::memcpy(address, &a, sizeof a);
    return 1;
  }
  if (family == detail::kWinAfInet6) {
    ::in6_addr a{};
    if (::inet_pton(AF_INET6, text, &a) != 1) return 0;
    std::memcpy(address, &a, sizeof a);
    return 1;
  }
  detail::SetError(WSAEAFNOSUPPORT);
  return -1;
}

}  // namespace win

namespace seam {

void FailNextGethostname(int wsaCode) { win::g_failNextGethostname.store(wsaCode); }

void SetHostName(std::string_view name) {
  const std::lock_guard lock(win::g_hostNameMutex);
  win::g_hostName.assign(name.substr(0, win::kHostNameBuffer - 1));
}

}  // namespace seam
