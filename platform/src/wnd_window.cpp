// The window registry and the USER32 calls on any window: sending messages,
// texts, enabling, focus, showing, sizes and destruction.
#include "wnd_internal.h"

#include "textrules/utf8_fit.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <span>

namespace {

// Tracks every live window in the handles table and every dialog in a list kept in creation order,
// and implements the USER32 calls on them. Each call first checks IsLiveWindow and then reaches
// the window through DeliverMessage, which prefers the attached CWnd's WindowProc to the class
// procedure. Dialogs act on their top Qt widget and controls on their own widget. DestroyWindow
// tears a dialog down in a fixed order (owned dialogs, WM_DESTROY, children, then DisposeDialog)
// and checks liveness after each step, because any handler may destroy the window first. BusyScope
// counts handlers running on a top widget so that DisposeDialog defers deleting it until they
// return.
std::vector<wnd::DialogWindow*>& Dialogs() {
  static std::vector<wnd::DialogWindow*> dialogs;
  return dialogs;
}

// The module instance handed out by GWL_HINSTANCE and AfxGetInstanceHandle:
// a token that is never dereferenced and fits a 32-bit result.
constexpr std::uintptr_t kInstanceToken = 0x400000;

}  // namespace

// ------------------------------------------------------------ registry

void RegisterWindow(HWND window) { handles::Add(window, handles::Kind::Window); }

// The handle is removed first, so re-entrant calls made during the rest see a dead window. The
// CWnd link is cut both ways, timers and queued messages go, and the window leaves the dialog list
// and its parent's children, with childClasses erased at the same index to keep the two vectors
// aligned.
void UnregisterWindow(HWND window) {
  if (!IsLiveWindow(window)) return;
  handles::Remove(window);
  if (window->cwnd) {
    window->cwnd->m_hWnd = nullptr;
    window->cwnd = nullptr;
  }
  wnd::KillTimersOf(window);
  wnd::PurgeWindowMessages(window);
  auto& dialogs = Dialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), window), dialogs.end());
  if (wnd::DialogWindow* dialog = wnd::AsDialog(window->parent)) {
    for (std::size_t i = 0; i < dialog->children.size(); ++i) {
      if (dialog->children[i] == window) {
        dialog->children.erase(dialog->children.begin() + static_cast<std::ptrdiff_t>(i));
        dialog->childClasses.erase(dialog->childClasses.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}

bool IsLiveWindow(HWND window) { return handles::IsLive(window, handles::Kind::Window); }

bool HWND__::IsTabStop() const {
  if (!(style & WS_TABSTOP)) return false;
  QWidget* w = Widget();
  if (!w || !w->isEnabled()) return false;
  QWidget* top = w->window();
  // A top-level widget counts when it is not explicitly hidden; a child counts when it would be
  // visible within its top widget, which holds even before that top widget is first shown.
  return top == w ? !w->isHidden() : w->isVisibleTo(top);
}

int CopyTextToBuffer(const std::string& text, char* buffer, int count) {
  // A null buffer or a non-positive count copies nothing and returns 0.
  if (!buffer || count <= 0) return 0;
  return static_cast<int>(CopyFitted(std::span<char>(buffer, static_cast<std::size_t>(count)), text));
}

LRESULT DeliverMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(window)) return 0;
  if (window->cwnd) return window->cwnd->WindowProc(msg, wParam, lParam);
  return window->ClassProc(msg, wParam, lParam);
}

void NotifyParent(HWND control, UINT code) {
  if (!IsLiveWindow(control) || !IsLiveWindow(control->parent)) return;
  // The control's widget is inside its own handler: a dialog destroyed by
  // the notification lets its widgets go when that handler is done.
  wnd::BusyScope busy(wnd::AsDialog(control->parent));
  // The control's id goes in the low word and the notification code in the high word; the
  // control's handle goes in lParam.
  SendMessageA(control->parent, WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(control->id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(control));
}

namespace wnd {

DialogWindow* AsDialog(HWND window) {
  if (!IsLiveWindow(window)) return nullptr;
  // Gives null for controls and for dead handles.
  return dynamic_cast<DialogWindow*>(window);
}

DialogWindow* DialogOf(HWND window) {
  if (DialogWindow* d = AsDialog(window)) return d;
  // For a control, this is its parent when that parent is a live dialog.
  if (IsLiveWindow(window)) return AsDialog(window->parent);
  return nullptr;
}

DialogWindow* DialogOfTopWidget(const QWidget* top) {
  if (!top) return nullptr;
  for (DialogWindow* d : Dialogs()) {
    if (d->top.data() == top) return d;
  }
  return nullptr;
}

HWND ControlOfWidget(const DialogWindow* dialog, const QWidget* widget) {
  if (!dialog || !widget) return nullptr;
  for (HWND c : dialog->children) {
    QWidget* w = c->Widget();
    if (w && (w == widget || w->isAncestorOf(widget))) return c;
  }
  return nullptr;
}

// Returns a copy, so callers may destroy dialogs while walking it, as DestroyWindow does.
std::vector<DialogWindow*> LiveDialogs() { return Dialogs(); }

unsigned NextDialogSerial() {
  static unsigned serial = 0;
  // The first serial is 1.
  return ++serial;
}

void AddDialog(DialogWindow* dialog) { Dialogs().push_back(dialog); }

BusyScope::BusyScope(DialogWindow* dialog) : m_top(dialog ? dialog->top.data() : nullptr) {
  // Nesting is counted on the top widget itself, so it survives as long as that widget does; no
  // dialog or no top widget counts nothing.
  if (m_top) ++m_top->busy;
}

BusyScope::~BusyScope() {
  if (m_top) --m_top->busy;
}

}  // namespace wnd

// ---------------------------------------------------------------- USER32

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DeliverMessage(hWnd, msg, wParam, lParam);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(hWnd)) return 0;
  // Goes straight to the class procedure, bypassing any attached CWnd.
  return hWnd->ClassProc(msg, wParam, lParam);
}

HWND GetDlgItem(HWND dialog, int id) {
  wnd::DialogWindow* d = wnd::AsDialog(dialog);
  if (!d) return nullptr;
  // With duplicate ids, the first child in creation order wins.
  for (HWND c : d->children) {
    if (c->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return IsLiveWindow(hWnd) ? hWnd->id : 0; }

HWND GetParent(HWND hWnd) {
  // A destroyed parent reads as no parent.
  if (!IsLiveWindow(hWnd) || !IsLiveWindow(hWnd->parent)) return nullptr;
  return hWnd->parent;
}

BOOL IsWindow(HWND hWnd) { return IsLiveWindow(hWnd) ? TRUE : FALSE; }

int GetWindowTextA(HWND hWnd, char* buffer, int count) {
  if (!buffer || count <= 0) return 0;
  // The buffer is emptied first, so a dead window reads as an empty string.
  buffer[0] = '\0';
  if (!IsLiveWindow(hWnd)) return 0;
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hWnd) {
  return IsLiveWindow(hWnd) ? static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetWindowTextA(HWND hWnd, const char* text) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  // A null text is set as an empty string.
  SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int count) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && count > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, count));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

// Accepts optional spaces and tabs around the number, a sign only when isSigned, and decimal
// digits only; anything else returns 0 with translated left FALSE. For example, " -42 " signed
// gives the bit pattern of -42 with translated TRUE, "12a" gives 0 and FALSE, and "+5" unsigned
// gives 0 because a sign is not allowed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  const int length = GetWindowTextLengthA(item);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // The limit is INT_MAX, one more for a negative number, or UINT_MAX when unsigned. It is
    // checked after each digit, so the accumulator can never wrap and "4294967296" unsigned
    // returns 0.
    if (value > (isSigned ? static_cast<unsigned long long>(INT_MAX) + (negative ? 1 : 0) : UINT_MAX))
      return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return 0;
  if (translated) *translated = TRUE;
  // A negative value is negated in 64 bits and then narrowed, which yields the two's-complement
  // pattern; -2147483648 fits because of the extra one allowed above.
  if (negative) return static_cast<UINT>(-static_cast<long long>(value));
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    // A signed value is printed after reinterpreting it as int; 16 bytes hold the longest form,
    // "-2147483648", and its terminator.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  // The check state goes in wParam.
  if (!GetDlgItem(dialog, id)) return FALSE;
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
  return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  // Returns the previous disabled state as TRUE or FALSE; WS_DISABLED follows the new state in
  // every case, even for a control with no widget.
  bool wasDisabled = false;
  if (wnd::DialogWindow* d = wnd::AsDialog(hWnd)) {
    // A disabled top-level window takes no input but keeps its look.
    wasDisabled = d->disabled;
    d->disabled = !enable;
  } else if (QWidget* w = hWnd->Widget()) {
    // WA_ForceDisabled reflects the widget's own setEnabled(false), not a state inherited from a
    // disabled parent.
    wasDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    w->setEnabled(enable != FALSE);
  }
  if (enable) {
    hWnd->style &= ~WS_DISABLED;
  } else {
    hWnd->style |= WS_DISABLED;
  }
  // WM_ENABLE is delivered only when the state actually changes.
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  DeliverMessage(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  if (wnd::DialogWindow* d = wnd::AsDialog(hWnd)) return d->disabled ? FALSE : TRUE;
  QWidget* w = hWnd->Widget();
  // As in EnableWindow, only the control's own explicit state counts.
  return (w && !w->testAttribute(Qt::WA_ForceDisabled)) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  QWidget* w = hWnd->Widget();
  return (w && w->isVisible()) ? TRUE : FALSE;
}

HWND GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) {
    // No active window (the offscreen platform, or between activations): the
    // focus of the innermost modal dialog, else of the newest visible one.
    wnd::DialogWindow* candidate = wnd::AsDialog(wnd::CurrentModal());
    if (!candidate) {
      for (wnd::DialogWindow* d : wnd::LiveDialogs()) {
        // Dialogs are listed in creation order, so the last visible one is the newest.
        if (d->top && d->top->isVisible()) candidate = d;
      }
    }
    if (candidate && candidate->top) focus = candidate->top->focusWidget();
  }
  if (!focus) return nullptr;
  // The focus widget maps to the dialog owning its top widget, then to the control whose widget
  // contains it, else to the dialog itself; a widget outside every dialog gives null.
  wnd::DialogWindow* d = wnd::DialogOfTopWidget(focus->window());
  if (!d) return nullptr;
  if (HWND c = wnd::ControlOfWidget(d, focus)) return c;
  return d;
}

HWND SetFocus(HWND hWnd) {
  HWND previous = GetFocus();
  // The previous focus is returned even when nothing changes.
  if (!IsLiveWindow(hWnd)) return previous;
  if (wnd::DialogWindow* d = wnd::AsDialog(hWnd)) {
    // A dialog is only activated, and only when shown, leaving its focus widget as it was.
    if (d->top && d->top->isVisible()) d->top->activateWindow();
    return previous;
  }
  QWidget* w = hWnd->Widget();
  if (!w) return previous;
  w->setFocus(Qt::OtherFocusReason);
  QWidget* top = w->window();
  // The top widget is activated as well, so the focus also holds for QApplication::focusWidget.
  if (top && top->isVisible() && !top->isActiveWindow()) top->activateWindow();
  return previous;
}

BOOL IsIconic(HWND hWnd) {
  wnd::DialogWindow* d = wnd::AsDialog(hWnd);
  return (d && d->top && d->top->isMinimized()) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  // Returns whether the window was visible before the call.
  const BOOL wasVisible = IsWindowVisible(hWnd);
  if (wnd::DialogWindow* d = wnd::AsDialog(hWnd)) {
    if (!d->top) return wasVisible;
    switch (cmdShow) {
      case SW_HIDE:
        d->top->hide();
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        d->top->showMinimized();
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        if (d->top->isMinimized()) {
          d->top->showNormal();
        } else {
          // Restoring a window that is not minimized shows it like any other command.
          wnd::ShowDialog(d);
        }
        break;
      default:
        wnd::ShowDialog(d);
        break;
    }
    // The style bits are set from what the widget actually became, not from the command asked for.
    if (d->top->isVisible()) {
      d->style |= WS_VISIBLE;
    } else {
      d->style &= ~WS_VISIBLE;
    }
    if (d->top->isMinimized()) {
      d->style |= WS_MINIMIZE;
    } else {
      d->style &= ~WS_MINIMIZE;
    }
    return wasVisible;
  }
  if (QWidget* w = hWnd->Widget()) {
    // For a control, any command other than SW_HIDE shows it.
    w->setVisible(cmdShow != SW_HIDE);
    if (cmdShow == SW_HIDE) {
      hWnd->style &= ~WS_VISIBLE;
    } else {
      hWnd->style |= WS_VISIBLE;
    }
  }
  return wasVisible;
}

namespace {

void DisposeDialog(wnd::DialogWindow* d) {
  // Unregistering first means nothing can reach the dialog while its menus and widget go.
  UnregisterWindow(d);
  wnd::DestroyMenuTree(d->menu);
  wnd::DestroyMenuTree(d->systemMenu);
  d->menu = nullptr;
  d->systemMenu = nullptr;
  QPointer<wnd::DialogWidget> top = d->top;
  if (top) {
    // The widget keeps no pointer back to a dialog that is about to be deleted.
    top->window = nullptr;
    // A dialog of Qt's still open over this window belongs to the call that
    // runs it (often on its stack): it must not die with the window's widget.
    for (QDialog* open : top->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
      open->setParent(nullptr, open->windowFlags());
    }
    top->hide();
    // Deleting a widget while one of its events is being delivered would pull
    // the ground from under Qt: then it goes at the next turn of the loop.
    if (top->busy > 0) {
      top->deleteLater();
    } else {
      delete top.data();
    }
  }
  delete d;
}

}  // namespace

BOOL DestroyWindow(HWND hWnd) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  wnd::DialogWindow* d = wnd::AsDialog(hWnd);
  if (!d) {
    DeliverMessage(hWnd, WM_DESTROY, 0, 0);
    if (!IsLiveWindow(hWnd)) return TRUE;
    UnregisterWindow(hWnd);
    delete hWnd;  // the control hides its widget and deletes it later
    return TRUE;
  }
  // Owned windows go first, without WM_CLOSE, as the window system does.
  for (wnd::DialogWindow* other : wnd::LiveDialogs()) {
    // Walks a copy of the dialog list, so the recursive destruction may remove entries safely.
    if (IsLiveWindow(other) && other->parent == d) DestroyWindow(other);
  }
  if (!IsLiveWindow(d)) return TRUE;
  d->end->destroyed = true;
  DeliverMessage(d, WM_DESTROY, 0, 0);
  if (!IsLiveWindow(d)) return TRUE;
  // Copied because destroying each child erases it from d->children.
  const std::vector<HWND> children = d->children;
  for (HWND c : children) DestroyWindow(c);
  if (!IsLiveWindow(d)) return TRUE;
  DisposeDialog(d);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* rect) {
  if (!rect || !IsLiveWindow(hWnd)) return FALSE;
  QWidget* w = nullptr;
  if (wnd::DialogWindow* d = wnd::AsDialog(hWnd)) {
    // A dialog reports its client widget when it has one; no widget at all gives an empty
    // rectangle, yet the call still returns TRUE.
    w = d->client ? d->client.data() : d->Widget();
  } else {
    w = hWnd->Widget();
  }
  *rect = RECT{0, 0, w ? w->width() : 0, w ? w->height() : 0};
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  if (QWidget* w = hWnd->Widget()) {
    if (rect) {
      // The RECT corners become an origin and a size: {10, 10, 30, 20} updates a 20 by 10 area at
      // (10, 10).
      w->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    } else {
      w->update();
    }
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  if (!IsLiveWindow(hWnd)) return FALSE;
  QWidget* w = hWnd->Widget();
  // The repaint happens at once and only for a visible widget; a hidden one is left alone.
  if (w && w->isVisible()) w->repaint();
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      QScreen* screen = QGuiApplication::primaryScreen();
      // Without a primary screen, the screen size reads as 0; unknown indexes also give 0.
      if (!screen) return 0;
      const QRect g = screen->geometry();
      return index == SM_CXSCREEN ? g.width() : g.height();
    }
    default:
      return 0;
  }
}

LONG GetWindowLongA(HWND hWnd, int index) {
  if (!IsLiveWindow(hWnd)) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(hWnd->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(hWnd->exStyle);
    case GWL_ID:
      return hWnd->id;
    case GWL_HINSTANCE:
      // The same token AfxGetInstanceHandle returns; unknown indexes give 0.
      return static_cast<LONG>(kInstanceToken);
    default:
      return 0;
  }
}

HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(kInstanceToken); }
