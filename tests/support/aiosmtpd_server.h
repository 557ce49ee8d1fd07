// A standard SMTP server for the tests: aiosmtpd (Debian's python3-aiosmtpd,
// run by Debian's /usr/bin/python3) in a child process on a free port of
// 127.0.0.1, through the script aiosmtpd_server.py beside this file.
//
// It keeps every message it accepts as it takes it (the bytes after DATA
// with the doubled leading dots undone) with its envelope, and every reply it
// sends, in a folder, so a test compares what a real server stored, byte for
// byte. Every wait is bounded; a server that does not start says why.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace smtp_test {

struct StoredMessage {
  std::string mailFrom;
  std::vector<std::string> rcptTos;
  std::string content;  // as the server stores it: header lines, empty line, body
};

// What the server refuses, for sessions that meet refusals.
struct AiosmtpdRefusals {
  // Every message whose content holds this text is refused after its data
  // (550) and not stored; empty: none is.
  std::string contentWith;
  // Every RCPT TO is refused (550).
  bool recipients = false;
};

class AiosmtpdServer {
 public:
  // The interpreter that has Debian's aiosmtpd.
  static constexpr char kPython[] = "/usr/bin/python3";
  // How long the server may take to start listening, or a connection to end.
  static constexpr std::chrono::milliseconds kStartLimit{20'000};

  // Starts the server with its store in `folder` (made when missing) and
  // waits until it listens.
  explicit AiosmtpdServer(const std::filesystem::path& folder, const AiosmtpdRefusals& refusals = {});
  // The same with another script in place of aiosmtpd_server.py.
  AiosmtpdServer(const std::filesystem::path& folder, const std::filesystem::path& script,
                 const AiosmtpdRefusals& refusals = {});
  // Stops the server and reaps it.
  ~AiosmtpdServer();
  AiosmtpdServer(const AiosmtpdServer&) = delete;
  AiosmtpdServer& operator=(const AiosmtpdServer&) = delete;

  bool Listening() const { return m_port != 0; }
  std::uint16_t Port() const { return m_port; }
  // Why the server is not listening or a wait failed, with what it wrote
  // on its standard error; empty while all is well.
  const std::string& Failure() const { return m_failure; }

  // Waits until `count` connections have ended; false (and Failure() says
  // why) when the server ends or the limit passes first.
  bool WaitForEndedConnections(int count, std::chrono::milliseconds limit = kStartLimit);

  // The messages accepted so far, in the order accepted.
  std::vector<StoredMessage> Messages() const;
  // The dialogue of connection `number` (1 = first): "> HELO name" for each
  // HELO argument and "< reply" for each reply, in order.
  std::vector<std::string> Dialogue(int number) const;

 private:
  // Reads the server's report lines until `done` holds of them; false (and
  // Failure() names `what`) when the server ends or the limit passes first.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, const std::string& what);
  void Fail(const std::string& why);

  std::filesystem::path m_folder;
  pid_t m_pid = -1;
  int m_reports = -1;     // the read end of the server's standard output
  std::string m_pending;  // report bytes not yet ending in LF
  std::vector<std::string> m_lines;
  std::uint16_t m_port = 0;
  std::string m_failure;
};

}  // namespace smtp_test
