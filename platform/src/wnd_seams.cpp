// Test seams of the window core: start-up, keys, menus, the close box,
// timer ticks, the loop and inspection. None of them waits for anything.
#include "ctl_text.h"
#include "wnd_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// Test entry points that drive the window core without waiting. StartApplication must come first:
// it picks the offscreen platform unless one is set, creates the Qt application, installs the
// resources and turns on test mode. PressKey, ChooseMenuCommand, PressCloseBox and
// DeliverTimerTicks act synchronously, while the QueueOperator functions post mouse and key events
// through Qt's own queue via a relay object, so that when the loop runs they reach the widget
// marked spontaneous. AtNextModalDialog fills a first-in, first-out list that
// wnd::TakeModalDialogAction drains one entry per call; the other functions read state back for
// assertions.
std::unique_ptr<QKeyEvent> KeyEventFor(seam::Key key, QEvent::Type type) {
  switch (key) {
    case seam::Key::Enter:
      return std::make_unique<QKeyEvent>(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    case seam::Key::Escape:
      return std::make_unique<QKeyEvent>(type, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
    case seam::Key::AltF4:
      // Alt+F4 carries no text, so nothing is typed into a focused edit control.
      return std::make_unique<QKeyEvent>(type, Qt::Key_F4, Qt::AltModifier);
    case seam::Key::AltSpace:
      return std::make_unique<QKeyEvent>(type, Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "));
    case seam::Key::Tab:
    // Any key not listed above is sent as Tab.
    default:
      return std::make_unique<QKeyEvent>(type, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  }
}

std::deque<std::function<void(HWND)>>& ModalDialogActions() {
  static std::deque<std::function<void(HWND)>> actions;
  return actions;
}

}  // namespace

namespace wnd {

// Returns an empty function when nothing is queued, so callers must test it before calling; each
// action is handed out once, oldest first.
std::function<void(HWND)> TakeModalDialogAction() {
  auto& actions = ModalDialogActions();
  if (actions.empty()) return {};
  std::function<void(HWND)> action = std::move(actions.front());
  actions.pop_front();
  return action;
}

}  // namespace wnd

namespace seam {

void StartApplication(const ResourceTable* resources) {
  // Tests never need a display.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Only an unset or empty variable is replaced, so a platform chosen in the environment still
  // wins.
  if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  wnd::EnsureQtApplication(nullptr);
  if (resources) AfxSetResourceTable(resources);
  SetTestMode(true);
}

void SetTestMode(bool on) { wnd::SetTestModeFlag(on); }

void PressKey(HWND window, Key key) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  // Keys go only to dialogs and their controls whose top widget exists.
  if (!d || !d->top) return;
  // An open system menu takes Escape for itself.
  if (key == Key::Escape && d->systemMenuView && d->systemMenuView->isVisible()) {
    d->systemMenuView->hide();
    return;
  }
  QWidget* target = nullptr;
  // Here the window is a control of the dialog rather than the dialog itself.
  if (window != d) {
    // The key goes to this control: it takes the focus first, as a click would.
    SetFocus(window);
    target = window->Widget();
    // If the focus has settled on a widget inside the control's widget, the key goes to that inner
    // widget.
    if (QWidget* focus = d->top->focusWidget();
        focus && target && (focus == target || target->isAncestorOf(focus))) {
      target = focus;
    }
  } else {
    target = d->top->focusWidget();
  }
  // With no focus anywhere, the client widget takes the key, or the top widget when there is no
  // client.
  if (!target) target = d->client ? d->client.data() : d->top.data();
  // The press may destroy the target (Escape closing the dialog, say); the release is sent only if
  // the widget still exists.
  QPointer<QWidget> guard(target);
  wnd::DeliverKeyAsOperator(target, *KeyEventFor(key, QEvent::KeyPress));
  if (guard) {
    const std::unique_ptr<QKeyEvent> release = KeyEventFor(key, QEvent::KeyRelease);
    QCoreApplication::sendEvent(guard, release.get());
  }
}

void ChooseMenuCommand(HWND window, UINT id) {
  // A window that belongs to no dialog is ignored.
  if (wnd::DialogWindow* d = wnd::DialogOf(window)) wnd::ChooseMenuItem(d, id);
}

void ChooseSystemCommand(HWND window, UINT id) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  // A command the system menu lacks or has disabled is dropped, as the operator could not pick it.
  if (!d || !wnd::SystemMenuHasEnabled(d, id)) return;
  SendMessageA(d, WM_SYSCOMMAND, id, 0);
}

void PressCloseBox(HWND window) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  // Without WS_SYSMENU the window has no close box to press.
  if (!d || !d->top || !(d->style & WS_SYSMENU)) return;
  // The close event the window manager would give, synchronously.
  QCloseEvent close;
  QCoreApplication::sendEvent(d->top, &close);
}

std::vector<std::string> OpenSystemMenuTexts(HWND window) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  return d ? wnd::SystemMenuPopupTexts(d) : std::vector<std::string>{};
}

void DeliverTimerTicks(HWND window, UINT_PTR id, int count) {
  for (int i = 0; i < count; ++i) {
    // Stops early once QueueTimerTick refuses, for instance after a handler kills the timer: with
    // count 3 and a kill on the second tick, two ticks are delivered. Each tick is processed
    // before the next is queued.
    if (!wnd::QueueTimerTick(window, id)) return;
    wnd::ProcessPendingMessages();
  }
}

bool IsTimerRunning(HWND window, UINT_PTR id) { return wnd::TimerRunning(window, id); }

UINT TimerInterval(HWND window, UINT_PTR id) { return wnd::TimerIntervalOf(window, id); }

void PostTask(std::function<void()> task) { wnd::EnqueueTask(std::move(task)); }

void ProcessPending() { wnd::ProcessPendingMessages(); }

void AtNextModalDialog(std::function<void(HWND dialog)> action) {
  ModalDialogActions().push_back(std::move(action));
}

// Returns how many actions were still waiting, so a test can check that none went unused.
std::size_t DropModalDialogActions() {
  const std::size_t dropped = ModalDialogActions().size();
  ModalDialogActions().clear();
  return dropped;
}

HWND CurrentModalDialog() { return wnd::CurrentModal(); }

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  for (wnd::DialogWindow* d : wnd::LiveDialogs()) windows.push_back(d);
  return windows;
}

std::size_t LiveWindowCount() { return handles::LiveOf(handles::Kind::Window).size(); }

std::size_t LiveWidgetCount() {
  // Zero before the application exists, since allWidgets needs it.
  return QCoreApplication::instance() ? static_cast<std::size_t>(QApplication::allWidgets().size()) : 0;
}

std::string WindowText(HWND window) {
  if (!IsLiveWindow(window)) return {};
  const int length = GetWindowTextLengthA(window);
  // One byte more than the reported length for the terminator; the string is then cut to what
  // GetWindowTextA actually copied, so a shorter copy leaves no trailing zero bytes.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

bool ControlEnabled(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item && IsWindowEnabled(item);
}

std::vector<std::string> MenuBarTexts(HWND window) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  return d ? wnd::MenuBarItemTexts(d) : std::vector<std::string>{};
}

bool SaveScreenshot(HWND window, const std::string& pngPath) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  // A dialog grabs its own widget and a live control grabs the control's widget; anything else
  // saves nothing and returns false.
  QWidget* w = d && d == window ? d->Widget() : (IsLiveWindow(window) ? window->Widget() : nullptr);
  if (!w) return false;
  return w->grab().save(ctl::ToQ(pngPath), "PNG");
}

}  // namespace seam

// ------------------------------------------------- input the window system gives

// QEvent keeps the spontaneous mark private to the window system's delivery
// and to this one class name.
class QSpontaneKeyEvent {
 public:
  static void setSpontaneous(QEvent* event) { event->setSpontaneous(); }
};

namespace {

// Carries input through Qt's own event queue; when Qt gets to it, the input
// goes to the widget as the window system's would (spontaneous), which is
// where the queue takes it in.
class OperatorInputEvent final : public QEvent {
 public:
  // The target is held by QPointer, so if it is deleted before the queue reaches this event, the
  // remaining input is dropped.
  OperatorInputEvent(QWidget* target, std::vector<std::unique_ptr<QEvent>> events)
      : QEvent(Type()), m_target(target), m_events(std::move(events)) {}
  static QEvent::Type Type() {
    // The event type is registered once, on the first call.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  void Deliver() {
    for (auto& e : m_events) {
      if (!m_target) return;
      // Each event is marked spontaneous and goes through notify, so event filters see it as they
      // would see real input.
      QSpontaneKeyEvent::setSpontaneous(e.get());
      QCoreApplication::instance()->notify(m_target, e.get());
    }
  }

 private:
  QPointer<QWidget> m_target;
  std::vector<std::unique_ptr<QEvent>> m_events;
};

class OperatorInputRelay final : public QObject {
 public:
  using QObject::QObject;
  // Only operator input is handled here; every other event goes to QObject.
  bool event(QEvent* e) override {
    if (e->type() != OperatorInputEvent::Type()) return QObject::event(e);
    static_cast<OperatorInputEvent*>(e)->Deliver();
    return true;
  }
};

void PostOperatorInput(QWidget* target, std::vector<std::unique_ptr<QEvent>> events) {
  if (!target || !QCoreApplication::instance()) return;
  // The relay is parented to the application and made again if it has gone, for example after a
  // new application.
  static QPointer<OperatorInputRelay> relay;
  if (!relay) relay = new OperatorInputRelay(QCoreApplication::instance());
  QCoreApplication::postEvent(relay, new OperatorInputEvent(target, std::move(events)));
}

}  // namespace

namespace seam {

void QueueOperatorClick(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  QWidget* w = control ? control->Widget() : nullptr;
  if (!w) return;
  // The click lands in the middle of the widget: an 80 by 24 widget is pressed at (40, 12).
  const QPointF local(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(local);
  std::vector<std::unique_ptr<QEvent>> events;
  events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                 Qt::LeftButton, Qt::NoModifier));
  // The release reports no buttons still held, as a real release does.
  events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                 Qt::NoButton, Qt::NoModifier));
  PostOperatorInput(w, std::move(events));
}

namespace {

// The widget that takes the operator's keys for `window`.
QWidget* KeyTarget(HWND window) {
  wnd::DialogWindow* d = wnd::DialogOf(window);
  if (!d || !d->top) return nullptr;
  // The control takes the focus first, so its widget becomes the top widget's focus widget.
  if (window != d) SetFocus(window);
  QWidget* target = d->top->focusWidget();
  return target ? target : (d->client ? d->client.data() : d->top.data());
}

// A press and a release for each character of `text`.
std::vector<std::unique_ptr<QEvent>> TypingEvents(const std::string& text) {
  std::vector<std::unique_ptr<QEvent>> events;
  for (const QChar c : ctl::ToQ(text)) {
    // The key code is that of the upper-case character, so typing "a" gives Qt::Key_A with the
    // text "a".
    const int key = c.toUpper().unicode();
    events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
  }
  return events;
}

}  // namespace

void QueueOperatorKey(HWND window, Key key) {
  QWidget* target = KeyTarget(window);
  if (!target) return;
  std::vector<std::unique_ptr<QEvent>> events;
  events.push_back(KeyEventFor(key, QEvent::KeyPress));
  events.push_back(KeyEventFor(key, QEvent::KeyRelease));
  PostOperatorInput(target, std::move(events));
}

void QueueOperatorTyping(HWND window, const std::string& text) {
  QWidget* target = KeyTarget(window);
  if (!target) return;
  PostOperatorInput(target, TypingEvents(text));
}

void QueueOperatorTypingAtFocus(const std::string& text) {
  // With no focused widget anywhere, nothing is typed.
  if (QWidget* target = QApplication::focusWidget()) PostOperatorInput(target, TypingEvents(text));
}

}  // namespace seam
