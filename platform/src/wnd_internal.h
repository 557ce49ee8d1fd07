// Inside the window core: the dialog window, the queue and loop primitives,
// and the links between the core's source files.
#pragma once

#include "window_object.h"

#include <platform/test_seams.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCloseEvent;
class QEvent;
class QPaintEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace wnd {

// What a modal loop and EndDialog share; it outlives the window.
struct DialogEnd {
  bool ended = false;
  INT_PTR result = 0;
  bool destroyed = false;
};

struct DialogWindow;

// The top-level widget of a dialog window: the close box and painting come
// to the window through it.
class DialogWidget final : public QWidget {
 public:
  explicit DialogWidget(DialogWindow* window, QWidget* ownerWidget);
  DialogWindow* window = nullptr;  // cleared when the window dies
  int busy = 0;                    // events of this window being delivered

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A top-level window made from a dialog template.
struct DialogWindow final : HWND__ {
  DialogWindow() = default;
  ~DialogWindow() override;

  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  QWidget* Widget() const override;
  bool IsTabStop() const override { return false; }

  const DialogTemplate* tmpl = nullptr;
  DLGPROC dlgProc = nullptr;   // a plain dialog procedure (DialogBoxParamA)
  QPointer<DialogWidget> top;  // the window
  QPointer<QWidget> client;    // the client area below the menu bar; controls live here
  QPointer<QMenuBar> menuBarView;
  QPointer<QMenuBar> menuBarCorner;  // the right-justified items
  QPointer<QMenu> systemMenuView;    // shown by Alt+Space
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;
  std::vector<HWND> children;  // template order = tab order
  std::vector<ControlClass> childClasses;
  std::string caption;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  QFont font;
  int baseX = 6;  // dialog base units of the font
  int baseY = 13;
  bool disabled = false;  // EnableWindow(FALSE) of a top-level window
  bool modalRunning = false;
  bool inPaint = false;
  std::shared_ptr<DialogEnd> end = std::make_shared<DialogEnd>();
  unsigned serial = 0;  // creation order
};

// ---- windows (wnd_window.cpp) ----
DialogWindow* AsDialog(HWND window);  // live dialog, or nullptr
DialogWindow* DialogOf(HWND window);  // the dialog itself or a control's dialog
DialogWindow* DialogOfTopWidget(const QWidget* top);
HWND ControlOfWidget(const DialogWindow* dialog, const QWidget* widget);
std::vector<DialogWindow*> LiveDialogs();  // creation order
unsigned NextDialogSerial();
void AddDialog(DialogWindow* dialog);

// ---- dialogs (wnd_dialog.cpp) ----
// The font family of a Windows face name (no size): "MS Sans Serif" and its
// kin a sans-serif, "Courier", "Courier New" and other terminal faces a
// metric-compatible fixed-pitch one; empty means "MS Sans Serif".
QFont FontOfFace(const char* faceName);
QFont DialogFontFor(const char* faceName, int pointSize);
DialogWindow* CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC proc);
// Sends WM_INITDIALOG and applies the focus rule; shows a modal dialog and
// runs its loop; destroys it. Returns the EndDialog result or -1.
INT_PTR DoModalWindow(DialogWindow* dialog, LPARAM initParam);
void InitDialog(DialogWindow* dialog, LPARAM initParam);
void ShowDialog(DialogWindow* dialog);
HWND FirstTabStop(const DialogWindow* dialog);
HWND DefaultPushButton(const DialogWindow* dialog);
// The dialog manager's keys (Tab, Enter, Escape, Alt+F4, Alt+Space); true
// when the key was used up. With `act` false only says whether it would be.
bool HandleDialogKey(DialogWindow* dialog, HWND target, const QKeyEvent& key, bool act = true);
LRESULT DialogDefaultProc(DialogWindow* dialog, UINT msg, WPARAM wParam, LPARAM lParam);
HWND CurrentModal();

// ---- the queue (wnd_queue.cpp) ----
void EnqueueMessage(const MSG& msg);
void EnqueueTask(std::function<void()> task);
// The test's action for the modal dialog opening now, if one was queued.
std::function<void(HWND)> TakeModalDialogAction();
void PurgeWindowMessages(HWND window);
bool QueueEmpty();
// Dispatches until done() holds. In test mode a loop with nothing left to
// drive it gives up after a while (false) instead of waiting for ever.
bool RunLoopUntil(const std::function<bool()>& done, const char* what);
void ProcessPendingMessages();
// The run's Qt application: it takes the window system's input for our
// windows into the queue before Qt handles it.
QApplication* NewApplication(int& argc, char** argv);
// Holds Qt input for `target` in the queue (see QueueOperatorInput).
void HoldInput(QWidget* target, std::unique_ptr<QEvent> event);
// A key as the operator gives it now: the dialog manager first, then the
// widget. True when used up.
bool DeliverKeyAsOperator(QWidget* target, const QKeyEvent& key);
bool TimerRunning(HWND window, UINT_PTR id);
UINT TimerIntervalOf(HWND window, UINT_PTR id);
// Queues one WM_TIMER of a running timer (false when it does not run).
bool QueueTimerTick(HWND window, UINT_PTR id);
bool TestMode();
void SetTestModeFlag(bool on);
// Timers of a window end with it.
void KillTimersOf(HWND window);
void KillAllTimers();

// ---- menus (wnd_menu.cpp) ----
HMENU MenuFromTemplate(const MenuTemplate& tmpl);
void BuildMenuBar(DialogWindow* dialog);
void DestroyMenuTree(HMENU menu);
void ShowSystemMenu(DialogWindow* dialog);
bool ChooseMenuItem(DialogWindow* dialog, UINT id);
std::vector<std::string> MenuBarItemTexts(const DialogWindow* dialog);
std::vector<std::string> SystemMenuPopupTexts(const DialogWindow* dialog);
bool SystemMenuHasEnabled(DialogWindow* dialog, UINT id);

// ---- application (wnd_app.cpp) ----
// Makes the Qt application once (kept for the run). `argv0` names the program.
void EnsureQtApplication(const char* argv0);

// ---- a window's events being delivered (deleting its widget waits) ----
class BusyScope {
 public:
  explicit BusyScope(DialogWindow* dialog);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  QPointer<DialogWidget> m_top;
};

}  // namespace wnd
