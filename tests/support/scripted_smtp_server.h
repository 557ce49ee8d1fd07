// A scripted SMTP server on 127.0.0.1 for the tests: it answers each command
// as its script says (codes and texts, replies split over several sends,
// multi-line replies, silence, a close at any step) and records every byte it
// receives, so that a test can assert the exact dialogue.
//
// It runs in a thread of its own, takes one connection at a time (several in
// sequence), and stops cleanly in its destructor. Every wait in it is bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace smtp_test {

using Milliseconds = std::chrono::milliseconds;

// What the server is answering: the greeting on connection, a command found
// by its first word, or the end of the message data.
enum class SmtpEvent { Greeting, Helo, Mail, Rcpt, Data, EndOfData, Rset, Quit, Other };

const char* SmtpEventName(SmtpEvent event);

struct ScriptedReply {
  // Each piece goes out with one send(); no pieces is silence.
  std::vector<std::string> pieces;
  // Waited before the first piece, and between two pieces.
  Milliseconds delay{0};
  Milliseconds gap{40};
  // The server closes the connection after the pieces (at once when none).
  bool close = false;
  // After the pieces the server reads nothing more from the connection and
  // keeps it open (until the idle limit or the server's end), as a peer that
  // has stopped reading does.
  bool stopReading = false;
  // Runs on the server's thread before the reply goes out (and before its
  // delay): the reply waits until it returns, so a test can hold a reply
  // until a condition of its own holds (with a bounded wait of its own).
  std::function<void()> hold;

  // One reply of one send; "\r\n" is added when the text has no line end.
  static ScriptedReply Say(std::string text);
  // One reply sent in pieces, `gap` apart, so the client receives them apart.
  static ScriptedReply Pieces(std::vector<std::string> pieces, Milliseconds gap = Milliseconds(40));
  static ScriptedReply Silence();
  static ScriptedReply Close();

  ScriptedReply& After(Milliseconds wait) {
    delay = wait;
    return *this;
  }
  ScriptedReply& ThenClose() {
    close = true;
    return *this;
  }
  ScriptedReply& HeldBy(std::function<void()> wait) {
    hold = std::move(wait);
    return *this;
  }
  ScriptedReply& ThenStopReading() {
    stopReading = true;
    return *this;
  }
};

// The replies of one session. By default: "220" greeting, 250 to HELO, MAIL
// FROM, RCPT TO, the end of data and RSET, 354 to DATA, 221 to QUIT, and
// silence to anything else.
class SmtpScript {
 public:
  SmtpScript();

  // The reply to every occurrence of the event in a session.
  SmtpScript& On(SmtpEvent event, ScriptedReply reply);
  // The reply to the nth occurrence (1 = first) of the event in a session;
  // it takes precedence over On.
  SmtpScript& OnNth(SmtpEvent event, int nth, ScriptedReply reply);

  const ScriptedReply& ReplyFor(SmtpEvent event, int nth) const;

 private:
  std::map<SmtpEvent, ScriptedReply> m_every;
  std::map<std::pair<SmtpEvent, int>, ScriptedReply> m_nth;
};

struct SmtpCommand {
  SmtpEvent event = SmtpEvent::Other;
  // The command line without its line end; for EndOfData, the message data
  // as sent: every line between the DATA line and the dot line that ends it,
  // each with its CR LF, leading dots as they came.
  std::string text;
};

struct SmtpSessionRecord {
  std::string received;               // every byte the client sent, in order
  std::size_t receivedCount = 0;      // how many bytes that was
  std::vector<SmtpCommand> commands;  // what the server recognised and answered
  std::vector<std::string> messages;  // the data of each message
  std::vector<std::size_t> messageSizes;
  bool ended = false;           // the connection is over
  bool closedByServer = false;  // the script (or the idle limit) closed it
};

class ScriptedSmtpServer {
 public:
  explicit ScriptedSmtpServer(SmtpScript script = SmtpScript());
  ~ScriptedSmtpServer();
  ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
  ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

  // False when the listening socket could not be made.
  bool Listening() const { return m_listener >= 0; }
  // The ephemeral port on 127.0.0.1.
  std::uint16_t Port() const { return m_port; }

  // The script for connections accepted from now on.
  void SetScript(SmtpScript script);
  // A connection that sends nothing for this long is closed by the server.
  void SetIdleLimit(Milliseconds limit);
  // Off: the bytes and message data are counted but not kept (for long
  // runs); command lines are still recorded.
  void SetKeepBytes(bool keep);

  // Waits until `count` sessions have ended; false at the time-out.
  bool WaitForEndedSessions(std::size_t count, Milliseconds timeout) const;
  // Waits until the current session has recorded at least `bytes` bytes.
  bool WaitForReceived(std::size_t session, std::size_t bytes, Milliseconds timeout) const;

  std::size_t SessionCount() const;
  // A copy of session `index` (0 = first accepted); empty when there is none.
  SmtpSessionRecord Session(std::size_t index) const;

 private:
  void Run();
  void Serve(int connection, std::size_t index);
  bool Answer(int connection, const ScriptedReply& reply);
  bool SleepUnlessStopping(Milliseconds wait) const;
  void EndSession(std::size_t index, bool byServer);

  int m_listener = -1;
  std::uint16_t m_port = 0;
  int m_wakeRead = -1;
  int m_wakeWrite = -1;

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  bool m_stopping = false;
  SmtpScript m_script;
  Milliseconds m_idleLimit{20000};
  bool m_keepBytes = true;
  std::vector<SmtpSessionRecord> m_sessions;

  std::thread m_thread;
};

}  // namespace smtp_test
