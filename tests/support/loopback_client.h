// A plain TCP client on 127.0.0.1, for tests of the scripted server itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace smtp_test {

class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port);
  ~LoopbackClient();
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool Connected() const { return m_fd >= 0; }
  bool Send(const std::string& bytes);
  // One receive, waiting at most `timeout`. Empty with `closed` set when the
  // server closed the connection; empty with `closed` clear at the time-out.
  std::string ReceiveOnce(std::chrono::milliseconds timeout, bool* closed = nullptr);
  // Receives until the bytes end in CR LF, the server closes, or time is up.
  std::string ReceiveLine(std::chrono::milliseconds timeout);
  void Close();

 private:
  int m_fd = -1;
};

}  // namespace smtp_test
