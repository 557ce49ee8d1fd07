// Buttons: push and default push buttons, check boxes, radio buttons and
// group boxes (all of the "Button" window class).
#include "ctl_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace ctl {
namespace {

class PushButton : public QPushButton, public OwnerLink {
 public:
  explicit PushButton(QWidget* parent) : QPushButton(parent) {
    // The dialog manager decides what Enter presses, not Qt's default button.
    setAutoDefault(false);
    setDefault(false);
  }
};

class CheckBox : public QCheckBox, public OwnerLink {
 public:
  CheckBox(QWidget* parent, bool automatic) : QCheckBox(parent), m_automatic(automatic) {}

 protected:
  // A plain BS_CHECKBOX only reports the click; the program sets the check.
  void nextCheckState() override {
    if (m_automatic) QCheckBox::nextCheckState();
  }

 private:
  bool m_automatic;
};

class RadioButton : public QRadioButton, public OwnerLink {
 public:
  RadioButton(QWidget* parent, bool automatic) : QRadioButton(parent), m_automatic(automatic) {
    // With auto-exclusivity off, Qt never unchecks sibling radio buttons on its own.
    setAutoExclusive(false);
  }

 protected:
  void nextCheckState() override {
    // An automatic radio button only ever turns itself on, so clicking a checked one keeps it
    // checked. A plain one keeps its state and only reports the click.
    if (m_automatic) setChecked(true);
  }

 private:
  bool m_automatic;
};

class GroupBox : public QGroupBox, public OwnerLink {
 public:
  explicit GroupBox(QWidget* parent) : QGroupBox(parent) {}
};

}  // namespace

ButtonWindow::ButtonWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : ControlWindow(dialog, item), m_text(item.text != nullptr ? item.text : "") {
  QAbstractButton* button = nullptr;
  // Any kind not listed below, including BS_PUSHBUTTON and BS_DEFPUSHBUTTON, becomes a PushButton.
  switch (Kind()) {
    case BS_GROUPBOX: {
      auto* box = new GroupBox(parent);
      box->setTitle(ToQ(m_text));
      box->setFocusPolicy(Qt::NoFocus);
      // A frame drawn behind the controls it groups; clicks reach them.
      box->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Lowered beneath the sibling widgets already created.
      box->lower();
      Adopt(box, box);
      // Returning early leaves the group box without a clicked connection, so it never sends
      // BN_CLICKED.
      return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
      auto* box = new CheckBox(parent, Kind() == BS_AUTOCHECKBOX);
      Adopt(box, box);
      button = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = new RadioButton(parent, Kind() == BS_AUTORADIOBUTTON);
      Adopt(radio, radio);
      button = radio;
      break;
    }
    default: {
      auto* push = new PushButton(parent);
      Adopt(push, push);
      button = push;
      break;
    }
  }
  button->setText(ToQ(m_text));
  // Only WS_TABSTOP buttons take keyboard focus; the rest gain focus by click alone.
  button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // The lambda runs with Context() as the receiver, so Qt drops the connection when that object is
  // destroyed.
  QObject::connect(button, &QAbstractButton::clicked, Context(), [this]() { Notify(BN_CLICKED); });
}

void ButtonWindow::SetText(const std::string& text) {
  m_text = text;
  // Group boxes are tested first because a QGroupBox is not a QAbstractButton.
  if (auto* box = qobject_cast<QGroupBox*>(Widget()))
    box->setTitle(ToQ(text));
  else if (auto* button = qobject_cast<QAbstractButton*>(Widget()))
    button->setText(ToQ(text));
}

bool ButtonWindow::IsPushButton() const { return Kind() == BS_PUSHBUTTON || Kind() == BS_DEFPUSHBUTTON; }
bool ButtonWindow::IsDefaultPushButton() const { return Kind() == BS_DEFPUSHBUTTON; }

void ButtonWindow::UserClick() {
  if (!TakesInput()) return;
  // click() emits clicked, so a programmatic click takes the same path as the mouse: the
  // check-state rule above, then BN_CLICKED.
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) button->click();
}

LRESULT ButtonWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  switch (msg) {
    case BM_GETCHECK:
      // Non-checkable buttons, such as push buttons and group boxes, always report unchecked.
      if (button == nullptr || !button->isCheckable()) return BST_UNCHECKED;
      return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      if (button != nullptr && button->isCheckable())
        button->setChecked(wParam == static_cast<WPARAM>(BST_CHECKED));
      return 0;
    case BM_CLICK:
      UserClick();
      return 0;
    case BM_SETSTYLE:
      if (IsPushButton()) {
        // Only switches a push button between plain and default. Other requested kinds, and other
        // button types, are ignored, and only the style bits change, not the widget.
        const DWORD kind = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) style = (style & ~BS_TYPEMASK) | kind;
      }
      return 0;
    default:
      return ControlWindow::ClassProc(msg, wParam, lParam);
  }
}

}  // namespace ctl
