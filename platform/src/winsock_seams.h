// The state the sockets' test seams set, as the socket calls read it.
#pragma once

#include <string>

namespace win::detail {

// The socket waits' scale (1.0 but in tests).
double WaitScale();
// A forced failure of the next WSAStartup (0: none), taken once.
int TakeForcedStartupFailure();
// A forced failure of the next gethostname (0: none), taken once.
int TakeForcedGethostnameFailure();
// A test's name for this computer; empty: the system's.
std::string TestHostName();
// Counts one write handed to the system by the sends.
void CountSystemSend();

}  // namespace win::detail
