// Edit controls: the messages both kinds share, and the single-line edit.
#include "ctl_widgets.h"
#include "textrules/utf8_fit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ctl {
namespace {

// What the operator may type before the program sets a limit, and the most
// that EM_LIMITTEXT with 0 allows.
constexpr std::size_t kEditDefaultLimit = 32767;
// The limit that EM_LIMITTEXT sets when its wParam is 0.
constexpr std::size_t kEditLargestLimit = 0x7FFFFFFE;
// A margin word with this value asks for kMarginFromFontPixels instead of a pixel count.
constexpr WPARAM kMarginFromFont = 0xFFFF;  // EC_USEFONTINFO in a margin word

// Keeps the low 32 bits and reads them as signed, so both 0xFFFFFFFF and a sign-extended -1 give
// -1.
std::int32_t AsInt(std::uintptr_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Only the ASCII digits count; other Unicode digits are refused by ES_NUMBER.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A single line takes the first line of a text pasted into it: what stands
// before its first CR or LF.
QString FirstLineOf(QString text) {
  // For example, "ab\r\ncd" gives "ab", a text that starts with a break gives an empty string, and
  // a text with no break is kept whole.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == u'\r' || text.at(i) == u'\n') {
      text.truncate(i);
      break;
    }
  }
  return text;
}

}  // namespace

// ------------------------------------------------------------ TextRule

QValidator::State TextRule::validate(QString& input, int& /*pos*/) const {
  // The case rule rewrites the input in place, so a typed "a" in an ES_UPPERCASE field is accepted
  // as "A".
  input = ApplyCase(input, m_case);
  // Only a text that grows can break a limit: deleting is always allowed.
  const bool growing = input.size() > m_acceptedLength;
  // The limit counts UTF-8 bytes and 0 means no limit: with a limit of 3, "ab" plus "é" is 4 bytes
  // and is refused.
  if (growing && m_limit != 0 && Utf8OffsetOf(input, input.size()) > m_limit) return Invalid;
  if (growing && m_fit && m_edit != nullptr) {
    // Without ES_AUTOHSCROLL typing stops at the field's right edge.
    const int frame =
        m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit) : 0;
    const QMargins margins = m_edit->textMargins();
    // The room is the widget's width less the frame on both sides, the text margins and a fixed
    // few pixels more.
    const int room = m_edit->width() - 2 * frame - margins.left() - margins.right() - 4 - 1;
    if (m_edit->fontMetrics().horizontalAdvance(input) > room) return Invalid;
  }
  // The length is recorded only for accepted text, so a refused keystroke leaves the baseline of
  // the next check unchanged.
  m_acceptedLength = input.size();
  return Acceptable;
}

bool IsDialogManagerKey(const QKeyEvent* event) {
  const int key = event->key();
  // Return, Enter and Escape are the keys a dialog acts on.
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// ------------------------------------------------------------ LineEdit

void LineEdit::keyPressEvent(QKeyEvent* event) {
  // Ignoring the event lets it travel on to the dialog instead of being taken by the field.
  if (IsDialogManagerKey(event)) {
    event->ignore();
    return;
  }
  // Keys with Ctrl or Alt and keys with no text, such as Backspace and the arrows, bypass the
  // digit check, so shortcuts and movement keep working.
  if (m_digitsOnly && !event->text().isEmpty() &&
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    for (const QChar c : event->text()) {
      if (c.isPrint() && !IsDigit(c)) {
        // Accepting without passing it on means the key neither edits the field nor reaches the
        // dialog.
        event->accept();  // ES_NUMBER refuses the key
        return;
      }
    }
  }
  // The paste shortcut is handled here so that only the clipboard's first line goes in.
  if (event->matches(QKeySequence::Paste)) {
    PasteFirstLine(QClipboard::Clipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// A read-only field ignores the paste; an empty first line deletes a selection, and with no
// selection nothing happens.
void LineEdit::PasteFirstLine(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString line = FirstLineOf(QGuiApplication::clipboard()->text(mode));
  if (!line.isEmpty() || hasSelectedText()) insert(line);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (menu == nullptr) return;
  // Qt's menu names its Paste item only by its text (and shortcut).
  for (QAction* item : menu->actions()) {
    // The tab and the shortcut after it are cut off before comparing with Qt's translated
    // "&Paste".
    if (item->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste")) continue;
    // Every connection to the item's triggered signal is dropped first, so the standard paste no
    // longer runs beside the first-line paste.
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(item, &QAction::triggered, this, [this] { PasteFirstLine(QClipboard::Clipboard); });
  }
  // popup() returns at once, so the menu must delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the window system's selection, a line of it.
  if (event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection()) {
    deselect();
    PasteFirstLine(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// A text without a line break takes the normal path; one whose first line is empty is refused;
// otherwise a copy of the event carrying only the first line is dropped.
void LineEdit::dropEvent(QDropEvent* event) {
  // A dropped text is pasted by the mouse where it falls: a line of it.
  const QMimeData* data = event->mimeData();
  const QString text = data != nullptr ? data->text() : QString();
  const QString line = FirstLineOf(text);
  if (line.size() == text.size()) {
    QLineEdit::dropEvent(event);
    return;
  }
  if (line.isEmpty()) {
    event->ignore();
    return;
  }
  QMimeData lineOnly;
  lineOnly.setText(line);
  QDropEvent drop(event->position(), event->possibleActions(), &lineOnly, event->buttons(),
                  event->modifiers(), event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setAccepted(drop.isAccepted());
  // The field took part of the text only: the source must keep all of it.
  const bool copies = drop.isAccepted() && (event->possibleActions() & Qt::CopyAction) != 0;
  event->setDropAction(copies ? Qt::CopyAction : drop.dropAction());
}

// ------------------------------------------------------------ EditWindow

EditWindow::EditWindow(HWND dialog, const DialogItemTemplate& item)
    : ControlWindow(dialog, item), m_limit(kEditDefaultLimit) {}

CaseRule EditWindow::Case() const {
  // ES_UPPERCASE is tested first, so it wins when both case styles are set.
  if (style & ES_UPPERCASE) return CaseRule::Upper;
  if (style & ES_LOWERCASE) return CaseRule::Lower;
  return CaseRule::Keep;
}

QString EditWindow::FilterInput(const QString& text, bool typed) const {
  QString out = ApplyCase(text, Case());
  // Only typed input under ES_NUMBER is reduced, to digits and line breaks: "a1\r\nb2" becomes
  // "1\r\n2"; pasted text keeps every character.
  if (typed && (style & ES_NUMBER)) {
    QString digits;
    for (const QChar c : out) {
      if (IsDigit(c) || c == u'\r' || c == u'\n') digits += c;
    }
    out = digits;
  }
  return out;
}

void EditWindow::ApplyLook(QWidget* widget) const {
  // Each call starts over from the application palette, so turning read-only off restores the
  // normal base colour.
  QPalette palette = QApplication::palette(widget);
  // Read-only edits show the dialog's face colour, as on Windows.
  if (ReadOnly()) {
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
  }
  if (style & ES_NOHIDESEL) {
    // The selection stays as visible while another window has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
  }
  widget->setPalette(palette);
}

// The offsets are bytes of RawText(); an empty selection leaves the clipboard as it was.
void EditWindow::CopySelection() const {
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  if (end > start) QGuiApplication::clipboard()->setText(ForClipboard(RawText().substr(start, end - start)));
}

LRESULT EditWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETSEL: {
      std::size_t anchor = 0, caret = 0;
      GetSelection(anchor, caret);
      // The reply puts the lower offset first, whichever way the selection was made.
      const auto start = static_cast<DWORD>(std::min(anchor, caret));
      const auto end = static_cast<DWORD>(std::max(anchor, caret));
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                             static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    // The start becomes the anchor and the end the caret; -1 as start drops the selection, another
    // negative start means 0, a negative end means the text's end, and other values are capped at
    // the text's size and fitted with Utf8FitLength.
    case EM_SETSEL: {
      const std::string text = RawText();
      const std::int32_t start = AsInt(wParam);
      const std::int32_t end = AsInt(static_cast<std::uintptr_t>(lParam));
      std::size_t anchor = 0, caret = 0;
      GetSelection(anchor, caret);
      if (start == -1) {
        SetSelection(caret, caret);  // deselects, the caret stays
        return TRUE;
      }
      const auto clampTo = [&](std::int32_t v) {
        if (v < 0) return text.size();
        return Utf8FitLength(text, std::min<std::size_t>(static_cast<std::size_t>(v), text.size()));
      };
      SetSelection(start < 0 ? 0 : clampTo(start), clampTo(end));
      return TRUE;
    }
    case EM_REPLACESEL:
      // A null lParam replaces the selection with nothing, which deletes it.
      ReplaceSelection(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case WM_CLEAR:
      if (!ReadOnly()) ReplaceSelection("");
      return 0;
    case WM_COPY:
      CopySelection();
      return 0;
    // The selection is copied even in a read-only edit, and removed only when the edit can be
    // changed and the selection is not empty.
    case WM_CUT: {
      std::size_t anchor = 0, caret = 0;
      GetSelection(anchor, caret);
      CopySelection();
      if (!ReadOnly() && anchor != caret) ReplaceSelection("");
      return 0;
    }
    case WM_PASTE:
      if (!ReadOnly()) PasteText(QGuiApplication::clipboard()->text());
      return 0;
    case EM_SETREADONLY:
      SetReadOnly(wParam != 0);
      return TRUE;
    case EM_SETMARGINS: {
      // wParam picks which margins change; the other keeps its stored value, e.g. EC_LEFTMARGIN
      // with lParam 0x00050003 sets the left to 3 and leaves the right alone.
      const auto pick = [](WORD v) {
        return v == kMarginFromFont ? kMarginFromFontPixels : static_cast<int>(v);
      };
      if (wParam & EC_LEFTMARGIN) m_leftMargin = pick(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (wParam & EC_RIGHTMARGIN) m_rightMargin = pick(HIWORD(static_cast<std::uintptr_t>(lParam)));
      SetMargins(m_leftMargin, m_rightMargin);
      return 0;
    }
    case EM_FMTLINES:
      // Only a multi-line edit records the flag, but the reply echoes wParam either way.
      if (style & ES_MULTILINE) m_fmtLines = wParam != 0;
      return wParam != 0 ? TRUE : FALSE;
    case EM_GETLINECOUNT:
      return LineCount();
    case EM_LINEINDEX: {
      std::int32_t line = AsInt(wParam);
      // -1 means the line that holds the caret; any line out of range gives -1.
      if (line == -1) {
        std::size_t anchor = 0, caret = 0;
        GetSelection(anchor, caret);
        line = LineOfOffset(caret);
      }
      if (line < 0 || line >= LineCount()) return -1;
      return static_cast<LRESULT>(LineStart(line));
    }
    case EM_LINELENGTH: {
      const std::size_t size = RawText().size();
      const std::int32_t index = AsInt(wParam);
      // With a selection, the result is what lies before it on its first line plus what follows it
      // on its last: lines "abcd" at 0 and "efgh" at 6 with 2..8 selected give 2 + 2 = 4.
      if (index == -1) {
        // The unselected characters of the lines the selection touches.
        std::size_t anchor = 0, caret = 0;
        GetSelection(anchor, caret);
        const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
        const int first = LineOfOffset(start), last = LineOfOffset(end);
        if (start == end) return static_cast<LRESULT>(LineLength(first));
        const std::size_t lastEnd = LineStart(last) + LineLength(last);
        return static_cast<LRESULT>((start - LineStart(first)) + (lastEnd > end ? lastEnd - end : 0));
      }
      // Any other index is a byte offset, negatives counting as 0 and values past the end as the
      // end; the reply is the length of the line that holds it.
      const std::size_t offset = std::min<std::size_t>(index < 0 ? 0 : static_cast<std::size_t>(index), size);
      return static_cast<LRESULT>(LineLength(LineOfOffset(offset)));
    }
    case EM_LINEFROMCHAR: {
      const std::int32_t index = AsInt(wParam);
      std::size_t offset = 0;
      if (index == -1) {
        std::size_t anchor = 0, caret = 0;
        GetSelection(anchor, caret);
        // -1 uses the selection's start, or the caret when nothing is selected.
        offset = (anchor != caret) ? std::min(anchor, caret) : caret;
      } else {
        offset = std::min<std::size_t>(index < 0 ? 0 : static_cast<std::size_t>(index), RawText().size());
      }
      return LineOfOffset(offset);
    }
    case EM_GETLINE: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr) return 0;
      WORD room = 0;
      // The buffer's first word holds its size, as CEdit::GetLine writes it.
      std::memcpy(&room, buffer, sizeof room);
      const std::int32_t line = (style & ES_MULTILINE) ? AsInt(wParam) : 0;
      if (line < 0 || line >= LineCount()) return 0;
      const std::string text = RawText().substr(LineStart(line), LineLength(line));
      // At most the buffer's size is copied, fitted with Utf8FitLength, and no terminator is
      // written.
      const std::size_t n = Utf8FitLength(text, std::min<std::size_t>(text.size(), room));
      std::memcpy(buffer, text.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT:
      // 0 selects the largest limit, and LimitChanged passes the new value on to the kind of edit
      // in use.
      m_limit = (wParam == 0) ? kEditLargestLimit : static_cast<std::size_t>(wParam);
      LimitChanged();
      return 0;
    case EM_GETMODIFY:
      return modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified = wParam != 0;
      return 0;
    case EM_SCROLLCARET:
      ScrollCaret();
      return TRUE;
    default:
      return ControlWindow::ClassProc(msg, wParam, lParam);
  }
}

// ------------------------------------------------------ single-line edit

SingleLineEditWindow::SingleLineEditWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : EditWindow(dialog, item), m_edit(new LineEdit(parent, (item.style & ES_NUMBER) != 0)) {
  Adopt(m_edit, m_edit);
  // The frame shows for WS_BORDER or WS_EX_CLIENTEDGE alike.
  m_edit->setFrame((style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0);
  Qt::Alignment align = Qt::AlignLeft;
  // ES_CENTER is tested before ES_RIGHT, so it wins when both are set.
  if (style & ES_CENTER)
    align = Qt::AlignHCenter;
  else if (style & ES_RIGHT)
    align = Qt::AlignRight;
  m_edit->setAlignment(align | Qt::AlignVCenter);
  m_edit->setMaxLength(std::numeric_limits<int>::max());
  // The rule refuses text wider than the field only without ES_AUTOHSCROLL, and starts from the
  // default limit.
  m_rule = new TextRule(m_edit, Case(), (style & ES_AUTOHSCROLL) == 0);
  m_rule->SetLimit(m_limit);
  m_edit->setValidator(m_rule);
  m_edit->setReadOnly(ReadOnly());
  m_edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // Qt's own text margins are cleared; EM_SETMARGINS sets them later through SetMargins.
  m_edit->setTextMargins(0, 0, 0, 0);
  ApplyLook(m_edit);
  // textEdited comes only from the operator, so SetText sends no EN_CHANGE and leaves modified as
  // it set it.
  QObject::connect(m_edit, &QLineEdit::textEdited, Context(), [this]() {
    modified = true;
    Notify(EN_CHANGE);
  });
  SetText(item.text != nullptr ? item.text : "");
}

std::string SingleLineEditWindow::Text() const { return FromQ(m_edit->text()); }

void SingleLineEditWindow::SetText(const std::string& text) {
  // QLineEdit does not run the validator on setText, so the limit does not cut the program's text;
  // only case is applied.
  m_edit->setText(ApplyCase(ToQ(text), Case()));
  modified = false;
}

void SingleLineEditWindow::SetReadOnly(bool readOnly) {
  // The style bit is updated first because ApplyLook reads ReadOnly() to pick the base colour.
  style = readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
  m_edit->setReadOnly(readOnly);
  ApplyLook(m_edit);
}

void SingleLineEditWindow::TypeText(const std::string& text) {
  if (!TakesInput() || ReadOnly()) return;
  TypeInto(m_edit, text);
}

void TypeInto(QLineEdit* edit, const std::string& text) {
  // The old text is selected and removed with a Delete key, so the new text replaces it.
  edit->selectAll();
  const auto send = [edit](int key, const QString& chars) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, chars);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, chars);
    QCoreApplication::sendEvent(edit, &release);
  };
  if (edit->hasSelectedText()) send(Qt::Key_Delete, QString());
  const QString q = ToQ(text);
  // Each character goes through the same key handling and validator as a real keystroke; a
  // surrogate pair is sent as one event.
  for (qsizetype i = 0; i < q.size(); ++i) {
    QString one(q.at(i));
    if (q.at(i).isHighSurrogate() && i + 1 < q.size()) one += q.at(++i);
    if (one == u"\r" || one == u"\n") continue;  // Enter would go to the dialog
    const char16_t c = one.at(0).unicode();
    const int key =
        (c >= 0x20 && c < 0x7F) ? static_cast<int>(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
    send(key, one);
  }
}

void SingleLineEditWindow::GetSelection(std::size_t& anchor, std::size_t& caret) const {
  const QString q = m_edit->text();
  const int cursor = m_edit->cursorPosition();
  int other = cursor;
  if (m_edit->hasSelectedText()) {
    const int start = m_edit->selectionStart();
    const int end = start + static_cast<int>(m_edit->selectedText().size());
    // Qt keeps the cursor at one end of the selection; the anchor is the other end.
    other = (cursor == start) ? end : start;
  }
  // Both ends are turned from UTF-16 positions into UTF-8 byte offsets of the same text.
  anchor = Utf8OffsetOf(q, other);
  caret = Utf8OffsetOf(q, cursor);
}

void SingleLineEditWindow::SetSelection(std::size_t anchor, std::size_t caret) {
  const QString q = m_edit->text();
  const auto a = static_cast<int>(Utf16PosOf(q, anchor));
  const auto c = static_cast<int>(Utf16PosOf(q, caret));
  // Qt's setSelection leaves the cursor at its end, so a negative length puts the caret before the
  // anchor.
  if (a == c)
    m_edit->setCursorPosition(c);
  else
    m_edit->setSelection(a, c - a);
}

void SingleLineEditWindow::ReplaceSelection(const std::string& text) {
  // The program's text: case applies, limits do not.
  m_edit->setValidator(nullptr);
  m_edit->insert(ApplyCase(ToQ(text), Case()));
  m_edit->setValidator(m_rule);
}

// The validator stays on here, so the operator's paste is still held to the limit and width.
void SingleLineEditWindow::PasteText(const QString& text) { m_edit->insert(FirstLineOf(text)); }

void SingleLineEditWindow::SetMargins(int left, int right) { m_edit->setTextMargins(left, 0, right, 0); }

void SingleLineEditWindow::LimitChanged() { m_rule->SetLimit(m_limit); }

}  // namespace ctl
