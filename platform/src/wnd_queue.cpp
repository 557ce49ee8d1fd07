// The thread's message queue on the Qt event loop, window timers and the
// loops that dispatch them.
//
// Qt input (mouse buttons, keys) that arrives for one of our windows is not
// handed to the widget at once: it is taken into the queue, in order with the
// posted messages, and goes to its widget when a loop dispatches it. So a
// pump inside a handler (PeekMessageA / DispatchMessageA) dispatches a click
// that was queued meanwhile, re-entrantly, as on Windows.
//
// Input is taken before Qt acts on it, so a click moves the focus and
// activates its window only when it is dispatched; a key goes to the control
// that has the focus when it is dispatched, after the clicks queued before it.
//
// The dialog manager's keys (Tab, Enter, Escape, Alt+F4, Alt+Space) belong to
// the loops the layer runs itself (modal dialogs, message boxes, file
// dialogs, the application's loop): they apply them before dispatching, as
// a Windows modal loop calls the dialog manager. A pump of the program's own
// (PeekMessageA / DispatchMessageA) delivers keys as plain input to the
// control under the focus, which does nothing with those keys: they move no
// focus and press no OK or Cancel. Other keys, typed characters and mouse
// clicks reach their control either way.
#include "wnd_blocking.h"
#include "wnd_internal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

// Private messages of the queue (in the application range, never sent to a
// window): a task, and a piece of Qt input held for its widget.
constexpr UINT kTaskMessage = 0xBF00;
constexpr UINT kInputMessage = 0xBF01;

// The Windows minimum timer interval.
constexpr UINT kMinimumTimerMs = 10;
// In test mode a modal loop with nothing left to drive it gives up after this.
constexpr auto kTestModeIdleLimit = std::chrono::seconds(10);
// Test mode: how often a waiting loop looks at the queue again.
constexpr int kTestModeWakeMs = 20;
// ProcessPending stops after this many dispatches (a handler that keeps
// posting to itself cannot hold a test for ever).
constexpr int kMaxPendingDispatches = 100000;

struct Payload {
  std::function<void()> task;
  std::unique_ptr<QEvent> event;
  QPointer<QWidget> target;
};

struct Queue {
  std::mutex mutex;
  std::deque<MSG> messages;
  std::unordered_map<LPARAM, Payload> payloads;
  LPARAM nextPayload = 1;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool g_testMode = false;
// DispatchMessageA calls running now; at 0 nothing of ours is on the stack.
int g_dispatchDepth = 0;

// Objects given to deleteLater outside any event (a loop of ours dispatches
// outside Qt's own loop) would wait for a Qt loop that never runs: at the
// outermost level they go now.
void DeleteDeferredAtTopLevel() {
  if (g_dispatchDepth == 0 && QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The loop's own part before it waits for its next message: the deferred
// deletes.
std::optional<std::chrono::nanoseconds> LoopBeforeBlocking(wnd::Blocking how) {
  if (how == wnd::Blocking::ForMessages) DeleteDeferredAtTopLevel();
  return std::nullopt;
}

class DispatchDepth {
 public:
  DispatchDepth() { ++g_dispatchDepth; }
  ~DispatchDepth() { --g_dispatchDepth; }
  DispatchDepth(const DispatchDepth&) = delete;
  DispatchDepth& operator=(const DispatchDepth&) = delete;
};

void WakeLoop() {
  if (QCoreApplication::instance()) {
    if (QAbstractEventDispatcher* dispatcher =
            QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
      dispatcher->wakeUp();
    }
  }
}

LPARAM AddPayload(Payload payload) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  const LPARAM key = q.nextPayload++;
  q.payloads.emplace(key, std::move(payload));
  return key;
}

bool TakePayload(LPARAM key, Payload& out) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  auto it = q.payloads.find(key);
  if (it == q.payloads.end()) return false;
  out = std::move(it->second);
  q.payloads.erase(it);
  return true;
}

// ---------------------------------------------------------------- timers

struct TimerRecord {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  bool pending = false;  // a WM_TIMER of it waits in the queue
  std::unique_ptr<QTimer> qtTimer;
};

std::vector<std::unique_ptr<TimerRecord>>& Timers() {
  static std::vector<std::unique_ptr<TimerRecord>> timers;
  return timers;
}

TimerRecord* FindTimer(HWND window, UINT_PTR id) {
  for (auto& t : Timers()) {
    if (t->window == window && t->id == id) return t.get();
  }
  return nullptr;
}

void PurgeTimerMessages(HWND window, UINT_PTR id) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::erase_if(q.messages,
                [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
}

// One tick: a WM_TIMER waits in the queue, at most one per timer.
void QueueTick(TimerRecord* timer) {
  if (timer->pending) return;
  timer->pending = true;
  MSG m;
  m.hwnd = timer->window;
  m.message = WM_TIMER;
  m.wParam = timer->id;
  m.lParam = reinterpret_cast<LPARAM>(timer->proc);
  m.time = GetTickCount();
  wnd::EnqueueMessage(m);
}

// ----------------------------------------------------------- Qt input

bool IsHeldInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Whether the window system's `event` for `object` goes into the queue (true
// also for input a disabled window drops).
bool TakeIntoQueue(QObject* object, QEvent* event) {
  if (!IsHeldInput(event->type()) || !event->spontaneous() || !object->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(object);
  wnd::DialogWindow* dialog = wnd::DialogOfTopWidget(widget->window());
  if (!dialog) return false;
  if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
    return false;  // hovering needs no order
  }
  if (dialog->disabled) return true;  // a disabled window takes no input
  wnd::HoldInput(widget, std::unique_ptr<QEvent>(event->clone()));
  return true;
}

// Takes the input ahead of Qt's own handling, which gives a clicked widget
// the focus as the click arrives: that would move the focus ahead of the keys
// still queued before the click.
class InputHoldingApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver && event && TakeIntoQueue(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  }
};

// The focus a dispatched click or wheel turn gives, by Qt's rule for the
// window system's input: the nearest enabled widget under it that takes the
// focus that way, unless one on the way has it already.
void GiveFocusFromPointer(QWidget* widget, const QEvent& event) {
  QPointF at;
  Qt::FocusPolicy policy = Qt::ClickFocus;
  if (event.type() == QEvent::Wheel) {
    at = static_cast<const QWheelEvent&>(event).position();
    policy = Qt::WheelFocus;
  } else {
    at = static_cast<const QMouseEvent&>(event).position();
  }
  QPoint pos = at.toPoint();
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    QWidget* proxy = w;
    while (proxy->focusProxy()) proxy = proxy->focusProxy();
    if (w->isEnabled() && w->rect().contains(pos) && (w->focusPolicy() & policy) == policy &&
        (proxy->focusPolicy() & policy) == policy) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
    if (w->isWindow() || proxy->hasFocus()) return;
    pos += w->pos();
  }
}

// A press in a window that is not the active one activates it first, as on
// Windows. Qt learns of an activation from the window system later, so it is
// told now: the keys queued behind the click already go to this window.
void ActivateForPress(QWidget* top) {
  if (!top || !top->isVisible() || QApplication::activeWindow() == top) return;
  top->activateWindow();
  QApplication::setActiveWindow(top);
}

// Where a held key goes when it is dispatched: the open pop-up (a menu, a
// drop-down list), else the focus of the active window when it is one of
// ours, else the widget it was typed into.
QWidget* KeyTargetNow(QWidget* typedInto) {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    return popup->focusWidget() ? popup->focusWidget() : popup;
  }
  QWidget* active = QApplication::activeWindow();
  if (active && wnd::DialogOfTopWidget(active)) return active->focusWidget() ? active->focusWidget() : active;
  return typedInto;
}

enum class DialogKeys { Apply, Plain };

void DeliverHeldInput(Payload& payload, DialogKeys keys) {
  if (!payload.event) return;
  const QEvent::Type type = payload.event->type();
  const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  QPointer<QWidget> widget = isKey ? KeyTargetNow(payload.target) : payload.target.data();
  if (!widget) return;
  wnd::DialogWindow* dialog = wnd::DialogOfTopWidget(widget->window());
  if (!dialog) {
    // A key for a pop-up of one of our windows: the pop-up handles it.
    if (isKey) QCoreApplication::sendEvent(widget, payload.event.get());
    return;
  }
  if (dialog->disabled) return;  // a modal dialog opened meanwhile
  wnd::BusyScope busy(dialog);
  if (isKey && !qobject_cast<QMenuBar*>(widget) && !qobject_cast<QMenu*>(widget)) {
    HWND target = wnd::ControlOfWidget(dialog, widget);
    const auto& key = *static_cast<QKeyEvent*>(payload.event.get());
    if (keys == DialogKeys::Plain) {
      // Plain input: the control has no use for the dialog manager's keys.
      if (wnd::HandleDialogKey(dialog, target ? target : dialog, key, false)) return;
    } else if (type == QEvent::KeyPress && wnd::HandleDialogKey(dialog, target ? target : dialog, key)) {
      return;
    }
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel) {
    if (type != QEvent::Wheel) ActivateForPress(widget->window());
    if (widget) GiveFocusFromPointer(widget, *payload.event);
  }
  if (widget) QCoreApplication::sendEvent(widget, payload.event.get());
}

}  // namespace

namespace wnd {

void EnqueueMessage(const MSG& msg) {
  {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.push_back(msg);
  }
  WakeLoop();
}

void EnqueueTask(std::function<void()> task) {
  Payload payload;
  payload.task = std::move(task);
  MSG m;
  m.message = kTaskMessage;
  m.lParam = AddPayload(std::move(payload));
  m.time = GetTickCount();
  EnqueueMessage(m);
}

void HoldInput(QWidget* target, std::unique_ptr<QEvent> event) {
  wnd::DialogWindow* dialog = target ? DialogOfTopWidget(target->window()) : nullptr;
  if (!dialog || !event) return;
  HWND window = ControlOfWidget(dialog, target);
  // A key belongs to no window until it is dispatched (to the focus then), so
  // closing the window it was typed into does not take it out of the queue.
  const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  Payload payload;
  payload.event = std::move(event);
  payload.target = target;
  MSG m;
  m.hwnd = isKey ? nullptr : (window ? window : dialog);
  m.message = kInputMessage;
  m.lParam = AddPayload(std::move(payload));
  m.time = GetTickCount();
  EnqueueMessage(m);
}

bool DeliverKeyAsOperator(QWidget* target, const QKeyEvent& key) {
  wnd::DialogWindow* dialog = target ? DialogOfTopWidget(target->window()) : nullptr;
  if (!dialog) return false;
  BusyScope busy(dialog);
  HWND control = ControlOfWidget(dialog, target);
  if (key.type() == QEvent::KeyPress && HandleDialogKey(dialog, control ? control : dialog, key)) return true;
  const std::unique_ptr<QKeyEvent> copy(key.clone());
  QCoreApplication::sendEvent(target, copy.get());
  return copy->isAccepted();
}

void PurgeWindowMessages(HWND window) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  for (auto it = q.messages.begin(); it != q.messages.end();) {
    if (it->hwnd == window) {
      if (it->message == kInputMessage) q.payloads.erase(it->lParam);
      it = q.messages.erase(it);
    } else {
      ++it;
    }
  }
}

bool QueueEmpty() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.messages.empty();
}

bool TestMode() { return g_testMode; }

void SetTestModeFlag(bool on) { g_testMode = on; }

// One message as a loop of the layer's own dispatches it: held keys meet the
// dialog manager first.
static void DispatchInLayerLoop(const MSG& m) {
  if (m.message != kInputMessage) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return;
  }
  DispatchDepth depth;
  Payload payload;
  if (TakePayload(m.lParam, payload)) DeliverHeldInput(payload, DialogKeys::Apply);
}

bool RunLoopUntil(const std::function<bool()>& done, const char* what) {
  static const bool registered = RegisterBeforeBlocking(&LoopBeforeBlocking);
  (void)registered;
  auto lastWork = std::chrono::steady_clock::now();
  while (!done()) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchInLayerLoop(m);
      lastWork = std::chrono::steady_clock::now();
      continue;
    }
    if (done()) break;
    if (!QCoreApplication::instance()) return false;  // nothing could ever end it
    // What the parts need before the thread waits: the deferred deletes, the
    // sockets' gathered sends.
    AboutToBlock(Blocking::ForMessages);
    if (g_testMode) {
      if (std::chrono::steady_clock::now() - lastWork > kTestModeIdleLimit) {
        std::fprintf(stderr,
                     "test mode: %s has waited %lld s with nothing queued to drive it; ending it with -1\n",
                     what ? what : "a loop",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(kTestModeIdleLimit).count()));
        return false;
      }
      QTimer wake;
      wake.setSingleShot(true);
      wake.start(kTestModeWakeMs);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  return true;
}

void ProcessPendingMessages() {
  for (int i = 0; i < kMaxPendingDispatches; ++i) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) break;
    DispatchInLayerLoop(m);
  }
  DeleteDeferredAtTopLevel();
}

QApplication* NewApplication(int& argc, char** argv) { return new InputHoldingApplication(argc, argv); }

void KillAllTimers() { Timers().clear(); }

void KillTimersOf(HWND window) {
  auto& timers = Timers();
  std::erase_if(timers, [window](const std::unique_ptr<TimerRecord>& t) { return t->window == window; });
}

bool TimerRunning(HWND window, UINT_PTR id) { return FindTimer(window, id) != nullptr; }

UINT TimerIntervalOf(HWND window, UINT_PTR id) {
  TimerRecord* t = FindTimer(window, id);
  return t ? t->interval : 0;
}

bool QueueTimerTick(HWND window, UINT_PTR id) {
  TimerRecord* t = FindTimer(window, id);
  if (!t) return false;
  QueueTick(t);
  return true;
}

}  // namespace wnd

// ------------------------------------------------------------ the calls

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
  if (!msg) return FALSE;
  // Gather what Qt has pending (input is taken into the queue on the way).
  if (wnd::QueueEmpty() && QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  // What is due by now is done now: a pump at the end of a frame paints
  // what the frame held back.
  wnd::AboutToBlock(wnd::Blocking::Pumping);
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.messages.empty()) return FALSE;
  *msg = q.messages.front();
  if (removeMsg & PM_REMOVE) q.messages.pop_front();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg && msg->message == kInputMessage ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  DispatchDepth depth;
  switch (msg->message) {
    case kTaskMessage: {
      Payload payload;
      if (TakePayload(msg->lParam, payload) && payload.task) payload.task();
      return 0;
    }
    case kInputMessage: {
      Payload payload;
      if (TakePayload(msg->lParam, payload)) DeliverHeldInput(payload, DialogKeys::Plain);
      return 0;
    }
    case WM_TIMER: {
      TimerRecord* t = FindTimer(msg->hwnd, msg->wParam);
      if (t) t->pending = false;
      if (msg->lParam) {
        if (msg->hwnd && !IsLiveWindow(msg->hwnd)) return 0;
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
      }
      break;
    }
    default:
      break;
  }
  if (!msg->hwnd) return 0;
  return DeliverMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !IsLiveWindow(hWnd)) return FALSE;
  MSG m;
  m.hwnd = hWnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  wnd::EnqueueMessage(m);
  return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hWnd && !IsLiveWindow(hWnd)) return 0;
  if (!hWnd) {
    static UINT_PTR nextThreadTimer = 0x7F00;
    id = ++nextThreadTimer;
  }
  TimerRecord* t = FindTimer(hWnd, id);
  if (!t) {
    auto record = std::make_unique<TimerRecord>();
    record->window = hWnd;
    record->id = id;
    t = record.get();
    Timers().push_back(std::move(record));
  }
  // Setting a running id again replaces it: new interval, the count starts over.
  t->interval = elapseMs;
  t->proc = proc;
  if (!g_testMode && QCoreApplication::instance()) {
    if (!t->qtTimer) {
      t->qtTimer = std::make_unique<QTimer>();
      QObject::connect(t->qtTimer.get(), &QTimer::timeout, [hWnd, id] {
        if (TimerRecord* fired = FindTimer(hWnd, id)) QueueTick(fired);
      });
    }
    t->qtTimer->start(static_cast<int>(std::max(elapseMs, kMinimumTimerMs)));
  } else {
    t->qtTimer.reset();
  }
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  auto& timers = Timers();
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if ((*it)->window == hWnd && (*it)->id == id) {
      timers.erase(it);
      PurgeTimerMessages(hWnd, id);
      return TRUE;
    }
  }
  return FALSE;
}

DWORD GetTickCount() {
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void QueueOperatorInput(QWidget* target, QEvent* event) {
  wnd::HoldInput(target, std::unique_ptr<QEvent>(event));
}
