// Inside the window half: what a window handle points to, and the calls
// between the window core (dialogs, queue, keys, menus) and the control
// window classes (button, static, edit, list box, combo box).
//
// Lifetime of control windows (agreed between the core and the controls):
// a control's object and its widget die together. Deleting the object
// hides its widget and deletes it later (deleteLater), and a widget that is
// destroyed with its dialog's widget deletes its object. Either way the
// object calls UnregisterWindow(this) in its destructor, so UnregisterWindow
// must accept a window that is already unregistered, and the core must not
// delete a control's object after its widget died (IsLiveWindow tells).
//
// The core applies WS_DISABLED and kItemExHidden of a template item after
// CreateControlWindow returns, and ORs WS_CHILD | WS_VISIBLE into the `style`
// of a visible control.
#pragma once

#include "handle_registry.h"

#include <platform/afxwin.h>

#include <QFont>
#include <QIcon>
#include <QRect>
#include <string>

class QImage;
class QWidget;
class QPainter;
class QEvent;

// Every window is one of these; HWND points to it. A handle is only ever
// dereferenced after IsLiveWindow says it is still alive; its storage is
// never another window's (handle_registry.h).
struct HWND__ : handles::NeverReused {
  HWND__() = default;
  virtual ~HWND__() = default;
  HWND__(const HWND__&) = delete;
  HWND__& operator=(const HWND__&) = delete;

  // The window class's own processing of a message (what DefWindowProc does
  // for this window): controls implement their messages here.
  virtual LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  virtual QWidget* Widget() const = 0;
  // Push buttons report their kind to the dialog manager's Enter rule.
  virtual bool IsPushButton() const { return false; }
  virtual bool IsDefaultPushButton() const { return false; }
  // A multi-line edit with ES_WANTRETURN keeps Enter for itself.
  virtual bool WantsReturn() const { return false; }
  // Whether Tab may stop here (WS_TABSTOP, visible, enabled).
  virtual bool IsTabStop() const;

  HWND__* parent = nullptr;  // the dialog of a control; the owner of a dialog
  int id = 0;                // control id; 0 for top-level windows
  DWORD style = 0;
  DWORD exStyle = 0;
  CWnd* cwnd = nullptr;  // the object attached to this window, if any
};

// A device context. While a window paints (WM_PAINT from its paint event),
// CPaintDC's context carries a painter on the window's widget; outside a
// paint event it has none and drawing does nothing. A printer's context may
// derive from this.
struct HDC__ : handles::NeverReused {
  HDC__() { handles::Add(this, handles::Kind::DeviceContext); }
  virtual ~HDC__() { handles::Remove(this); }
  HDC__(const HDC__&) = delete;
  HDC__& operator=(const HDC__&) = delete;
  HWND window = nullptr;        // the window painted, if any
  QPainter* painter = nullptr;  // null: nothing is drawn
};

// ---- implemented by the window core (wnd_*.cpp) ----
// The picture of an icon handle (LoadIconA); empty for null.
QIcon IconOf(HICON icon);
// The image of a live icon to draw at `size` pixels: the one of that width,
// else the first; null for null or a handle that is no icon.
const QImage* IconDrawImage(HICON icon, int size);
// Qt input (mouse, key) for a widget of a dialog, held in the thread's queue
// as the window system's input is: it reaches the widget (keys after the
// dialog manager's Enter/Escape/Tab rules) when a pump or modal loop
// dispatches it. Takes ownership of `event`. (A queued click: press and
// release on the button's widget.)
void QueueOperatorInput(QWidget* target, QEvent* event);
void RegisterWindow(HWND window);
void UnregisterWindow(HWND window);  // before the object is deleted
bool IsLiveWindow(HWND window);
// Sends WM_COMMAND (id, code) with the control's handle to its parent.
void NotifyParent(HWND control, UINT code);
// Runs `msg` through the window: the attached CWnd's WindowProc if there is
// one, else the class procedure (or the dialog procedure of a plain dialog).
LRESULT DeliverMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// UTF-8 text into a caller's buffer by the Windows count rule: at most
// count - 1 bytes, never splitting a UTF-8 character, then a NUL. Returns the
// bytes copied (0 and nothing written when count <= 0).
int CopyTextToBuffer(const std::string& text, char* buffer, int count);

// ---- implemented by the control classes (ctl_*.cpp) ----
// Makes the control window of one template item as a child of the dialog's
// widget, at `pixels`, with the dialog's font. Registered, not yet attached.
HWND CreateControlWindow(HWND dialog, QWidget* dialogWidget, const DialogItemTemplate& item,
                         const QRect& pixels, const QFont& font);
