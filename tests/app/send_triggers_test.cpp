// Send Mail, Enter, Send next, the composer's SendNextOnly and metered mail,
// against the scripted SMTP server on loopback, with timer ticks delivered
// by the test.
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "smtp/smtp_session.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"
#include "support/scripted_smtp_server.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::MainDialogFixture;
using smtp_test::ScriptedSmtpServer;
using namespace std::chrono_literals;

// Upper bound for SentBodies to see every counted session end, so a session that never ends fails
// the expectation instead of blocking the test.
constexpr auto kSessionWait = 10s;
// The session's reply waits, scaled down: 80 s become 400 ms.
constexpr double kWaitScale = 0.005;
// Box text expected when the sender is "NoBody"; the refused session leaves the server's session
// count at 0.
constexpr char kRefusal[] = "Mail From \"NoBody\" is not allowed, please change";

// Points the one server entry at a scripted server on loopback, types an accepted sender and
// writes three one-line mail files, which QueueAll puts on the queue in the order a, b, c.
class SendTriggerTest : public MainDialogFixture {
 protected:
  // The server must listen before its port can go into servers.ini; the line has the
  // name;address;port;mailbox; shape the start-up tests use.
  void PrepareWorkingDirectory() override {
    m_server = std::make_unique<ScriptedSmtpServer>();
    // ASSERT_TRUE leaves only this function; the fatal failure it records is what SetUp's
    // HasFatalFailure check reacts to.
    ASSERT_TRUE(m_server->Listening());
    seam::SetSocketWaitScale(kWaitScale);
    // The port is the one this test's server listens on, so each test talks only to its own
    // server.
    WriteLines("servers.ini", {"Test;127.0.0.1;" + std::to_string(m_server->Port()) + ";box;"});
  }

  void SetUp() override {
    MainDialogFixture::SetUp();
    // Without the dialog there is no window to type into, so the rest of SetUp is skipped.
    if (HasFatalFailure()) return;
    // The start-up sender "NoBody" is refused by the session, so the other tests type it back only
    // when they want the refusal.
    seam::Type(Window(), IDC_MAIL_FROM, "W1AW");
    for (const char* name : {"a", "b", "c"}) {
      // m_paths keeps the order a, b, c, so after QueueAll Path(i) names queue position i and the
      // body reads "MESSAGE " plus that letter.
      m_paths.push_back(
          WriteFile(std::string("mail/") + name + ".txt", std::string("MESSAGE ") + name + "\r\n"));
    }
  }

  void TearDown() override {
    MainDialogFixture::TearDown();
    // The dialog is torn down first and the server is released after it.
    m_server.reset();
  }

  void QueueAll() const {
    // Adds the paths straight to the list box, with no file dialog, in the order a, b, c.
    for (const std::string& path : m_paths) Dialog().m_ListQueue.AddString(path.c_str());
  }
  Lines Queue() const { return seam::ListItems(Window(), IDC_QUEUE); }
  // Tests pass int positions; the cast turns them into the vector's index type.
  const std::string& Path(int i) const { return m_paths[static_cast<std::size_t>(i)]; }
  std::string Countdown() const { return seam::ControlText(Window(), IDC_COUNTDOWN); }

  // Does not wait, so it can show that no session has started yet.
  std::size_t Sessions() const { return m_server->SessionCount(); }
  // The message data of every session so far, each message's first line.
  std::vector<Lines> SentBodies() const {
    // Waits until as many sessions have ended as have been counted, so each session's message list
    // is complete before it is read.
    EXPECT_TRUE(m_server->WaitForEndedSessions(m_server->SessionCount(), kSessionWait));
    std::vector<Lines> sessions;
    for (std::size_t i = 0; i < m_server->SessionCount(); ++i) {
      Lines bodies;
      for (const std::string& message : m_server->Session(i).messages) {
        const std::size_t at = message.find("MESSAGE ");
        // Nine characters are "MESSAGE " and the file's letter; a message without the marker is
        // kept whole, so an unexpected body shows in full in the failure.
        bodies.push_back(at == std::string::npos ? message : message.substr(at, 9));
      }
      sessions.push_back(bodies);
    }
    return sessions;
  }

  // Timer id 1 is the metered timer, the one the tests check for a 1000 ms interval.
  void Tick(int count = 1) const { seam::DeliverTimerTicks(Window(), 1, count); }
  void CheckMetered() const {
    seam::Click(Window(), IDC_START_METERED);
    // A click toggles the box, so this fails if it was already checked; loops that check it again
    // test the state first.
    ASSERT_EQ(IsDlgButtonChecked(Window(), IDC_START_METERED), static_cast<UINT>(BST_CHECKED));
  }

 private:
  std::unique_ptr<ScriptedSmtpServer> m_server;
  std::vector<std::string> m_paths;
};

TEST_F(SendTriggerTest, SendMailSendsTheWholeQueueInOneSession) {
  QueueAll();
  seam::Click(Window(), IDOK);
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a", "MESSAGE b", "MESSAGE c"}}));
  // Send Mail leaves the queue order as it was.
  EXPECT_EQ(Queue(), (Lines{Path(0), Path(1), Path(2)}));
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
  // Send Mail sends the whole queue; the flag stays false, so nothing is left limited to the head.
  EXPECT_FALSE(Dialog().m_sendNextOnly);
}

TEST_F(SendTriggerTest, SendMailWithMeteredMailOnSendsOnlyTheHead) {
  QueueAll();
  CheckMetered();
  seam::Click(Window(), IDOK);
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}}));
  // The sent head moves to the tail: a, b, c becomes b, c, a.
  EXPECT_EQ(Queue(), (Lines{Path(1), Path(2), Path(0)}));
  // The count-down is not touched.
  EXPECT_EQ(Countdown(), " ");
  // Only timer ticks reload the count, and none came, so it stays 0.
  EXPECT_EQ(Dialog().m_countdown, 0);
}

TEST_F(SendTriggerTest, SendNextSendsTheHeadAndRotatesIt) {
  QueueAll();
  seam::Click(Window(), IDC_SEND_NEXT);
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}}));
  // Each click sends one file and rotates it: b, c, a, then c, a, b, so the second click sends b.
  EXPECT_EQ(Queue(), (Lines{Path(1), Path(2), Path(0)}));
  EXPECT_FALSE(Dialog().m_sendNextOnly);
  seam::Click(Window(), IDC_SEND_NEXT);
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}, {"MESSAGE b"}}));
  EXPECT_EQ(Queue(), (Lines{Path(2), Path(0), Path(1)}));
}

TEST_F(SendTriggerTest, SendNextOnlyForTheComposerSendsTheHead) {
  QueueAll();
  Dialog().SendNextOnly();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}}));
  // The flag is false again after the send, so a later Send Mail sends the whole queue.
  EXPECT_FALSE(Dialog().m_sendNextOnly);
}

TEST_F(SendTriggerTest, EnterRunsTheSameSessionAndTheWindowStaysOpen) {
  QueueAll();
  seam::Focus(Window(), IDOK);
  // Enter on the focused Send Mail runs the same send; the dialog does not end.
  seam::PressKey(Window(), seam::Key::Enter);
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a", "MESSAGE b", "MESSAGE c"}}));
  EXPECT_TRUE(IsWindow(Window()));
  EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(SendTriggerTest, MeteredMailWithSixtySeconds) {
  QueueAll();
  CheckMetered();
  EXPECT_EQ(Countdown(), " ");
  // Checking starts timer 1 but sends nothing; the count of 0 makes the first tick send.
  EXPECT_TRUE(seam::IsTimerRunning(Window(), 1));
  EXPECT_EQ(seam::TimerInterval(Window(), 1), 1000u);
  EXPECT_EQ(Sessions(), 0u);

  // The first tick sends the head; the display keeps its text.
  Tick();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}}));
  EXPECT_EQ(Countdown(), " ");
  // After the send the count is reloaded from the Seconds field.
  EXPECT_EQ(Dialog().m_countdown, 60);

  // Then 59 down to 1, and the 60th tick after the send sends the next file.
  for (int shown = 59; shown >= 1; --shown) {
    Tick();
    // Each tick counts down by one and shows the new value.
    ASSERT_EQ(Countdown(), std::to_string(shown));
  }
  EXPECT_EQ(Sessions(), 1u);
  Tick();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}, {"MESSAGE b"}}));
  // The tick that sends does not rewrite the display, so it still shows "1".
  EXPECT_EQ(Countdown(), "1");
  EXPECT_EQ(Queue(), (Lines{Path(2), Path(0), Path(1)}));
}

TEST_F(SendTriggerTest, ASecondsValueBelowSixtyBecomesSixty) {
  QueueAll();
  for (const char* typed : {"5", "", "0"}) {
    seam::Type(Window(), IDC_SECONDS, typed);
    if (!IsDlgButtonChecked(Window(), IDC_START_METERED)) CheckMetered();
    // A count of 0 makes this tick send and reload, which is when the Seconds value is read and
    // corrected.
    Dialog().m_countdown = 0;
    Tick();
    EXPECT_EQ(Dialog().m_countdown, 60) << typed;
    // The field itself is rewritten to 60, not only the count.
    EXPECT_EQ(seam::ControlText(Window(), IDC_SECONDS), "60") << typed;
  }
}

TEST_F(SendTriggerTest, NinetySecondsGiveIntervalsOfNinetyTicks) {
  QueueAll();
  seam::Type(Window(), IDC_SECONDS, "90");
  CheckMetered();
  Tick();
  EXPECT_EQ(Sessions(), 1u);
  // Trace: the send reloads 90, then 89 ticks show 89 down to 1 with no send, and the next tick
  // sends.
  EXPECT_EQ(Dialog().m_countdown, 90);
  EXPECT_EQ(seam::ControlText(Window(), IDC_SECONDS), "90");
  Tick(89);
  EXPECT_EQ(Sessions(), 1u);
  EXPECT_EQ(Countdown(), "1");
  Tick();
  EXPECT_EQ(SentBodies().size(), 2u);
}

TEST_F(SendTriggerTest, UncheckingWhileCountingStopsAndCheckingAgainSendsOnTheFirstTick) {
  QueueAll();
  CheckMetered();
  Tick(11);
  // The first of 11 ticks sends and reloads 60; the other ten count it down to 50.
  EXPECT_EQ(Countdown(), "50");
  seam::Click(Window(), IDC_START_METERED);
  EXPECT_EQ(Countdown(), "Disabled");
  EXPECT_FALSE(seam::IsTimerRunning(Window(), 1));
  // Unchecking zeroes the count, so checking again sends at the first tick, this time b.
  EXPECT_EQ(Dialog().m_countdown, 0);
  Tick(5);  // a stopped timer delivers nothing
  EXPECT_EQ(Sessions(), 1u);

  CheckMetered();
  Tick();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}, {"MESSAGE b"}}));
}

TEST_F(SendTriggerTest, AnEmptyQueueLogsNothingToSendOncePerInterval) {
  CheckMetered();
  ClearLog();
  Tick();
  // The send tick logs once and still reloads 60, so the line repeats once per interval, not once
  // per tick.
  EXPECT_EQ(LogTexts(), Lines{"Nothing to send"});
  Tick(59);
  EXPECT_EQ(LogTexts(), Lines{"Nothing to send"});
  Tick();
  EXPECT_EQ(LogTexts(), (Lines{"Nothing to send", "Nothing to send"}));
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(SendTriggerTest, NoBodyStopsMeteredMailAtItsFirstTickAndTheCountIsReloaded) {
  QueueAll();
  seam::Type(Window(), IDC_MAIL_FROM, "NoBody");
  CheckMetered();
  bool timerRunningDuringBox = false;
  // Records the timer state while the refusal box is open: the timer is stopped only after the box
  // is closed.
  seam::WhileNextMessageBoxOpen([&]() { timerRunningDuringBox = seam::IsTimerRunning(Window(), 1); });
  Tick();
  pelmora_test::ExpectBox(kRefusal, "Incorrect MailFrom Address", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_TRUE(timerRunningDuringBox);
  EXPECT_EQ(IsDlgButtonChecked(Window(), IDC_START_METERED), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(Countdown(), "Disabled");
  EXPECT_FALSE(seam::IsTimerRunning(Window(), 1));
  EXPECT_EQ(Sessions(), 0u);

  // The tick that started the refused session reloaded the count after it:
  // checking the box again waits the whole interval.
  EXPECT_EQ(Dialog().m_countdown, 60);
  seam::Type(Window(), IDC_MAIL_FROM, "W1AW");
  CheckMetered();
  EXPECT_EQ(Countdown(), " ");
  Tick(59);
  EXPECT_EQ(Sessions(), 0u);
  EXPECT_EQ(Countdown(), "1");
  Tick();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}}));
}

TEST_F(SendTriggerTest, TriggersInsideARunningSessionStartNothing) {
  QueueAll();
  seam::Type(Window(), IDC_MAIL_FROM, "NoBody");
  CheckMetered();
  bool sendMailEnabledDuringBox = true;
  // Both start values differ from the expected ones, so the assertions cannot pass unless the
  // callback ran.
  int countdownAfterInnerTick = 0;
  // The refusal box runs its loop while the session that Send Mail started
  // is still running.
  seam::WhileNextMessageBoxOpen([&]() {
    sendMailEnabledDuringBox = seam::ControlEnabled(Window(), IDOK);
    // Send Mail's session is still running, so Send next, SendNextOnly and the tick each start
    // nothing.
    seam::Click(Window(), IDC_SEND_NEXT);
    Dialog().SendNextOnly();
    Tick();  // the count is run out: a metered send would start now
    countdownAfterInnerTick = Dialog().m_countdown;
  });
  seam::Click(Window(), IDOK);
  EXPECT_FALSE(sendMailEnabledDuringBox);
  EXPECT_EQ(seam::TakeMessageBoxes().size(), 1u);  // no second refusal
  // The tick counted 0 down to -1 but did not send, so it did not reload.
  EXPECT_EQ(countdownAfterInnerTick, -1);          // counted, nothing reloaded
  EXPECT_FALSE(Dialog().m_sendNextOnly);
  // After the refused session the flag is false and Send Mail is enabled again.
  EXPECT_TRUE(seam::ControlEnabled(Window(), IDOK));
}

TEST_F(SendTriggerTest, ATickWhoseCountRunsOutDuringAnotherSessionSendsAtTheFirstTickAfterIt) {
  QueueAll();
  CheckMetered();
  Tick();
  ASSERT_EQ(Sessions(), 1u);
  Tick(59);
  // Another trigger's session is running when the interval runs out.
  g_sessionRunning = true;
  Tick();
  g_sessionRunning = false;
  EXPECT_EQ(Sessions(), 1u);
  EXPECT_LE(Dialog().m_countdown, 0);
  EXPECT_EQ(Countdown(), "1");
  // The first tick after the flag clears sends b and reloads 60.
  Tick();
  EXPECT_EQ(SentBodies(), (std::vector<Lines>{{"MESSAGE a"}, {"MESSAGE b"}}));
  EXPECT_EQ(Dialog().m_countdown, 60);
}

TEST_F(SendTriggerTest, TicksOfOtherTimersOnlyPassThrough) {
  QueueAll();
  CheckMetered();
  Dialog().m_countdown = 30;
  // Id 7 is not the metered timer: the count, the display and the server are all left as they
  // were.
  MainDialogTestAccess::OnTimer(Dialog(), 7);
  EXPECT_EQ(Dialog().m_countdown, 30);
  EXPECT_EQ(Countdown(), " ");
  EXPECT_EQ(Sessions(), 0u);
}

}  // namespace
