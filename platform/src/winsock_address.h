// Addresses between the Winsock and the POSIX layouts.
#pragma once

#include "winsock_internal.h"

#include <sys/socket.h>

namespace win::detail {

// The POSIX family of a Winsock one (AF_UNSPEC included); -1 for another.
int PosixFamily(int winFamily);
// A Winsock address as a POSIX one; 0, or the Winsock error code.
int ToPosix(const win::sockaddr* name, int length, sockaddr_storage* out, socklen_t* outLength);
// A POSIX address into a Winsock one (*length: the room, then the size
// written); 0, or the Winsock error code.
int FromPosix(const sockaddr_storage& in, win::sockaddr* name, int* length);

}  // namespace win::detail
