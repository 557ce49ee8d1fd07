// A loopback listener that never accepts, its accept queue filled with
// connections that are never taken: the system drops a later handshake, so
// a connection to it neither succeeds nor is refused, it hangs.
#pragma once

#include <cstdint>
#include <vector>

namespace pelmora_test {

class FullBacklogPeer {
 public:
  FullBacklogPeer();
  ~FullBacklogPeer();
  FullBacklogPeer(const FullBacklogPeer&) = delete;
  FullBacklogPeer& operator=(const FullBacklogPeer&) = delete;

  // True once the accept queue is full by the system's own count.
  bool Full() const { return m_full; }
  std::uint16_t Port() const { return m_port; }

 private:
  int m_listener = -1;
  std::vector<int> m_fillers;
  std::uint16_t m_port = 0;
  bool m_full = false;
};

}  // namespace pelmora_test
