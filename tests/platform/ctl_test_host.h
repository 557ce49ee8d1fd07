// A stand-in parent window for control tests: a registered window over a
// plain QWidget that records the WM_COMMAND notifications its controls send
// and the keys that reach it (what a control passed on to its dialog).
#pragma once

#include "platform/src/window_object.h"
#include "platform/src/ctl_window.h"

#include <platform/test_seams.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ctltest {

class KeyRecordingWidget : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    event->accept();
  }
};

struct Host : HWND__ {
  Host() {
    widget = std::make_unique<KeyRecordingWidget>();
    widget->resize(900, 700);
    RegisterWindow(this);
  }
  ~Host() override {
    // The controls go with their parent widget, as with a dialog.
    widget.reset();
    UnregisterWindow(this);
  }
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM) override {
    if (msg == WM_COMMAND) notifications.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  QWidget* Widget() const override { return widget.get(); }

  // Makes a control from a template item at a pixel rectangle.
  template <typename T = ctl::ControlWindow>
  T* Make(ControlClass cls, int controlId, DWORD controlStyle, const char* text = "",
          QRect pixels = QRect(10, 10, 300, 24), short wrapColumns = 0, DWORD ex = 0,
          const QFont& font = QFont()) {
    DialogItemTemplate item{cls, controlId, text, controlStyle, ex, 0, 0, 0, 0, wrapColumns};
    HWND made = CreateControlWindow(this, widget.get(), item, pixels, font);
    return dynamic_cast<T*>(made);
  }

  std::vector<std::pair<int, int>> TakeNotifications() { return std::exchange(notifications, {}); }

  std::unique_ptr<KeyRecordingWidget> widget;
  std::vector<std::pair<int, int>> notifications;  // (id, code)
};

inline void StartQt() { seam::StartApplication(nullptr); }

inline std::string Text(HWND window) {
  const auto length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const auto n = static_cast<int>(
      SendMessageA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

inline LRESULT Send(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(window, msg, wParam, lParam);
}
inline LRESULT SendText(HWND window, UINT msg, WPARAM wParam, const char* text) {
  return SendMessageA(window, msg, wParam, reinterpret_cast<LPARAM>(text));
}

// A key press as the operator gives it to `widget` (unhandled keys go on to
// the parents).
inline void Key(QWidget* widget, int key, const QString& text = {},
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace ctltest
