/*
 * Runs a one-thread SMTP server on loopback for tests. The constructor binds an ephemeral port and
 * starts Run, which accepts one connection at a time and hands it to Serve. Serve copies the
 * current script, idle limit and keep-bytes setting, and splits received bytes into command lines.
 * After a 354 to DATA it instead scans message data for the end marker. Each event gets the
 * script's reply for its nth occurrence, sent through Answer. Every change to m_sessions is made
 * under m_mutex and followed by notify_all on m_changed, which the test-side waits and
 * SleepUnlessStopping rely on. The destructor sets m_stopping, writes a byte to the wake pipe to
 * cut a poll short, and joins the thread.
 */
#include "scripted_smtp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace smtp_test {

namespace {

// Each recv takes at most this many bytes, so a larger send is handled over several passes of
// Serve's loop.
constexpr std::size_t kReceiveSize = 64 * 1024;
// How often blocked waits look at the stop flag.
constexpr int kPollSliceMs = 20;

// The end-of-data marker, matched byte by byte so that it may arrive split
// over any number of receives. State n: the first n bytes of "\r\n.\r\n" are
// the latest ones seen.
constexpr char kMarker[] = "\r\n.\r\n";
// The length of kMarker without its terminating NUL; a state equal to it means the whole marker
// has been seen.
constexpr int kMarkerLength = 5;
// The marker's dot line: ".\r\n".
constexpr std::size_t kDotLineLength = 3;

// Advances the marker match by one byte. On a mismatch only a CR can restart the match, since
// every non-empty prefix of the marker begins with CR. Example: in state 2 ("\r\n" seen), a '\r'
// gives 1 and an 'x' gives 0.
int NextMarkerState(int state, char c) {
  if (c == kMarker[state]) {
    return state + 1;
  }
  return c == '\r' ? 1 : 0;
}

// Classifies a line by its first word, with ASCII letters compared without regard to case, so
// "mail FROM:<a>" gives Mail. A line with no space is taken whole as the word, and an empty line
// gives Other.
SmtpEvent EventOfLine(const std::string& line) {
  std::string word = line.substr(0, line.find(' '));
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  if (word == "HELO") return SmtpEvent::Helo;
  if (word == "MAIL") return SmtpEvent::Mail;
  if (word == "RCPT") return SmtpEvent::Rcpt;
  if (word == "DATA") return SmtpEvent::Data;
  if (word == "RSET") return SmtpEvent::Rset;
  if (word == "QUIT") return SmtpEvent::Quit;
  return SmtpEvent::Other;
}

// Loops because send may take only part of the buffer. MSG_NOSIGNAL makes a send to a closed peer
// return an error instead of raising SIGPIPE, and the function then gives up silently.
void SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      return;  // the client has gone; the read side will see it
    }
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

// A readable name for test messages; "?" only for a value outside the enum.
const char* SmtpEventName(SmtpEvent event) {
  switch (event) {
    case SmtpEvent::Greeting:
      return "greeting";
    case SmtpEvent::Helo:
      return "HELO";
    case SmtpEvent::Mail:
      return "MAIL";
    case SmtpEvent::Rcpt:
      return "RCPT";
    case SmtpEvent::Data:
      return "DATA";
    case SmtpEvent::EndOfData:
      return "end of data";
    case SmtpEvent::Rset:
      return "RSET";
    case SmtpEvent::Quit:
      return "QUIT";
    case SmtpEvent::Other:
      return "other";
  }
  return "?";
}

// Only text that does not already end in LF gets CR LF, so a multi-line reply written with its own
// line ends goes out as it stands. An empty text becomes a bare CR LF.
ScriptedReply ScriptedReply::Say(std::string text) {
  if (text.empty() || text.back() != '\n') {
    text += "\r\n";
  }
  ScriptedReply reply;
  reply.pieces.push_back(std::move(text));
  return reply;
}

ScriptedReply ScriptedReply::Pieces(std::vector<std::string> pieces, Milliseconds gap) {
  ScriptedReply reply;
  reply.pieces = std::move(pieces);
  reply.gap = gap;
  return reply;
}

// With no pieces Answer sends nothing and keeps the connection open.
ScriptedReply ScriptedReply::Silence() { return ScriptedReply(); }

// With no pieces and close set, Answer returns false at once and Serve closes the connection.
ScriptedReply ScriptedReply::Close() {
  ScriptedReply reply;
  reply.close = true;
  return reply;
}

// Every event gets an entry in m_every, so the at() call in ReplyFor always finds one.
SmtpScript::SmtpScript() {
  m_every[SmtpEvent::Greeting] = ScriptedReply::Say("220 rtty.test ESMTP scripted");
  m_every[SmtpEvent::Helo] = ScriptedReply::Say("250 rtty.test hello");
  m_every[SmtpEvent::Mail] = ScriptedReply::Say("250 2.1.0 sender ok");
  m_every[SmtpEvent::Rcpt] = ScriptedReply::Say("250 2.1.5 recipient ok");
  m_every[SmtpEvent::Data] = ScriptedReply::Say("354 end data with <CR><LF>.<CR><LF>");
  m_every[SmtpEvent::EndOfData] = ScriptedReply::Say("250 2.0.0 queued as 42");
  m_every[SmtpEvent::Rset] = ScriptedReply::Say("250 2.0.0 reset");
  m_every[SmtpEvent::Quit] = ScriptedReply::Say("221 2.0.0 bye");
  m_every[SmtpEvent::Other] = ScriptedReply::Silence();
}

SmtpScript& SmtpScript::On(SmtpEvent event, ScriptedReply reply) {
  m_every[event] = std::move(reply);
  return *this;
}

// nth counts from 1, matching Serve's per-event counter, which is incremented before the lookup.
SmtpScript& SmtpScript::OnNth(SmtpEvent event, int nth, ScriptedReply reply) {
  m_nth[{event, nth}] = std::move(reply);
  return *this;
}

// An OnNth entry for exactly this occurrence wins; otherwise the On reply or the default is used.
// Example: with OnNth(Rcpt, 2, Close()), the first and third RCPT get the every-reply and the
// second closes.
const ScriptedReply& SmtpScript::ReplyFor(SmtpEvent event, int nth) const {
  const auto it = m_nth.find({event, nth});
  if (it != m_nth.end()) {
    return it->second;
  }
  return m_every.at(event);
}

// Each failure returns early with m_listener still -1, so Listening is false and no thread starts.
// Any descriptors already made are closed by the destructor.
ScriptedSmtpServer::ScriptedSmtpServer(SmtpScript script) : m_script(std::move(script)) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;
  }
  m_wakeRead = wake[0];
  m_wakeWrite = wake[1];
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then reads it back into address.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return;
  }
  m_listener = listener;
  m_port = ntohs(address.sin_port);
  // The thread starts last, once every member it reads has its value.
  m_thread = std::thread([this] { Run(); });
}

// m_stopping is set under the mutex before the notify, so no waiter misses it. The wake byte ends
// a poll in Run or Serve at once rather than after its slice, and the non-blocking pipe keeps the
// write from stalling. The descriptors close only after the join, when the thread can no longer
// use them.
ScriptedSmtpServer::~ScriptedSmtpServer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &byte, 1);
  }
  if (m_thread.joinable()) {
    m_thread.join();
  }
  if (m_listener >= 0) ::close(m_listener);
  if (m_wakeRead >= 0) ::close(m_wakeRead);
  if (m_wakeWrite >= 0) ::close(m_wakeWrite);
}

void ScriptedSmtpServer::SetScript(SmtpScript script) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script = std::move(script);
}

void ScriptedSmtpServer::SetIdleLimit(Milliseconds limit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_idleLimit = limit;
}

void ScriptedSmtpServer::SetKeepBytes(bool keep) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_keepBytes = keep;
}

// Ended sessions are counted afresh on each wake-up, so sessions that ended before the call count
// too.
bool ScriptedSmtpServer::WaitForEndedSessions(std::size_t count, Milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] {
    std::size_t ended = 0;
    for (const auto& session : m_sessions) {
      ended += session.ended ? 1 : 0;
    }
    return ended >= count;
  });
}

// The predicate is also false while the session is not yet in m_sessions, so a test may call this
// before its client connects.
bool ScriptedSmtpServer::WaitForReceived(std::size_t session, std::size_t bytes, Milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] {
    return session < m_sessions.size() && m_sessions[session].receivedCount >= bytes;
  });
}

std::size_t ScriptedSmtpServer::SessionCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sessions.size();
}

// Returns a copy taken under the mutex, so the caller can read it while the server thread goes on.
SmtpSessionRecord ScriptedSmtpServer::Session(std::size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return index < m_sessions.size() ? m_sessions[index] : SmtpSessionRecord();
}

// Returns false when stopping has begun or begins during the wait, and true after the full wait.
// Early wake-ups from other notifies are absorbed by the predicate.
bool ScriptedSmtpServer::SleepUnlessStopping(Milliseconds wait) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_changed.wait_for(lock, wait, [&] { return m_stopping; });
}

// Polls in slices of kPollSliceMs, so m_stopping is checked at least that often even when no
// client connects. Sessions are served one after another on this thread; a second client waits in
// the listen backlog until Serve returns.
void ScriptedSmtpServer::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) return;
    }
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, kPollSliceMs);
    if (ready <= 0 || (fds[0].revents & POLLIN) == 0) {
      continue;
    }
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      continue;
    }
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // The record exists before Serve runs, so its index stays valid. Serve looks the record up
      // anew under the lock each time rather than keeping a reference.
      index = m_sessions.size();
      m_sessions.emplace_back();
    }
    m_changed.notify_all();
    Serve(connection, index);
  }
}

// WaitForEndedSessions wakes on this notify and sees the ended flag.
void ScriptedSmtpServer::EndSession(std::size_t index, bool byServer) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions[index].ended = true;
    m_sessions[index].closedByServer = byServer;
  }
  m_changed.notify_all();
}

// Sends the scripted reply; false when the script closes the connection.
bool ScriptedSmtpServer::Answer(int connection, const ScriptedReply& reply) {
  // hold runs without the mutex held, so a test's hold can block without stalling the server's
  // setters or the test-side waits.
  if (reply.hold) {
    reply.hold();
  }
  // A delay or gap cut short by stopping returns false, which Serve records as a close by the
  // server.
  if (reply.delay.count() > 0 && !SleepUnlessStopping(reply.delay)) {
    return false;
  }
  for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
    if (i > 0 && !SleepUnlessStopping(reply.gap)) {
      return false;
    }
    SendAll(connection, reply.pieces[i]);
  }
  // Only the close flag ends the connection; a silent reply keeps it open.
  return !reply.close;
}

// Works from copies of the settings, so SetScript and the other setters affect only connections
// accepted later.
void ScriptedSmtpServer::Serve(int connection, std::size_t index) {
  SmtpScript script;
  Milliseconds idleLimit;
  bool keepBytes = true;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    script = m_script;
    idleLimit = m_idleLimit;
    keepBytes = m_keepBytes;
  }
  std::map<SmtpEvent, int> seen;
  // The reply to the next occurrence of the event in this session.
  auto replyTo = [&](SmtpEvent event) -> const ScriptedReply& {
    // seen starts each event at 0 and is incremented first, so the session's first HELO asks for
    // occurrence 1.
    return script.ReplyFor(event, ++seen[event]);
  };

  // A greeting scripted to close leaves open false, so the loop never runs and the session ends as
  // closed by the server.
  bool open = Answer(connection, replyTo(SmtpEvent::Greeting));
  bool byServer = !open;
  bool dataMode = false;
  int markerState = 0;
  std::string pending;  // command bytes not yet ending in LF
  std::string data;     // message data so far (kept only with keepBytes)
  std::size_t dataSize = 0;
  std::vector<char> chunk(kReceiveSize);
  auto idleSince = std::chrono::steady_clock::now();
  bool reading = true;

  while (open) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) {
        byServer = true;
        break;
      }
    }
    // idleSince is reset only when bytes arrive, so a silent peer, or one ignored after
    // stopReading, is dropped after idleLimit.
    if (std::chrono::steady_clock::now() - idleSince > idleLimit) {
      byServer = true;
      break;
    }
    // After a stopReading reply the connection is left unread and the loop only waits, so stopping
    // or the idle limit can still end it.
    if (!reading) {
      SleepUnlessStopping(Milliseconds(kPollSliceMs));
      continue;
    }
    pollfd fds[2] = {{connection, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and ends the
    // session.
    if (::poll(fds, 2, kPollSliceMs) <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    const ssize_t n = ::recv(connection, chunk.data(), chunk.size(), 0);
    if (n <= 0) {
      break;  // the client closed (or reset) the connection
    }
    // Acknowledge at once (Linux leaves quick-ack mode by itself, so it is
    // asked for again after every receive): a delayed acknowledgement would
    // hold the client's next small send for up to 40 ms under Nagle's rule,
    // and the tests and the benchmark would measure those pauses instead
    // of the client.
    const int quick = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
    // The bytes are recorded before they are parsed, so WaitForReceived sees them even while a
    // reply is held or delayed.
    idleSince = std::chrono::steady_clock::now();
    const std::size_t count = static_cast<std::size_t>(n);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto& session = m_sessions[index];
      if (keepBytes) session.received.append(chunk.data(), count);
      session.receivedCount += count;
    }
    m_changed.notify_all();

    std::size_t at = 0;
    while (open && reading && at < count) {
      if (dataMode) {
        // Walk to the end of the marker or of the bytes received.
        std::size_t i = at;
        // In state 0 only a CR can start the marker, so memchr jumps to the next one; from any
        // other state bytes are fed one at a time. The walk stops just after the marker's last
        // byte, leaving any later command bytes in the chunk.
        while (i < count && markerState < kMarkerLength) {
          if (markerState == 0) {
            const void* cr = std::memchr(chunk.data() + i, '\r', count - i);
            if (cr == nullptr) {
              i = count;
              break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(cr) - chunk.data());
          }
          markerState = NextMarkerState(markerState, chunk[i]);
          ++i;
        }
        // data and dataSize include the marker bytes scanned so far; the size below removes only
        // the dot line, so the CR LF before the dot stays in the message.
        if (keepBytes) data.append(chunk.data() + at, i - at);
        dataSize += i - at;
        at = i;
        if (markerState == kMarkerLength) {
          // The message is every line before the marker's dot line, each
          // with its CR LF (the first of which may be the DATA line's own).
          const std::size_t size = dataSize >= kDotLineLength ? dataSize - kDotLineLength : 0;
          SmtpCommand command{SmtpEvent::EndOfData, keepBytes ? data.substr(0, size) : std::string()};
          {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto& session = m_sessions[index];
            session.messages.push_back(command.text);
            session.messageSizes.push_back(size);
            session.commands.push_back(std::move(command));
          }
          m_changed.notify_all();
          // Bytes after the marker in this chunk are read as command lines on the next pass of the
          // inner loop.
          dataMode = false;
          data.clear();
          dataSize = 0;
          const ScriptedReply& reply = replyTo(SmtpEvent::EndOfData);
          open = Answer(connection, reply);
          reading = !reply.stopReading;
        }
        continue;
      }
      // A line without its LF yet stays in pending and is completed by later receives.
      const void* lf = std::memchr(chunk.data() + at, '\n', count - at);
      if (lf == nullptr) {
        pending.append(chunk.data() + at, count - at);
        at = count;
        break;
      }
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk.data());
      pending.append(chunk.data() + at, end - at);
      at = end + 1;
      // Only one trailing CR is dropped, so both CR LF and a bare LF end a line.
      if (!pending.empty() && pending.back() == '\r') pending.pop_back();
      const SmtpEvent event = EventOfLine(pending);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions[index].commands.push_back({event, pending});
      }
      m_changed.notify_all();
      pending.clear();
      const ScriptedReply& reply = replyTo(event);
      open = Answer(connection, reply);
      reading = !reply.stopReading;
      // Data mode starts only when the reply's first piece begins with 354, so a DATA that the
      // script refuses leaves the server reading commands.
      if (event == SmtpEvent::Data && !reply.pieces.empty() && reply.pieces[0].rfind("354", 0) == 0) {
        dataMode = true;
        // State 2 lets ".\r\n" sent right after the DATA line end the message, with the DATA
        // line's CR LF counted as the marker's first two bytes.
        markerState = 2;  // the DATA line's CR LF starts the marker
      }
    }
    // A scripted close or an interrupted delay counts as the server's close; the break on a failed
    // recv leaves byServer false.
    if (!open) byServer = true;
  }
  ::shutdown(connection, SHUT_RDWR);
  ::close(connection);
  // The session is marked ended only after the socket is shut, so a test woken by the end finds
  // the connection already closed.
  EndSession(index, byServer);
}

}  // namespace smtp_test
