/*
 * Runs aiosmtpd as a child process and follows it through the lines it writes to standard output.
 * The constructor forks and execs the interpreter with the script, the store folder and any
 * refusal flags, then reads report lines until one gives the port. ReadUntil is the one reader: it
 * appends bytes to m_pending and splits complete lines into m_lines. It stops when a predicate
 * over all lines so far holds, when the server's output ends, or when a deadline passes. Messages
 * and Dialogue read the numbered files the server leaves in the folder, and Fail records a reason
 * together with the server's saved standard error.
 */
#include "aiosmtpd_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef PELMORA_AIOSMTPD_SCRIPT
#error "PELMORA_AIOSMTPD_SCRIPT names the server's script"
#endif

namespace smtp_test {

namespace {

using Clock = std::chrono::steady_clock;

// Report prefixes: a line starting with "port " carries the listening port, and each line starting
// with "ended " marks one finished connection.
constexpr char kPortReport[] = "port ";
constexpr char kEndedReport[] = "ended ";
constexpr char kStderrName[] = "server.stderr";

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Numbered(int number, const char* extension) {
  std::array<char, 32> name{};
  // Four digits with leading zeros, so 7 and ".content" give "0007.content".
  std::snprintf(name.data(), name.size(), "%04d%s", number, extension);
  return name.data();
}

}  // namespace

AiosmtpdServer::AiosmtpdServer(const std::filesystem::path& folder, const AiosmtpdRefusals& refusals)
    : AiosmtpdServer(folder, PELMORA_AIOSMTPD_SCRIPT, refusals) {}

AiosmtpdServer::AiosmtpdServer(const std::filesystem::path& folder, const std::filesystem::path& script,
                               const AiosmtpdRefusals& refusals)
    : m_folder(folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Checked before any pipe or fork, so a missing interpreter gives a clear reason instead of the
  // child's exit status 127.
  if (::access(kPython, X_OK) != 0) {
    Fail(std::string(kPython) + " is missing: tools/setup.sh installs python3-aiosmtpd");
    return;
  }
  // Everything the child needs is made before it exists: after fork it only
  // moves descriptors and execs.
  // -I: no user site or PYTHON* settings, Debian's packages only.
  std::vector<std::string> words = {kPython, "-I", script.string(), folder.string()};
  if (!refusals.contentWith.empty()) {
    words.push_back("--refuse-content");
    words.push_back(refusals.contentWith);
  }
  if (refusals.recipients) words.push_back("--refuse-recipients");
  // argv points into the strings' own buffers, so words must not change or grow from here until
  // execv.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int reports[2];
  // O_CLOEXEC keeps both pipe ends out of the server, except where dup2 installs the write end as
  // its standard output; dup2's copy does not carry the flag.
  if (::pipe2(reports, O_CLOEXEC) != 0) {
    Fail("no pipe for the server's reports");
    return;
  }
  const int errors = ::open((folder / kStderrName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server never outlives the test program, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended between fork and prctl, the death signal would never come; a changed
    // parent id shows that, and the child gives up.
    if (::getppid() != parent) ::_exit(127);
    // The signal mask survives exec, so it is emptied to let the server receive signals the test
    // program may have blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    ::dup2(reports[1], STDOUT_FILENO);
    if (errors >= 0) ::dup2(errors, STDERR_FILENO);
    ::execv(kPython, argv.data());
    ::_exit(127);
  }
  ::close(reports[1]);
  // With the parent's write end closed, the pipe reaches end of file once the server exits, and
  // ReadUntil takes that as the server having ended.
  if (errors >= 0) ::close(errors);
  if (nothing >= 0) ::close(nothing);
  if (pid < 0) {
    ::close(reports[0]);
    Fail("the server could not be started (fork failed)");
    return;
  }
  m_pid = pid;
  m_reports = reports[0];

  std::string portLine;
  const bool listening = ReadUntil(
      [&] {
        for (const std::string& line : m_lines) {
          if (line.rfind(kPortReport, 0) == 0) {
            portLine = line;
            return true;
          }
        }
        return false;
      },
      kStartLimit, "the report that it listens");
  if (!listening) return;
  // sizeof counts the terminator, so the offset skips just the five characters of "port ". For
  // example, "port 40123" gives 40123, while text that is no number gives 0, which the range check
  // rejects.
  const int port = std::atoi(portLine.c_str() + sizeof(kPortReport) - 1);
  if (port <= 0 || port > 65535) {
    Fail("the server reported no port: \"" + portLine + "\"");
    return;
  }
  m_port = static_cast<std::uint16_t>(port);
}

AiosmtpdServer::~AiosmtpdServer() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught; waitpid is repeated only when a signal interrupts it, so the child
    // is always reaped.
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
  }
  if (m_reports >= 0) ::close(m_reports);
}

bool AiosmtpdServer::WaitForEndedConnections(int count, std::chrono::milliseconds limit) {
  return ReadUntil(
      [&] {
        int ended = 0;
        // Counts every "ended " line since the start, so count is a running total over the
        // server's life, not the connections since the last wait.
        for (const std::string& line : m_lines) ended += line.rfind(kEndedReport, 0) == 0 ? 1 : 0;
        return ended >= count;
      },
      limit, "the end of connection " + std::to_string(count));
}

std::vector<StoredMessage> AiosmtpdServer::Messages() const {
  std::vector<StoredMessage> messages;
  // Numbers are read from 1 upward, and the first missing .content ends the list, even if later
  // numbers exist.
  for (int number = 1;; ++number) {
    const std::filesystem::path content = m_folder / Numbered(number, ".content");
    if (!std::filesystem::exists(content)) break;
    StoredMessage message;
    message.content = ReadWhole(content);
    const std::vector<std::string> envelope = ReadLines(m_folder / Numbered(number, ".envelope"));
    // The envelope's first line is MAIL FROM and each further line is one RCPT TO; a missing or
    // empty envelope file leaves both empty.
    if (!envelope.empty()) {
      message.mailFrom = envelope.front();
      message.rcptTos.assign(envelope.begin() + 1, envelope.end());
    }
    messages.push_back(std::move(message));
  }
  return messages;
}

std::vector<std::string> AiosmtpdServer::Dialogue(int number) const {
  return ReadLines(m_folder / Numbered(number, ".dialogue"));
}

bool AiosmtpdServer::ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                               const std::string& what) {
  const auto deadline = Clock::now() + limit;
  // done is asked before any read, so lines already gathered by an earlier wait can satisfy it at
  // once.
  while (!done()) {
    // The descriptor is -1 once the pipe hit end of file; with done still false, nothing more can
    // arrive.
    if (m_reports < 0) {
      Fail("the server has ended; still waiting for " + what);
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      Fail("no " + what + " from the server within " + std::to_string(limit.count()) + " ms");
      return false;
    }
    pollfd ready{m_reports, POLLIN, 0};
    // Waits at most the time left; a timeout returns 0, and the loop then finds the deadline
    // passed.
    const int n = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno != EINTR) {
      Fail("waiting for the server's reports failed");
      return false;
    }
    if (n <= 0) continue;
    std::array<char, 512> bytes{};
    const ssize_t got = ::read(m_reports, bytes.data(), bytes.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("reading the server's reports failed");
      return false;
    }
    // End of file means the server has closed its output or exited; the next pass fails unless the
    // lines read so far already satisfy done.
    if (got == 0) {
      ::close(m_reports);
      m_reports = -1;
      continue;
    }
    m_pending.append(bytes.data(), static_cast<std::size_t>(got));
    // Only complete lines move to m_lines, without their LF; a line split across reads waits in
    // m_pending for the rest.
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
      m_lines.push_back(m_pending.substr(0, end));
      m_pending.erase(0, end + 1);
    }
  }
  return true;
}

void AiosmtpdServer::Fail(const std::string& why) {
  std::ostringstream text;
  text << "aiosmtpd server: " << why;
  // Adds whatever the child wrote to its stderr file; a later failure replaces the reason recorded
  // by an earlier one.
  const std::string errors = ReadWhole(m_folder / kStderrName);
  if (!errors.empty()) text << "\n--- its standard error ---\n" << errors;
  m_failure = text.str();
}

}  // namespace smtp_test
