// Static controls: text (left, centred, right; '&' prefixes unless
// SS_NOPREFIX) and icons (SS_ICON with the icon id as "#128").
#include "ctl_window.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>

namespace ctl {
namespace {

class Label : public QLabel, public OwnerLink {
 public:
  explicit Label(QWidget* parent) : QLabel(parent) {}

  // Windows statics wrap their words over the lines their height holds. A
  // one-line static whose text is wider than its box (this screen's font may
  // be wider than the one the dialog was laid out for) grows to show it
  // whole, rather than cutting letters; its box in the template stays the
  // smallest it takes.
  void Place(const QRect& box) {
    m_box = box;
    Fit();
  }
  void Fit() {
    if (m_fitting || m_box.isNull()) return;
    m_fitting = true;
    const bool wrap = pixmap().isNull() && m_box.height() >= 2 * fontMetrics().lineSpacing();
    setWordWrap(wrap);
    QRect want = m_box;
    if (!wrap && pixmap().isNull()) {
      const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 1;
      if (textWidth > m_box.width()) {
        const int grow = textWidth - m_box.width();
        if (alignment() & Qt::AlignHCenter)
          want.adjust(-grow / 2, 0, grow - grow / 2, 0);
        else if (alignment() & Qt::AlignRight)
          want.adjust(-grow, 0, 0, 0);
        else
          want.adjust(0, 0, grow, 0);
      }
    }
    if (want != geometry()) setGeometry(want);
    m_fitting = false;
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) Fit();
  }

 private:
  QRect m_box;  // the box the program gave
  bool m_fitting = false;
};

constexpr int kIconPixels = 32;  // SM_CXICON

// "#128" names icon resource 128.
QPixmap IconPixmap(const std::string& text) {
  const char* digits = text.c_str();
  if (*digits == '#') ++digits;
  const int id = std::atoi(digits);
  if (id <= 0) return {};
  return IconOf(LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id))).pixmap(kIconPixels, kIconPixels);
}

}  // namespace

StaticWindow::StaticWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : ControlWindow(dialog, item) {
  auto* label = new Label(parent);
  Adopt(label, label);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  // Statics let clicks through to what lies under them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  const DWORD type = style & SS_TYPEMASK;
  Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
  if (type == SS_CENTER)
    align = Qt::AlignTop | Qt::AlignHCenter;
  else if (type == SS_RIGHT)
    align = Qt::AlignTop | Qt::AlignRight;
  label->setAlignment(align);
  if (exStyle & WS_EX_STATICEDGE) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
  } else if (exStyle & WS_EX_CLIENTEDGE) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(2);
  } else if (style & WS_BORDER) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
  }
  SetText(item.text != nullptr ? item.text : "");
}

void StaticWindow::SetText(const std::string& text) {
  m_text = text;
  auto* label = static_cast<QLabel*>(Widget());
  if (label == nullptr) return;
  if ((style & SS_TYPEMASK) == SS_ICON) {
    label->setPixmap(IconPixmap(text));
    return;
  }
  QString shown = ToQ(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if ((style & SS_NOPREFIX) == 0) shown = WithoutPrefixMarks(shown);
  label->setText(shown);
  static_cast<Label*>(label)->Fit();
}

void StaticWindow::Place(const QRect& pixels) {
  if (auto* label = static_cast<Label*>(Widget())) label->Place(pixels);
}

}  // namespace ctl
