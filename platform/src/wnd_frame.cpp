// Repaints at most once per display frame (see frame_pacing.h).
//
// Qt asks a window to bring its screen up to date with an UpdateRequest event
// (posted by update(), sent at once by repaint()). An application-wide filter
// lets the first request of a frame through and holds back the requests that
// follow within the frame; when the frame is over the windows that asked are
// sent one request each. Nothing else changes: every update still lands, the
// queue's messages are dispatched as before, and a window that is shown or
// uncovered paints at once (those paints are not requests).
#include "frame_pacing.h"
#include "wnd_blocking.h"
#include "wnd_internal.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using FrameClock = std::chrono::steady_clock;

// The frame clock: the steady clock, or one a test holds and moves by hand.
std::atomic<bool> g_clockHeld{false};
std::atomic<std::int64_t> g_heldNanos{0};

std::chrono::nanoseconds FrameNow() {
  if (g_clockHeld.load()) return std::chrono::nanoseconds(g_heldNanos.load());
  return std::chrono::duration_cast<std::chrono::nanoseconds>(FrameClock::now().time_since_epoch());
}

class FramePacer final : public QObject {
 public:
  explicit FramePacer(QObject* parent) : QObject(parent), m_thread(std::this_thread::get_id()) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
      if (Left().count() <= 0)
        Flush();
      else
        Arm();
    });
  }

  bool OnWindowsThread() const { return std::this_thread::get_id() == m_thread; }
  bool Holding() const { return !m_held.empty(); }

  // Time left in the frame of the last paint.
  std::chrono::nanoseconds Left() const { return m_lastPaint + kFrame - FrameNow(); }

  void Flush() {
    if (m_held.empty() || m_flushing) return;
    m_timer.stop();
    std::vector<QPointer<QWidget>> held;
    held.swap(m_held);
    StartFrame();
    m_flushing = true;
    for (const QPointer<QWidget>& widget : held) {
      if (!widget) continue;
      QEvent request(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(widget, &request);
    }
    m_flushing = false;
  }

  // The next request paints at once, whatever the clock said before.
  void Forget() {
    Flush();
    m_painted = false;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || m_flushing || !object->isWidgetType()) return false;
    if (m_held.empty() && (!m_painted || Left().count() <= 0)) {
      StartFrame();
      return false;  // the first request of a frame paints now
    }
    auto* widget = static_cast<QWidget*>(object);
    if (std::none_of(m_held.begin(), m_held.end(),
                     [widget](const QPointer<QWidget>& w) { return w == widget; }))
      m_held.emplace_back(widget);
    if (!m_timer.isActive()) Arm();
    return true;
  }

 private:
  static constexpr std::chrono::nanoseconds kFrame = wnd::kDisplayFrame;

  void StartFrame() {
    m_lastPaint = FrameNow();
    m_painted = true;
  }

  void Arm() {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Left());
    m_timer.start(static_cast<int>(std::clamp<std::int64_t>(left.count(), 1, wnd::kDisplayFrame.count())));
  }

  std::thread::id m_thread;
  QTimer m_timer;
  std::vector<QPointer<QWidget>> m_held;  // top-level windows waiting for the frame's end
  std::chrono::nanoseconds m_lastPaint{};
  bool m_painted = false;
  bool m_flushing = false;
};

QPointer<FramePacer>& ThePacer() {
  static QPointer<FramePacer> pacer;
  return pacer;
}

// The pacer, when the caller runs on the windows' thread.
FramePacer* PacerHere() {
  FramePacer* pacer = ThePacer();
  return pacer && pacer->OnWindowsThread() ? pacer : nullptr;
}

// A test's action at each paint of a widget.
class PaintWatcher final : public QObject {
 public:
  PaintWatcher(QWidget* watched, std::function<void()> action)
      : QObject(watched), m_action(std::move(action)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_action) m_action();
    return false;
  }

 private:
  std::function<void()> m_action;
};

std::map<HWND, QPointer<PaintWatcher>>& PaintWatchers() {
  static std::map<HWND, QPointer<PaintWatcher>> watchers;
  return watchers;
}

// How long from now the held-back repaint is due: nullopt when nothing is
// held back, zero or less when it is due.
std::optional<std::chrono::nanoseconds> TimeUntilPaintDue(const FramePacer& pacer) {
  if (!pacer.Holding()) return std::nullopt;
  return pacer.Left();
}

// Before the windows' thread blocks: a wait that is not cut into frames
// paints what waits first; a wait cut into frames, and a pump, paint it when
// its frame is over, and are told when that is. The pacer's own timer wakes
// the windows' loop.
std::optional<std::chrono::nanoseconds> PacerBeforeBlocking(wnd::Blocking how) {
  FramePacer* pacer = PacerHere();
  if (!pacer || how == wnd::Blocking::ForMessages) return std::nullopt;
  if (how == wnd::Blocking::Long) {
    pacer->Flush();
  } else if (const auto due = TimeUntilPaintDue(*pacer); due && due->count() <= 0) {
    pacer->Flush();  // a paint may ask for another
  }
  return TimeUntilPaintDue(*pacer);
}

}  // namespace

namespace wnd {

void InstallFramePacer() {
  QPointer<FramePacer>& pacer = ThePacer();
  if (pacer || !QCoreApplication::instance()) return;
  pacer = new FramePacer(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(pacer);
  RegisterBeforeBlocking(&PacerBeforeBlocking);
}

}  // namespace wnd

namespace seam {

void HoldFrameClock() {
  g_heldNanos.store(FrameNow().count());
  g_clockHeld.store(true);
}

void AdvanceFrameClock(int milliseconds) {
  if (!g_clockHeld.load()) HoldFrameClock();
  g_heldNanos.fetch_add(std::chrono::nanoseconds(std::chrono::milliseconds(milliseconds)).count());
}

void ReleaseFrameClock() {
  g_clockHeld.store(false);
  if (FramePacer* pacer = PacerHere()) pacer->Forget();
}

int DisplayFrameMilliseconds() { return static_cast<int>(wnd::kDisplayFrame.count()); }

void WhenPainted(HWND window, std::function<void()> action) {
  auto& watchers = PaintWatchers();
  if (auto it = watchers.find(window); it != watchers.end()) {
    delete it->second.data();
    watchers.erase(it);
  }
  QWidget* widget = IsLiveWindow(window) ? window->Widget() : nullptr;
  if (!widget || !action) return;
  // A scrolling control paints its content in its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  watchers[window] = new PaintWatcher(widget, std::move(action));
}

}  // namespace seam
