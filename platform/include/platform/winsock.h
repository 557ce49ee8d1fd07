// Windows Sockets on POSIX sockets, with the Winsock names, structures and
// error codes. Every name lives in namespace win: call win::socket(...),
// win::send(...), compare with win::SOCKET_ERROR, read win::WSAGetLastError().
//
// No POSIX header is included here. Several Winsock constants have the names
// of POSIX macros (AF_INET, SOCK_STREAM, IPPROTO_TCP, INADDR_ANY, FD_SETSIZE,
// ...); they are declared here as constants whatever the include order, but in
// a source that also includes the POSIX socket headers, the qualified name
// win::AF_INET is rewritten by the macro: write plain AF_INET there, which has
// the same value for AF_INET, SOCK_STREAM, SOCK_DGRAM and IPPROTO_TCP/UDP.
// The fd_set helpers are functions with their own names, because FD_SET,
// FD_ZERO, FD_ISSET and FD_CLR are macros in almost every Linux source:
//   win::fd_zero(&set)       instead of FD_ZERO(&set)
//   win::fd_add(s, &set)     instead of FD_SET(s, &set)
//   win::fd_isset(s, &set)   instead of FD_ISSET(s, &set)
//   win::fd_clr(s, &set)     instead of FD_CLR(s, &set)
//
// Semantics kept from Windows:
// - WSAStartup counts start-ups; every call needs one (else WSANOTINITIALISED).
//   The last WSACleanup closes every socket still open.
// - A SOCKET is a handle number that is never handed out twice: after
//   closesocket, every call on it fails with WSAENOTSOCK and can never reach
//   a socket or file opened later.
// - send never raises SIGPIPE and sends everything it is given (blocking);
//   a write to a connection the peer has closed fails with WSAECONNRESET
//   (WSAESHUTDOWN after our own shutdown(SD_SEND)).
// - Failures set the calling thread's last error, read with WSAGetLastError.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include <platform/windef.h>

namespace win {

using SOCKET = std::uintptr_t;
using u_char = unsigned char;
using u_short = std::uint16_t;
using u_int = unsigned int;
using u_long = std::uint32_t;
using ::WORD;  // windef.h

constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

constexpr WORD MAKEWORD(unsigned low, unsigned high) {
  return static_cast<WORD>((low & 0xFFu) | ((high & 0xFFu) << 8));
}
constexpr unsigned LOBYTE(WORD w) { return w & 0xFFu; }
constexpr unsigned HIBYTE(WORD w) { return (w >> 8) & 0xFFu; }

// Winsock error codes.
constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
constexpr int WSA_INVALID_PARAMETER = 87;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAENOTEMPTY = 10066;
constexpr int WSAEPROCLIM = 10067;
constexpr int WSAEUSERS = 10068;
constexpr int WSAEDQUOT = 10069;
constexpr int WSAESTALE = 10070;
constexpr int WSAEREMOTE = 10071;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAEDISCON = 10101;
constexpr int WSASYSCALLFAILURE = 10107;
constexpr int WSATYPE_NOT_FOUND = 10109;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// Start-up.
constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  WORD wVersion;      // the version the caller will use
  WORD wHighVersion;  // the highest version offered: 2.2
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};

// 0 on success; otherwise the error code itself (WSAVERNOTSUPPORTED for a
// major version of 0, WSAEFAULT for a null data pointer).
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();  // 0, or SOCKET_ERROR (WSANOTINITIALISED) without a start-up
int WSAGetLastError();
void WSASetLastError(int error);

// Constants that share their names with POSIX macros (see the top of the file).
#pragma push_macro("AF_UNSPEC")
#pragma push_macro("AF_INET")
#pragma push_macro("AF_INET6")
#pragma push_macro("PF_INET")
#pragma push_macro("SOCK_STREAM")
#pragma push_macro("SOCK_DGRAM")
#pragma push_macro("IPPROTO_TCP")
#pragma push_macro("IPPROTO_UDP")
#pragma push_macro("INADDR_ANY")
#pragma push_macro("INADDR_LOOPBACK")
#pragma push_macro("INADDR_NONE")
#pragma push_macro("INET_ADDRSTRLEN")
#pragma push_macro("INET6_ADDRSTRLEN")
#pragma push_macro("MSG_OOB")
#pragma push_macro("MSG_PEEK")
#pragma push_macro("MSG_WAITALL")
#pragma push_macro("AI_PASSIVE")
#pragma push_macro("AI_CANONNAME")
#pragma push_macro("AI_NUMERICHOST")
#pragma push_macro("AI_NUMERICSERV")
#pragma push_macro("AI_ALL")
#pragma push_macro("AI_ADDRCONFIG")
#pragma push_macro("AI_V4MAPPED")
#pragma push_macro("SOMAXCONN")
#pragma push_macro("FD_SETSIZE")
#pragma push_macro("SOL_SOCKET")
#pragma push_macro("SO_KEEPALIVE")
#pragma push_macro("SO_SNDBUF")
#pragma push_macro("SO_RCVBUF")
#pragma push_macro("TCP_NODELAY")
#pragma push_macro("htons")
#pragma push_macro("ntohs")
#pragma push_macro("htonl")
#pragma push_macro("ntohl")
#undef AF_UNSPEC
#undef AF_INET
#undef AF_INET6
#undef PF_INET
#undef SOCK_STREAM
#undef SOCK_DGRAM
#undef IPPROTO_TCP
#undef IPPROTO_UDP
#undef INADDR_ANY
#undef INADDR_LOOPBACK
#undef INADDR_NONE
#undef INET_ADDRSTRLEN
#undef INET6_ADDRSTRLEN
#undef MSG_OOB
#undef MSG_PEEK
#undef MSG_WAITALL
#undef AI_PASSIVE
#undef AI_CANONNAME
#undef AI_NUMERICHOST
#undef AI_NUMERICSERV
#undef AI_ALL
#undef AI_ADDRCONFIG
#undef AI_V4MAPPED
#undef SOMAXCONN
#undef FD_SETSIZE
#undef SOL_SOCKET
#undef SO_KEEPALIVE
#undef SO_SNDBUF
#undef SO_RCVBUF
#undef TCP_NODELAY
#undef htons
#undef ntohs
#undef htonl
#undef ntohl

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int AF_INET6 = 23;
constexpr int PF_INET = AF_INET;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr u_long INADDR_ANY = 0x00000000u;
constexpr u_long INADDR_LOOPBACK = 0x7F000001u;
constexpr u_long INADDR_NONE = 0xFFFFFFFFu;
constexpr int INET_ADDRSTRLEN = 22;
constexpr int INET6_ADDRSTRLEN = 65;
constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_WAITALL = 0x8;
constexpr int AI_PASSIVE = 0x01;
constexpr int AI_CANONNAME = 0x02;
constexpr int AI_NUMERICHOST = 0x04;
constexpr int AI_NUMERICSERV = 0x08;
constexpr int AI_ALL = 0x0100;
constexpr int AI_ADDRCONFIG = 0x0400;
constexpr int AI_V4MAPPED = 0x0800;
constexpr int SOMAXCONN = 0x7FFFFFFF;
constexpr int FD_SETSIZE = 64;
// Socket options (setsockopt): levels and names, with Winsock's values.
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int TCP_NODELAY = 0x0001;  // level IPPROTO_TCP

// Byte order: network order is big-endian.
constexpr u_short htons(u_short v) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<u_short>((v >> 8) | (v << 8));
  } else {
    return v;
  }
}
constexpr u_short ntohs(u_short v) { return htons(v); }
constexpr u_long htonl(u_long v) {
  if constexpr (std::endian::native == std::endian::little) {
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
  } else {
    return v;
  }
}
constexpr u_long ntohl(u_long v) { return htonl(v); }

#pragma pop_macro("ntohl")
#pragma pop_macro("htonl")
#pragma pop_macro("ntohs")
#pragma pop_macro("htons")
#pragma pop_macro("TCP_NODELAY")
#pragma pop_macro("SO_RCVBUF")
#pragma pop_macro("SO_SNDBUF")
#pragma pop_macro("SO_KEEPALIVE")
#pragma pop_macro("SOL_SOCKET")
#pragma pop_macro("FD_SETSIZE")
#pragma pop_macro("SOMAXCONN")
#pragma pop_macro("AI_V4MAPPED")
#pragma pop_macro("AI_ADDRCONFIG")
#pragma pop_macro("AI_ALL")
#pragma pop_macro("AI_NUMERICSERV")
#pragma pop_macro("AI_NUMERICHOST")
#pragma pop_macro("AI_CANONNAME")
#pragma pop_macro("AI_PASSIVE")
#pragma pop_macro("MSG_WAITALL")
#pragma pop_macro("MSG_PEEK")
#pragma pop_macro("MSG_OOB")
#pragma pop_macro("INET6_ADDRSTRLEN")
#pragma pop_macro("INET_ADDRSTRLEN")
#pragma pop_macro("INADDR_NONE")
#pragma pop_macro("INADDR_LOOPBACK")
#pragma pop_macro("INADDR_ANY")
#pragma pop_macro("IPPROTO_UDP")
#pragma pop_macro("IPPROTO_TCP")
#pragma pop_macro("SOCK_DGRAM")
#pragma pop_macro("SOCK_STREAM")
#pragma pop_macro("PF_INET")
#pragma pop_macro("AF_INET6")
#pragma pop_macro("AF_INET")
#pragma pop_macro("AF_UNSPEC")

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Addresses, in the Windows layouts. Port and address are in network order.
struct in_addr {
  u_long s_addr;
};

#pragma push_macro("s6_addr")
#undef s6_addr
struct in6_addr {
  u_char
      s6_addr[16];  // not nameable beside <netinet/in.h>, whose macro renames it: copy the whole struct there
};
#pragma pop_macro("s6_addr")

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  u_short sin_family;
  u_short sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};

struct sockaddr_in6 {
  u_short sin6_family;
  u_short sin6_port;
  u_long sin6_flowinfo;
  in6_addr sin6_addr;
  u_long sin6_scope_id;
};

struct addrinfo {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  std::size_t ai_addrlen;
  char* ai_canonname;
  sockaddr* ai_addr;
  addrinfo* ai_next;
};

// Socket sets for select, in the Windows layout: a count and the handles.
struct fd_set {
  u_int fd_count;
  SOCKET fd_array[64];
};

struct timeval {
  long tv_sec;
  long tv_usec;
};

inline void fd_zero(fd_set* set) { set->fd_count = 0; }

inline bool fd_isset(SOCKET s, const fd_set* set) {
  for (u_int i = 0; i < set->fd_count && i < 64; ++i) {
    if (set->fd_array[i] == s) return true;
  }
  return false;
}

// Adds s unless it is already there or the set is full (64 handles).
inline void fd_add(SOCKET s, fd_set* set) {
  if (set->fd_count < 64 && !fd_isset(s, set)) set->fd_array[set->fd_count++] = s;
}

inline void fd_clr(SOCKET s, fd_set* set) {
  for (u_int i = 0; i < set->fd_count && i < 64; ++i) {
    if (set->fd_array[i] == s) {
      for (u_int j = i + 1; j < set->fd_count && j < 64; ++j) set->fd_array[j - 1] = set->fd_array[j];
      --set->fd_count;
      return;
    }
  }
}

// Sockets. Results and failures as in Winsock: SOCKET_ERROR / INVALID_SOCKET
// and the reason in WSAGetLastError().
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
// Blocking; a connection not made within 80 seconds (scaled by the
// socket-wait test seam) fails with WSAETIMEDOUT.
int connect(SOCKET s, const sockaddr* name, int nameLength);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
int getsockname(SOCKET s, sockaddr* name, int* nameLength);
int shutdown(SOCKET s, int how);  // SD_RECEIVE, SD_SEND, SD_BOTH
// Sets an option from an int (a BOOL for the on/off ones): SO_KEEPALIVE,
// SO_SNDBUF, SO_RCVBUF at level SOL_SOCKET; TCP_NODELAY at IPPROTO_TCP, which
// sends each piece at once instead of waiting for the acknowledgement of
// the one before. 0, or SOCKET_ERROR (WSAENOPROTOOPT for another option or
// level, WSAEFAULT when optionLength is short of an int).
int setsockopt(SOCKET s, int level, int optionName, const char* optionValue, int optionLength);
// The same options as an int into optionValue (*optionLength at least an int;
// it takes the size written).
int getsockopt(SOCKET s, int level, int optionName, char* optionValue, int* optionLength);
// Sends all len bytes (blocking); gives len, or SOCKET_ERROR. Never SIGPIPE.
// When the peer takes no byte for 80 seconds (scaled by the socket-wait test
// seam) the send fails with WSAETIMEDOUT, and so does every later send on
// that socket, at once.
int send(SOCKET s, const char* buffer, int len, int flags);
// One receive of at most len bytes: the count, 0 when the peer has closed the
// connection, or SOCKET_ERROR.
int recv(SOCKET s, char* buffer, int len, int flags);
// Waits until a socket of the sets is readable (data, a pending connection or
// a close by the peer), writable or has out-of-band data, or the time-out has
// passed (a null timeout waits without limit). The sets keep only the ready
// sockets. Result: the number of ready sockets, 0 at the time-out, or
// SOCKET_ERROR (WSAENOTSOCK when a set holds a closed or unknown handle,
// WSAEINVAL when all sets are empty). nfds is ignored, as on Windows.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);

// Names. gethostname fails with WSAEFAULT when the name does not fit.
int gethostname(char* name, int nameLength);
// Gives 0 with a list in *result (release it with freeaddrinfo), or a Winsock
// code: WSAHOST_NOT_FOUND (11001) for an unknown name, WSATRY_AGAIN (11002),
// WSANO_RECOVERY (11003), WSANO_DATA (11004) for a name without an address of
// the family asked for, WSAEAFNOSUPPORT, WSAESOCKTNOSUPPORT, WSAEINVAL,
// WSATYPE_NOT_FOUND. The code is also the thread's last error. An empty node
// name stands for this computer, as on Windows. Names under the reserved
// top-level domain "invalid" are never looked up: they are not found.
int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void freeaddrinfo(addrinfo* list);
// The dotted (or IPv6) text of an address into buffer; nullptr when the family
// is unknown (WSAEAFNOSUPPORT) or the text with its NUL does not fit
// (WSA_INVALID_PARAMETER).
const char* inet_ntop(int family, const void* address, char* buffer, std::size_t size);
// 1 when text is a valid address of the family (stored through address),
// 0 when it is not, -1 for an unknown family (WSAEAFNOSUPPORT).
int inet_pton(int family, const char* text, void* address);

}  // namespace win
