// The sockets' test seams: the scale of the socket waits, forced failures of
// WSAStartup and gethostname, this computer's name, the count of the sends'
// writes; and their reset. Production code never sets them.
#include "winsock_internal.h"
#include "winsock_seams.h"
#include "winsock_codes.h"
#include "winsock_table.h"
#include "platform/rt_test_seams.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace win::detail {
namespace {

std::atomic<double> g_waitScale{1.0};
std::atomic<int> g_failNextStartup{0};
std::atomic<int> g_failNextGethostname{0};
std::mutex g_hostNameMutex;
std::string g_hostName;
std::atomic<std::int64_t> g_systemSends{0};

}  // namespace

double WaitScale() { return g_waitScale.load(); }

int TakeForcedStartupFailure() { return g_failNextStartup.exchange(0); }

int TakeForcedGethostnameFailure() { return g_failNextGethostname.exchange(0); }

std::string TestHostName() {
  const std::lock_guard lock(g_hostNameMutex);
  return g_hostName;
}

void CountSystemSend() { g_systemSends.fetch_add(1, std::memory_order_relaxed); }

}  // namespace win::detail

namespace seam {

void SetSocketWaitScale(double scale) { win::detail::g_waitScale.store(scale > 0 ? scale : 0.0); }

double SocketWaitScale() { return win::detail::g_waitScale.load(); }

void FailNextWsaStartup(int wsaCode) { win::detail::g_failNextStartup.store(wsaCode); }

void FailNextGethostname(int wsaCode) { win::detail::g_failNextGethostname.store(wsaCode); }

void SetHostName(std::string_view name) {
  const std::lock_guard lock(win::detail::g_hostNameMutex);
  win::detail::g_hostName.assign(name.substr(0, win::detail::kHostNameBuffer - 1));
}

int WsaStartupCount() { return win::detail::StartupCount(); }

std::int64_t SystemSendCount() { return win::detail::g_systemSends.load(); }

int WinsockCodeFromErrno(int errnoValue) { return win::detail::CodeFromErrno(errnoValue); }

void ResetSocketSeams() {
  SetSocketWaitScale(1.0);
  FailNextWsaStartup(0);
  FailNextGethostname(0);
  SetHostName({});
}

}  // namespace seam
