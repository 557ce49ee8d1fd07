// Addresses: the Winsock layouts to and from the POSIX ones, and the texts
// of addresses (inet_ntop, inet_pton).
#include "winsock_internal.h"
#include "winsock_address.h"
#include "winsock_codes.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace win {
namespace {

// The longest dotted IPv4 text is 15 characters, so formatting into this buffer never truncates;
// the caller's room is checked only after formatting.
constexpr std::size_t kIpv4TextBuffer = 16;  // "255.255.255.255" and a NUL

}  // namespace

namespace detail {

// Families are matched by value one by one, not assumed to share numbers with POSIX; any other
// family gives -1 so the caller can reject it.
int PosixFamily(int winFamily) {
  if (winFamily == kWinAfInet) return AF_INET;
  if (winFamily == kWinAfInet6) return AF_INET6;
  if (winFamily == kWinAfUnspec) return AF_UNSPEC;
  return -1;
}

// A Winsock address as a POSIX one; 0, or the Winsock error code.
int ToPosix(const win::sockaddr* name, int length, sockaddr_storage* out, socklen_t* outLength) {
  // The generic structure must fit before the family is read; a null name or a shorter length is
  // WSAEFAULT.
  if (name == nullptr || length < static_cast<int>(sizeof(win::sockaddr))) return WSAEFAULT;
  u_short family = 0;
  // The family is copied out with memcpy, so the caller's buffer needs no particular alignment;
  // zeroing *out next leaves every POSIX field that Winsock lacks at zero.
  std::memcpy(&family, name, sizeof family);
  *out = {};
  if (family == kWinAfInet) {
    if (length < static_cast<int>(sizeof(win::sockaddr_in))) return WSAEFAULT;
    win::sockaddr_in in{};
    std::memcpy(&in, name, sizeof in);
    auto* p = reinterpret_cast<::sockaddr_in*>(out);
    p->sin_family = AF_INET;
    // Port and address are copied unchanged: both layouts keep them in network byte order, so no
    // byte swap is needed.
    p->sin_port = in.sin_port;
    p->sin_addr.s_addr = in.sin_addr.s_addr;
    *outLength = sizeof(::sockaddr_in);
    return 0;
  }
  if (family == kWinAfInet6) {
    // Each family then needs its own full length. An AF_INET6 name whose length covers only the
    // generic structure passes the first check but fails here.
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
  // Any family but IPv4 and IPv6, AF_UNSPEC included, is WSAEAFNOSUPPORT here.
  return WSAEAFNOSUPPORT;
}

// A POSIX address into a Winsock one; 0, or the Winsock error code.
int FromPosix(const sockaddr_storage& in, win::sockaddr* name, int* length) {
  // *length is the room on entry and the size written on success. On any failure nothing is
  // written and *length keeps the caller's value.
  if (name == nullptr || length == nullptr) return WSAEFAULT;
  if (in.ss_family == AF_INET) {
    if (*length < static_cast<int>(sizeof(win::sockaddr_in))) return WSAEFAULT;
    const auto* p = reinterpret_cast<const ::sockaddr_in*>(&in);
    win::sockaddr_in out{};
    out.sin_family = static_cast<u_short>(kWinAfInet);
    out.sin_port = p->sin_port;
    out.sin_addr.s_addr = p->sin_addr.s_addr;
    // The Winsock structure is built whole in a zeroed local and then copied in, so padding
    // reaches the caller as zero.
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

}  // namespace detail

// Failures follow the Winsock convention: nullptr, with the thread's last error set rather than
// errno.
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
    // n excludes the NUL, hence the +1. A buffer exactly as long as the text is rejected, and
    // nothing is written on failure.
    if (n < 0 || static_cast<std::size_t>(n) + 1 > size) {
      detail::SetError(WSA_INVALID_PARAMETER);
      return nullptr;
    }
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n) + 1);
    return buffer;
  }
  if (family == detail::kWinAfInet6) {
    ::in6_addr a{};
    // The address is first copied into a local in6_addr, so the system call reads an aligned
    // structure whatever the caller passed.
    std::memcpy(&a, address, sizeof a);
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET6, &a, text.data(), text.size()) == nullptr) {
      detail::SetError(WSA_INVALID_PARAMETER);
      return nullptr;
    }
    const std::size_t n = std::strlen(text.data());
    // The same room rule as IPv4 applies: the text and its NUL must fit, or nothing is copied.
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

// Returns 1 when parsed and 0 when the text is no address of that family, with no last error set.
// It returns -1, with the last error set, for null pointers or another family.
int inet_pton(int family, const char* text, void* address) {
  if (text == nullptr || address == nullptr) {
    detail::SetError(WSAEFAULT);
    return -1;
  }
  if (family == detail::kWinAfInet) {
    ::in_addr a{};
    // The result is parsed into a local first, so on 0 the caller's address is left untouched.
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
