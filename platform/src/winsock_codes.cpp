// The thread's last Winsock error, and the tables from the system's failures
// (errno values, the resolver's results) to the Winsock codes.
#include "winsock_internal.h"
#include "winsock_codes.h"

#include <cerrno>

#include <netdb.h>

namespace win::detail {
namespace {

// Each thread keeps its own last error. It starts at 0 and changes only through SetError.
thread_local int t_lastError = 0;

}  // namespace

void SetError(int code) { t_lastError = code; }

int LastError() { return t_lastError; }

// errno is read at call time, so this must run straight after the failing system call, before
// anything else can change errno.
int FailFromErrno() {
  SetError(CodeFromErrno(errno));
  return SOCKET_ERROR;
}

// Several errno values share one code: EBADF and ENOTSOCK both give WSAENOTSOCK, EMFILE and ENFILE
// give WSAEMFILE, and ENOBUFS and ENOMEM give WSAENOBUFS. A zero stays 0, meaning no error.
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
    // An errno without an entry becomes WSASYSCALLFAILURE instead of passing through, so callers
    // only see Winsock codes.
    default:
      return WSASYSCALLFAILURE;
  }
}

// Resolver results are their own numbers, not errno values, so they get a separate table. Zero
// stays 0.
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
    // EAI_SYSTEM means the resolver failed in a system call, so the reason is taken from errno
    // through the errno table above.
    case EAI_SYSTEM:
      return CodeFromErrno(errno);
    // An unknown resolver result counts as unrecoverable.
    default:
      return WSANO_RECOVERY;
  }
}

}  // namespace win::detail

namespace win {

// Both entry points work on the same thread-local value, so a code set by any socket call on this
// thread is seen here.
int WSAGetLastError() { return detail::LastError(); }

void WSASetLastError(int error) { detail::SetError(error); }

}  // namespace win
