// A real main dialog and a server on loopback (the scripted one, or any
// other), for tests of whole sessions. Reply waits are scaled so that an
// 80-second time-out passes in a fraction of a second, and the clock is
// fixed so the Date line is known.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>
#include <platform/winsock.h>

#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"
#include "support/scripted_smtp_server.h"

namespace smtp_test {

using namespace std::chrono_literals;

// 80 s of reply wait become 800 ms (ample for a loopback reply even on a
// loaded machine), the one-second pause before the reply to DATA 10 ms.
inline constexpr double kWaitScale = 0.01;
// The fixture's clock: 2026-03-14 10:00:00, local time = UTC.
inline constexpr char kDateLine[] = "Date: Sat Mar 14 10:00:00 2026";
inline constexpr char kLogStamp[] = "10:00:00 > ";
inline constexpr auto kSessionWait = 10s;

inline constexpr char kDefaultSubject[] = "Default (To use file name as subject, do not change this line)";
inline constexpr char kTimeoutLine[] = "Mail send aborted: exceeded timeout, closing socket";

// The header of a message as the fixture's fields give it.
inline std::string Header(const std::string& subject, const std::string& from = "K1ABC",
                          const std::string& to = "w1aw@127.0.0.1") {
  return std::string(kDateLine) + "\r\nFrom: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject +
         "\r\n\r\n";
}

// The main dialog's fields pointed at a server on loopback, for tests of
// whole sessions against any server.
class LoopbackSessionFixture : public pelmora_test::MainDialogFixture {
 protected:
  // Reply waits scaled, the fields set for the server at the port (mailbox
  // w1aw, sender K1ABC, the default Subject), metered mail off, and the queue
  // and the on-screen log empty.
  void PointAt(std::uint16_t port, double waitScale = kWaitScale) {
    seam::SetSocketWaitScale(waitScale);
    SetFields("w1aw", "K1ABC", kDefaultSubject, "127.0.0.1", std::to_string(port));
    Dialog().m_CheckMetered.SetCheck(BST_UNCHECKED);
    Dialog().m_ListQueue.ResetContent();
    ClearLog();
  }

  std::vector<std::string> QueueItems() const { return seam::ListItems(Window(), IDC_QUEUE); }

  void SetFields(const std::string& server, const std::string& mailFrom, const std::string& subject,
                 const std::string& address, const std::string& port) {
    Dialog().m_ComboServer.SetWindowText(server.c_str());
    Dialog().m_EditMailFrom.SetWindowText(mailFrom.c_str());
    Dialog().m_EditSubject.SetWindowText(subject.c_str());
    Dialog().m_ComboAddress.SetWindowText(address.c_str());
    Dialog().m_ComboPort.SetWindowText(port.c_str());
  }

  // Writes a message file and appends its path to the queue.
  std::string Queue(const std::string& name, const std::string& bytes) {
    const std::string path = WriteFile(name, bytes);
    Dialog().m_ListQueue.AddString(path.c_str());
    return path;
  }
};

class SmtpSessionTest : public LoopbackSessionFixture {
 protected:
  void SetUp() override {
    LoopbackSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    m_server = std::make_unique<ScriptedSmtpServer>();
    ASSERT_TRUE(m_server->Listening());
    PointAt(m_server->Port());
  }

  void TearDown() override {
    m_server.reset();
    LoopbackSessionFixture::TearDown();
  }

  ScriptedSmtpServer& Server() { return *m_server; }

  // Runs one session and waits for the server to see it end.
  SmtpSessionRecord RunSession() {
    const std::size_t before = m_server->SessionCount();
    Dialog().SendQueuedMail();
    if (m_server->SessionCount() == before) {
      return {};
    }
    EXPECT_TRUE(m_server->WaitForEndedSessions(before + 1, kSessionWait));
    return m_server->Session(before);
  }

  // The command lines the server received, in order (message data excluded).
  static std::vector<std::string> CommandLines(const SmtpSessionRecord& session) {
    std::vector<std::string> lines;
    for (const auto& command : session.commands) {
      if (command.event != SmtpEvent::EndOfData) lines.push_back(command.text);
    }
    return lines;
  }

  static int CountOf(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    for (const auto& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

 private:
  std::unique_ptr<ScriptedSmtpServer> m_server;
};

}  // namespace smtp_test
