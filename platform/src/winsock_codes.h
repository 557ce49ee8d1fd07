// The thread's last Winsock error, and the Winsock codes of the system's
// failures: errno values and the resolver's results.
#pragma once

namespace win::detail {

// Sets the calling thread's last Winsock error.
void SetError(int code);
// The calling thread's last Winsock error.
int LastError();
// Sets the last error from errno and gives SOCKET_ERROR.
int FailFromErrno();
// The Winsock code for an errno value.
int CodeFromErrno(int errnoValue);
// The Winsock code for a result of the system's getaddrinfo (an EAI_SYSTEM
// failure by its errno).
int CodeFromGai(int error);

}  // namespace win::detail
