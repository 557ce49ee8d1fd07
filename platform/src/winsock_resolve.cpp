// Host names and their addresses: gethostname, and getaddrinfo's lists in
// the Winsock layouts, released by freeaddrinfo.
#include "winsock_internal.h"
#include "winsock_address.h"
#include "winsock_codes.h"
#include "winsock_seams.h"
#include "winsock_table.h"
#include "wnd_blocking.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace win {
namespace {

using detail::kHostNameBuffer;

// One entry of a list made by getaddrinfo: the entry, its address and its
// canonical name, released together by freeaddrinfo.
struct ListNode {
  // info must stay the first member: the list hands out &node->info, and FreeList casts that
  // pointer back to the whole ListNode.
  addrinfo info;
  // The address lives inside the node and is large enough for either family, so ai_addr needs no
  // allocation of its own.
  union {
    win::sockaddr_in v4;
    win::sockaddr_in6 v6;
  } address;
  // Owned by the node and deleted by FreeList; null when the entry has no name or copying it
  // failed.
  char* canonicalName;
};

// Names in the reserved top-level domain "invalid" never resolve; they are
// answered here at once instead of asking a name server that may be slow or
// missing.
bool IsReservedInvalid(std::string_view name) {
  // One trailing dot is dropped, so "host.invalid." is treated like "host.invalid".
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  constexpr std::string_view kTld = "invalid";
  if (name.size() < kTld.size()) return false;
  const std::string_view tail = name.substr(name.size() - kTld.size());
  for (std::size_t i = 0; i < kTld.size(); ++i) {
    const char c = tail[i];
    // Case is folded for ASCII letters only.
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kTld[i]) return false;
  }
  // The match must be the whole name or its whole last label. "x.INVALID" matches; "notinvalid"
  // does not, because the byte before the tail is 't', not '.'.
  return name.size() == kTld.size() || name[name.size() - kTld.size() - 1] == '.';
}

// Any bit outside the seven known flags makes the hints invalid. Otherwise each Winsock flag is
// translated by name to its POSIX bit, since the values need not agree.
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
    // The next pointer is read before the node is deleted.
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
    // Only IPv4 and IPv6 entries are kept; entries of other families are skipped.
    if (p->ai_family != AF_INET && p->ai_family != AF_INET6) continue;
    // If a node cannot be allocated, every node built so far is freed and false is returned,
    // leaving *out unset.
    auto* node = new (std::nothrow) ListNode{};
    if (node == nullptr) {
      FreeList(head);
      return false;
    }
    node->info.ai_flags = 0;
    node->info.ai_socktype = p->ai_socktype;
    node->info.ai_protocol = p->ai_protocol;
    node->info.ai_family = p->ai_family == AF_INET ? detail::kWinAfInet : detail::kWinAfInet6;
    sockaddr_storage posix{};
    // The POSIX address is copied into a zeroed sockaddr_storage, at most its size, so FromPosix
    // reads a complete structure.
    std::memcpy(&posix, p->ai_addr, std::min<std::size_t>(p->ai_addrlen, sizeof posix));
    // The room offered is the union's size, which fits either family. FromPosix then sets length
    // to the size of the structure it wrote.
    int length = sizeof node->address;
    detail::FromPosix(posix, reinterpret_cast<win::sockaddr*>(&node->address), &length);
    node->info.ai_addrlen = static_cast<std::size_t>(length);
    node->info.ai_addr = reinterpret_cast<win::sockaddr*>(&node->address);
    if (p->ai_canonname != nullptr) {
      const std::size_t n = std::strlen(p->ai_canonname);
      // If the name cannot be copied, ai_canonname stays unset and the entry is still kept.
      node->canonicalName = new (std::nothrow) char[n + 1];
      if (node->canonicalName != nullptr) {
        std::memcpy(node->canonicalName, p->ai_canonname, n + 1);
        node->info.ai_canonname = node->canonicalName;
      }
    }
    *tail = &node->info;
    // tail always points at the last next field, so entries are appended in the system's order.
    tail = &node->info.ai_next;
  }
  *out = head;
  return true;
}

// This computer's name, NUL-terminated; false (errno set) when the system
// has none.
bool LocalHostName(std::array<char, kHostNameBuffer>& here) {
  // When detail::TestHostName gives a nonempty name, it is copied, cut to 255 bytes and
  // NUL-terminated, and the system is not asked.
  if (const std::string name = detail::TestHostName(); !name.empty()) {
    here[name.copy(here.data(), here.size() - 1)] = '\0';
    return true;
  }
  // Only size - 1 bytes are offered. Both callers zero-fill the array, so the last byte stays NUL
  // even if the system cuts the name without one.
  return ::gethostname(here.data(), here.size() - 1) == 0;
}

// getaddrinfo reports a code both as its result and as the last error. Finish(0) therefore also
// clears the last error on success.
int Finish(int code) {
  detail::SetError(code);
  return code;
}

}  // namespace

int gethostname(char* name, int nameLength) {
  if (!detail::RequireStartup()) return SOCKET_ERROR;
  // A forced failure code from the seams is reported before the arguments are checked.
  if (const int forced = detail::TakeForcedGethostnameFailure(); forced != 0) {
    detail::SetError(forced);
    return SOCKET_ERROR;
  }
  if (name == nullptr || nameLength <= 0) {
    detail::SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::array<char, kHostNameBuffer> here{};
  if (!LocalHostName(here)) return detail::FailFromErrno();
  // The name, NUL included, must fit, or nothing is copied. A 9-character name, for example, needs
  // nameLength of at least 10.
  const std::size_t needed = std::strlen(here.data()) + 1;
  if (needed > static_cast<std::size_t>(nameLength)) {
    detail::SetError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, here.data(), needed);
  return 0;
}

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  // Without startup the code is returned directly, without going through Finish.
  if (!detail::RequireStartup()) return WSANOTINITIALISED;
  if (result == nullptr) return Finish(WSAEINVAL);
  *result = nullptr;
  // With neither a node nor a service there is nothing to look up.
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
    // Only family, socket type, protocol and the mapped flags are passed on; the other hint fields
    // are left zero.
    if (!MapFlags(hints->ai_flags, &posixHints.ai_flags)) return Finish(WSAEINVAL);
  }

  // An empty name stands for this computer, as on Windows.
  std::array<char, kHostNameBuffer> self{};
  // self is declared at function scope because node points into it until ::getaddrinfo returns.
  if (node != nullptr && node[0] == '\0') {
    if (!LocalHostName(self)) return Finish(WSAHOST_NOT_FOUND);
    node = self.data();
  }
  // This check runs after the empty-name substitution, so this computer's own name is checked too.
  if (node != nullptr && IsReservedInvalid(node)) return Finish(WSAHOST_NOT_FOUND);

  ::addrinfo* found = nullptr;
  // Resolving can take seconds: the window shows what came before it.
  wnd::AboutToBlock(wnd::Blocking::Long);
  const int error = ::getaddrinfo(node, service, hints != nullptr ? &posixHints : nullptr, &found);
  // On failure the system made no list, so there is nothing to free.
  if (error != 0) return Finish(detail::CodeFromGai(error));
  // The converted list holds its own copies of addresses and names, so the system's list is freed
  // whether or not conversion succeeded.
  const bool ok = Convert(found, result);
  ::freeaddrinfo(found);
  if (!ok) return Finish(WSA_NOT_ENOUGH_MEMORY);
  return Finish(0);
}

// Only lists made by this getaddrinfo may be passed, because FreeList treats each entry as a
// ListNode.
void freeaddrinfo(addrinfo* list) { FreeList(list); }

}  // namespace win
