#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace smtp_test {

LoopbackClient::LoopbackClient(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

LoopbackClient::~LoopbackClient() { Close(); }

void LoopbackClient::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

bool LoopbackClient::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (m_fd >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // would end the test program.
    const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  // True after all bytes went out, including an empty string; false when the client never
  // connected.
  return m_fd >= 0;
}

std::string LoopbackClient::ReceiveOnce(std::chrono::milliseconds timeout, bool* closed) {
  if (closed != nullptr) *closed = false;
  if (m_fd < 0) {
    if (closed != nullptr) *closed = true;
    return {};
  }
  pollfd fds{m_fd, POLLIN, 0};
  // A poll time-out or error returns empty with `closed` left clear.
  if (::poll(&fds, 1, static_cast<int>(timeout.count())) <= 0) {
    return {};
  }
  std::array<char, 4096> buffer{};
  const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
  // A recv of zero means the server closed its side; a recv error is reported the same way.
  if (n <= 0) {
    if (closed != nullptr) *closed = true;
    return {};
  }
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string LoopbackClient::ReceiveLine(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::string text;
  // The text may hold several lines, or one partial line, when a chunk carried bytes past a CR LF
  // or time ran out.
  while (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
    // The wait left is recomputed each round, so the whole call stays within `timeout`.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    bool closed = false;
    text += ReceiveOnce(left, &closed);
    if (closed) break;
  }
  return text;
}

}  // namespace smtp_test
