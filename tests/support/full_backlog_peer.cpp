#include "full_backlog_peer.h"

#include "wait_until.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pelmora_test {
namespace {

// The smallest accept queue the system keeps.
constexpr int kBacklog = 1;
// More fillers than any accept queue of kBacklog holds.
constexpr int kMostFillers = 8;

// A listener's queue as the system counts it: connections waiting to be
// accepted, and the most it takes (TCP_INFO reports these for a listener).
struct QueueState {
  std::uint32_t waiting = 0;
  std::uint32_t most = 0;
};

bool ReadQueue(int listener, QueueState& state) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  state.waiting = info.tcpi_unacked;
  state.most = info.tcpi_sacked;
  return true;
}

}  // namespace

FullBacklogPeer::FullBacklogPeer() {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listener < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(m_listener, kBacklog) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  m_port = ntohs(address.sin_port);
  // Each filler's handshake ends in the accept queue (on loopback at once);
  // the next starts only when the system counts it there.
  QueueState state;
  while (ReadQueue(m_listener, state) && state.waiting <= state.most &&
         static_cast<int>(m_fillers.size()) < kMostFillers) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (filler < 0) return;
    m_fillers.push_back(filler);
    if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
      return;
    const std::uint32_t queued = state.waiting + 1;
    if (!WaitUntil([&] { return ReadQueue(m_listener, state) && state.waiting >= queued; })) return;
  }
  m_full = state.waiting > state.most;
}

FullBacklogPeer::~FullBacklogPeer() {
  for (const int filler : m_fillers) ::close(filler);
  if (m_listener >= 0) ::close(m_listener);
}

}  // namespace pelmora_test
