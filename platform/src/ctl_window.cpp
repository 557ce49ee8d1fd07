// The part every control window shares, and making controls from template items.
#include "ctl_window.h"

#include "ctl_widgets.h"

#include <QWidget>

namespace ctl {

// Every control gets WS_CHILD and WS_VISIBLE on top of the template's style bits, whatever the
// template says.
ControlWindow::ControlWindow(HWND dialog, const DialogItemTemplate& item) {
  parent = dialog;
  id = item.id;
  style = item.style | WS_CHILD | WS_VISIBLE;
  exStyle = item.exStyle;
}

ControlWindow::~ControlWindow() {
  UnregisterWindow(this);
  // The destroyed connection must end before the widget is deleted; otherwise its handler would
  // run `delete this` on a window already being destroyed.
  QObject::disconnect(m_destroyedConnection);
  // The widget can outlive the window until deleteLater runs, so its handlers must see a null
  // owner rather than a freed window.
  if (m_link != nullptr) m_link->owner = nullptr;
  if (QWidget* w = m_widget.data()) {
    // The widget may be inside one of its own handlers: let it finish first.
    w->hide();
    w->deleteLater();
  }
}

void ControlWindow::Adopt(QWidget* widget, OwnerLink* link) {
  m_widget = widget;
  m_link = link;
  link->owner = this;
  // Destroyed with the dialog's widget: the window goes with it.
  m_destroyedConnection = QObject::connect(widget, &QObject::destroyed, [this]() {
    m_widget = nullptr;
    if (m_link != nullptr) m_link->owner = nullptr;
    m_link = nullptr;
    delete this;
  });
}

void ControlWindow::Notify(UINT code) { NotifyParent(this, code); }

bool ControlWindow::TakesInput() const {
  const QWidget* w = Widget();
  return w != nullptr && w->isEnabled() && !w->isHidden();
}

LRESULT ControlWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
      // A null lParam sets the empty text rather than failing.
      SetText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      return TRUE;
    case WM_GETTEXT:
      // wParam is the caller's buffer size.
      return CopyTextToBuffer(Text(), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      // The length counts UTF-8 bytes, so "é" reports 2.
      return static_cast<LRESULT>(Text().size());
    case WM_ENABLE:
      if (QWidget* w = Widget()) w->setEnabled(wParam != 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace ctl

HWND CreateControlWindow(HWND dialog, QWidget* dialogWidget, const DialogItemTemplate& item,
                         const QRect& pixels, const QFont& font) {
  using namespace ctl;
  ControlWindow* window = nullptr;
  switch (item.cls) {
    case ControlClass::Button:
      window = new ButtonWindow(dialog, dialogWidget, item);
      break;
    case ControlClass::Static:
      window = new StaticWindow(dialog, dialogWidget, item);
      break;
    case ControlClass::Edit:
      if (item.style & ES_MULTILINE)
        window = new MultiLineEditWindow(dialog, dialogWidget, item);
      else
        window = new SingleLineEditWindow(dialog, dialogWidget, item);
      break;
    case ControlClass::ListBox:
      window = new ListBoxWindow(dialog, dialogWidget, item);
      break;
    case ControlClass::ComboBox: {
      // The template's height holds the dropped-down list; the field itself
      // is as high as the font makes it.
      window = new ComboBoxWindow(dialog, dialogWidget, item, pixels.height());
      break;
    }
  }
  QWidget* widget = window->Widget();
  widget->setFont(font);
  if (auto* combo = dynamic_cast<ComboBoxWindow*>(window)) {
    // The field keeps its natural height. The remaining template height holds the list: with 150
    // pixels, a 24-pixel field and a 14-pixel font, rows are 16 pixels and (150 - 24) / 16 = 7
    // items show. Never fewer than 1.
    const int fieldHeight = combo->Combo()->sizeHint().height();
    widget->setGeometry(pixels.x(), pixels.y(), pixels.width(), fieldHeight);
    const int itemHeight = std::max(1, widget->fontMetrics().height() + 2);
    combo->Combo()->setMaxVisibleItems(std::max(1, (pixels.height() - fieldHeight) / itemHeight));
  } else if (auto* label = dynamic_cast<StaticWindow*>(window)) {
    label->Place(pixels);
  } else {
    widget->setGeometry(pixels);
  }
  // The multi-line edit is told of its geometry only after the font and size above are set.
  if (auto* multi = dynamic_cast<MultiLineEditWindow*>(window)) multi->OnGeometryChanged();
  widget->setEnabled((item.style & WS_DISABLED) == 0);
  widget->show();
  // The window is registered only once it is placed, enabled or disabled, and shown.
  RegisterWindow(window);
  return window;
}
