// Repaints at most once per display frame, however often the program pumps;
// what waits is painted when the frame is over and while a socket call of
// the windows' thread waits. Real widgets on the offscreen platform, real
// loopback sockets against the scripted SMTP server, the frame clock held
// still and moved by hand.
#include "ctl_test_host.h"

#include "platform/src/ctl_widgets.h"
#include "platform/winsock.h"
#include "support/scripted_smtp_server.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace {

using ctltest::Host;
using ctltest::Send;
using ctltest::SendText;

constexpr DWORD kLogStyle =
    LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// The longest any wait of these tests may take before it counts as failed.
constexpr auto kGiveUp = std::chrono::seconds(10);

// Counts the paint events of a widget, and what the list held at each.
class PaintCounter final : public QObject {
 public:
  std::function<void()> atPaint;  // runs inside each paint, on the windows' thread

  int Count() const { return m_count.load(); }

  // Waits on any thread until more than `count` paints came; false at the limit.
  bool WaitForMoreThan(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGiveUp, [&] { return m_count.load() > count; });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (atPaint) atPaint();
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
      }
      m_changed.notify_all();
    }
    return false;
  }

 private:
  std::atomic<int> m_count{0};
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

// What the list showed when it was painted.
struct Shown {
  int count = -1;
  int top = -1;
  int selected = -1;
};

class FrameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }

  void SetUp() override {
    host.widget->show();
    list = host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, kLogStyle, "", QRect(10, 10, 500, 200));
    ASSERT_NE(list, nullptr);
    auto* area = dynamic_cast<QAbstractScrollArea*>(list->Widget());
    ASSERT_NE(area, nullptr);
    area->viewport()->installEventFilter(&paints);
    paints.atPaint = [this] {
      lastShown = {static_cast<int>(Send(list, LB_GETCOUNT)), static_cast<int>(Send(list, LB_GETTOPINDEX)),
                   static_cast<int>(Send(list, LB_GETCURSEL))};
    };
    seam::ProcessPending();  // the first showing
    seam::HoldFrameClock();
  }

  void TearDown() override {
    paints.atPaint = nullptr;
    seam::ReleaseFrameClock();
  }

  // The program's pump: everything queued is dispatched.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // A log line as the program writes one: added, selected, pumped.
  void LogLine(const std::string& text) {
    SendText(list, LB_ADDSTRING, 0, text.c_str());
    Send(list, LB_SETCURSEL, static_cast<WPARAM>(Send(list, LB_GETCOUNT) - 1));
    Pump();
  }

  // A new frame begins with a line that is painted at once.
  void LineInNewFrame(const std::string& text) {
    seam::AdvanceFrameClock(seam::DisplayFrameMilliseconds());
    const int before = paints.Count();
    LogLine(text);
    ASSERT_EQ(paints.Count(), before + 1) << "the first request of a frame paints at once";
  }

  int Lines() { return static_cast<int>(Send(list, LB_GETCOUNT)); }

  Host host;
  ctl::ListBoxWindow* list = nullptr;
  PaintCounter paints;
  Shown lastShown;
};

TEST_F(FrameTest, ManyPumpsWithinOneFrameGiveOnePaintAndEveryMessage) {
  LineInNewFrame("line 0");
  const int painted = paints.Count();
  constexpr int kLines = 500;
  int dispatched = 0;
  for (int i = 1; i <= kLines; ++i) {
    seam::PostTask([&dispatched] { ++dispatched; });
    LogLine("line " + std::to_string(i));
  }
  EXPECT_EQ(paints.Count(), painted) << "all within the frame of the last paint";
  EXPECT_EQ(dispatched, kLines) << "each pump still dispatched what was queued";
  EXPECT_EQ(Lines(), kLines + 1);
  EXPECT_EQ(Send(list, LB_GETCURSEL), kLines);

  // Still within the frame: nothing; at its end the next pump paints once.
  seam::AdvanceFrameClock(seam::DisplayFrameMilliseconds() - 1);
  Pump();
  EXPECT_EQ(paints.Count(), painted);
  seam::AdvanceFrameClock(1);
  Pump();
  EXPECT_EQ(paints.Count(), painted + 1);
  // The paint showed the newest line, selected and in view.
  EXPECT_EQ(lastShown.count, kLines + 1);
  EXPECT_EQ(lastShown.selected, kLines);
  EXPECT_LE(lastShown.top, kLines);
  EXPECT_GT(lastShown.top, 0);
  Pump();
  EXPECT_EQ(paints.Count(), painted + 1) << "nothing more waits";
}

TEST_F(FrameTest, WhatWaitsIsPaintedWhenTheFrameEndsWithoutAnotherPump) {
  LineInNewFrame("first");
  const int painted = paints.Count();
  LogLine("second");
  ASSERT_EQ(paints.Count(), painted);
  // The program now waits in Qt's loop; no pump comes.
  seam::AdvanceFrameClock(seam::DisplayFrameMilliseconds());
  const QDeadlineTimer limit(std::chrono::duration_cast<std::chrono::milliseconds>(kGiveUp).count());
  while (paints.Count() == painted && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(paints.Count(), painted + 1);
  EXPECT_EQ(lastShown.count, 2);
  EXPECT_EQ(lastShown.selected, 1);
}

// ---- socket waits of the windows' thread ----

enum class Wait { Connect, Select, Recv };

struct WaitCase {
  const char* name;
  Wait wait;
};

class SocketWaitTest : public FrameTest, public testing::WithParamInterface<WaitCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    win::WSADATA data{};
    ASSERT_EQ(win::WSAStartup(win::MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override {
    if (socket != win::INVALID_SOCKET) win::closesocket(socket);
    win::WSACleanup();
    FrameTest::TearDown();
  }

  bool Connect(std::uint16_t port) {
    socket = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in a{};
    a.sin_family = win::AF_INET;
    a.sin_port = win::htons(port);
    win::inet_pton(win::AF_INET, "127.0.0.1", &a.sin_addr);
    return win::connect(socket, reinterpret_cast<const win::sockaddr*>(&a), sizeof a) == 0;
  }

  // One reply, read as the session reads it (or by recv alone).
  std::string Reply(bool withSelect) {
    if (withSelect) {
      win::fd_set readable;
      win::fd_zero(&readable);
      win::fd_add(socket, &readable);
      const win::timeval timeout{static_cast<long>(2 * kGiveUp.count()), 0};  // past the server's own limit
      if (win::select(0, &readable, nullptr, nullptr, &timeout) != 1) return "no reply";
    }
    std::string buffer(128, '\0');
    const int n = win::recv(socket, buffer.data(), static_cast<int>(buffer.size()), 0);
    buffer.resize(static_cast<std::size_t>(std::max(n, 0)));
    return buffer;
  }

  win::SOCKET socket = win::INVALID_SOCKET;
};

TEST_P(SocketWaitTest, TheLineBeforeTheWaitIsPaintedBeforeTheReplyComes) {
  const Wait wait = GetParam().wait;
  // The server holds its reply to HELO until the frame has passed and the
  // list has been painted, as a slow server would.
  std::atomic<int> paintsAtHelo{-1};
  std::atomic<bool> paintedBeforeReply{false};
  smtp_test::SmtpScript script;
  script.On(smtp_test::SmtpEvent::Helo, smtp_test::ScriptedReply::Say("250 rtty.test hello").HeldBy([&] {
    seam::AdvanceFrameClock(seam::DisplayFrameMilliseconds());
    paintedBeforeReply = paints.WaitForMoreThan(paintsAtHelo.load());
  }));
  smtp_test::ScriptedSmtpServer server(script);
  ASSERT_TRUE(server.Listening());

  LineInNewFrame("Opening connection");
  const int painted = paints.Count();
  LogLine("Waiting");
  ASSERT_EQ(paints.Count(), painted) << "held back within the frame";

  if (wait == Wait::Connect) {
    ASSERT_TRUE(Connect(server.Port()));
    EXPECT_EQ(paints.Count(), painted + 1) << "a connect paints what waits before it starts";
    EXPECT_EQ(lastShown.count, 2);
    EXPECT_EQ(Reply(true).rfind("220 ", 0), 0u);
    return;
  }
  ASSERT_TRUE(Connect(server.Port()));  // paints what waits: nothing
  ASSERT_EQ(paints.Count(), painted + 1);
  ASSERT_EQ(Reply(true).rfind("220 ", 0), 0u);

  LineInNewFrame("Connected");
  const int beforeWait = paints.Count();
  LogLine("HELO sent");
  ASSERT_EQ(paints.Count(), beforeWait);
  paintsAtHelo = beforeWait;
  const std::string helo = "HELO k1abc\r\n";
  ASSERT_EQ(win::send(socket, helo.data(), static_cast<int>(helo.size()), 0), static_cast<int>(helo.size()));
  EXPECT_EQ(Reply(wait == Wait::Select), "250 rtty.test hello\r\n");
  EXPECT_TRUE(paintedBeforeReply) << "the reply came before the list was painted";
  EXPECT_EQ(paints.Count(), beforeWait + 1);
  EXPECT_EQ(lastShown.count, 4);
  EXPECT_EQ(lastShown.selected, 3);
}

INSTANTIATE_TEST_SUITE_P(Waits, SocketWaitTest,
                         testing::Values(WaitCase{"Connect", Wait::Connect}, WaitCase{"Select", Wait::Select},
                                         WaitCase{"Recv", Wait::Recv}),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
