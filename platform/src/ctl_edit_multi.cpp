// The multi-line edit. Its text lives here (CR LF hard breaks, UTF-8); the
// lines come from the wrap rule of ctl_edit_wrap, and the Qt document shows
// exactly those lines: a soft break is a line separator (U+2028) in the
// document, a hard break a new block. Qt does no wrapping of its own, and
// no editing either: the widget only shows, selects and navigates. What the
// operator types, deletes, cuts or pastes goes through this class, which
// applies the styles to its text and writes the document from it.
#include "ctl_widgets.h"
#include "font_pitch.h"
#include "textrules/utf8_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace ctl {
namespace {

constexpr int kDocumentMargin = 1;       // pixels around the text inside the viewport
constexpr int kClientEdgePixels = 2;     // SM_CXEDGE: a bordered edit's edge on Windows
constexpr int kCaretPixels = 2;          // room the caret takes after a full line
constexpr int kNoWrapColumns = 1 << 20;  // ES_AUTOHSCROLL: lines never wrap

constexpr QChar kSoftBreak = QChar::LineSeparator;
constexpr QChar kHardBreak = QChar::ParagraphSeparator;

// Keys that would change the text inside Qt: they are the model's.
bool IsEditingKey(const QKeyEvent* event) {
  return event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
         event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine) ||
         event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         event->key() == Qt::Key_Insert;
}

}  // namespace

// ------------------------------------------------------------ TextEdit

void TextEdit::keyPressEvent(QKeyEvent* event) {
  MultiLineEditWindow* window = Window();
  if (window == nullptr) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // ES_WANTRETURN keeps Enter; otherwise it is the dialog's (Ctrl+Enter
      // still starts a line, as on Windows).
      if (window->WantsReturn() || (mods & Qt::ControlModifier)) {
        window->InsertFromOperator(QStringLiteral("\n"), true);
        event->accept();
      } else {
        event->ignore();
      }
      return;
    case Qt::Key_Escape:
      event->ignore();
      return;
    default:
      break;
  }
  event->accept();
  if (event->matches(QKeySequence::Cut)) {
    window->CutSelection();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    window->PasteText(QGuiApplication::clipboard()->text());
    return;
  }
  if (event->key() == Qt::Key_Backspace && (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    window->DeleteFromOperator(false);
    return;
  }
  if (event->key() == Qt::Key_Delete && (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    window->DeleteFromOperator(true);
    return;
  }
  if (IsEditingKey(event)) return;
  const QString text = event->text();
  const bool plainTyping = !text.isEmpty() &&
                           (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0 &&
                           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  if (plainTyping) {
    window->InsertFromOperator(text, true);
    return;
  }
  // Moving, selecting and copying: the widget's own, which never edits.
  QPlainTextEdit::keyPressEvent(event);
}

void TextEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Only the committed text enters; a composition in progress is not shown.
  if (MultiLineEditWindow* window = Window(); window != nullptr && !event->commitString().isEmpty())
    window->InsertFromOperator(event->commitString(), true);
  event->accept();
}

QVariant TextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The widget edits nothing itself, yet takes committed input.
  if (query == Qt::ImEnabled) return true;
  return QPlainTextEdit::inputMethodQuery(query);
}

void TextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (MultiLineEditWindow* window = Window()) window->OnGeometryChanged();
}

void TextEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    if (MultiLineEditWindow* window = Window()) window->OnFontChanged();
  }
}

QMimeData* TextEdit::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  if (const MultiLineEditWindow* window = Window()) data->setText(ForClipboard(window->SelectedText()));
  return data;
}

// ------------------------------------------------------ MultiLineEditWindow

MultiLineEditWindow::MultiLineEditWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : EditWindow(dialog, item), m_edit(new TextEdit(parent)), m_fixedColumns(item.wrapColumns) {
  Adopt(m_edit, m_edit);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setWordWrapMode(QTextOption::NoWrap);
  m_edit->setTabChangesFocus(true);
  m_edit->setUndoRedoEnabled(false);
  m_edit->setAcceptDrops(false);
  // Qt only shows, selects and moves the caret; every change comes from the text here.
  m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_edit->setAttribute(Qt::WA_InputMethodEnabled, true);
  const bool border = (style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0;
  m_edit->setFrameStyle(border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  m_edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const bool scrollsAcross = (style & ES_AUTOHSCROLL) != 0 && (style & WS_HSCROLL) != 0;
  m_edit->setHorizontalScrollBarPolicy(scrollsAcross ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  m_edit->document()->setDocumentMargin(kDocumentMargin);
  m_edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  m_edit->setAutoFillBackground(true);
  ApplyEditLook();
  m_baseFont = m_edit->font();
  m_leftMargin = m_rightMargin = kMarginFromFontPixels;
  SetText(item.text != nullptr ? item.text : "");
}

void MultiLineEditWindow::ApplyEditLook() {
  ApplyLook(m_edit);
  // The margins beside the text area show the text's background.
  QPalette palette = m_edit->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
  m_edit->setPalette(palette);
}

std::string MultiLineEditWindow::Text() const {
  return m_fmtLines ? editwrap::WithSoftBreaks(m_text, m_lines) : m_text;
}

void MultiLineEditWindow::SetText(const std::string& text) {
  // Through QString, so what is kept is valid UTF-8, as the display shows it.
  const QString q = ApplyCase(ToQ(NormalizeLineEnds(text)), Case());
  SetModel(FromQ(q), 0, 0);
  modified = false;
  m_edit->verticalScrollBar()->setValue(0);
}

void MultiLineEditWindow::SetReadOnly(bool readOnly) {
  style = readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
  ApplyEditLook();
}

void MultiLineEditWindow::TypeText(const std::string& text) {
  if (!TakesInput() || ReadOnly()) return;
  SetSelection(0, m_text.size());
  InsertFromOperator(ToQ(text), true);
}

void MultiLineEditWindow::GetSelection(std::size_t& anchor, std::size_t& caret) const {
  const QTextCursor cursor = m_edit->textCursor();
  anchor = OffsetOfDocPos(cursor.anchor());
  caret = OffsetOfDocPos(cursor.position());
}

void MultiLineEditWindow::SetSelection(std::size_t anchor, std::size_t caret) {
  QTextCursor cursor(m_edit->document());
  cursor.setPosition(static_cast<int>(DocPosOf(anchor)));
  cursor.setPosition(static_cast<int>(DocPosOf(caret)), QTextCursor::KeepAnchor);
  m_edit->setTextCursor(cursor);
}

void MultiLineEditWindow::ReplaceSelection(const std::string& text) {
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  const std::string inserted = FromQ(ApplyCase(ToQ(NormalizeLineEnds(text)), Case()));
  std::string next = m_text.substr(0, start) + inserted + m_text.substr(end);
  SetModel(std::move(next), start + inserted.size(), start + inserted.size());
  modified = true;
  Notify(EN_CHANGE);
}

void MultiLineEditWindow::PasteText(const QString& text) { InsertFromOperator(text, false); }

void MultiLineEditWindow::InsertFromOperator(const QString& text, bool typed) {
  if (ReadOnly()) return;
  std::string inserted = NormalizeLineEnds(FromQ(FilterInput(text, typed)));
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  const std::size_t kept = m_text.size() - (end - start);
  const std::size_t room = m_limit > kept ? m_limit - kept : 0;
  if (inserted.size() > room) {
    if (typed) return;  // the key is refused whole
    std::size_t cut = Utf8FitLength(inserted, room);
    if (cut > 0 && inserted[cut - 1] == '\r') --cut;  // never half a line break
    inserted.resize(cut);
  }
  if (inserted.empty() && start == end) return;
  std::string next = m_text.substr(0, start) + inserted + m_text.substr(end);
  SetModel(std::move(next), start + inserted.size(), start + inserted.size());
  m_edit->ensureCursorVisible();
  modified = true;
  Notify(EN_CHANGE);
}

void MultiLineEditWindow::DeleteFromOperator(bool forward) {
  if (ReadOnly()) return;
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  if (start == end) {
    // One character beside the caret; a line break (CR LF) goes whole.
    if (forward) {
      if (end >= m_text.size()) return;
      end += m_text.compare(end, 2, "\r\n") == 0 ? 2 : Utf8CharLength(m_text, end);
    } else {
      if (start == 0) return;
      if (start >= 2 && m_text.compare(start - 2, 2, "\r\n") == 0) {
        start -= 2;
      } else {
        start = Utf8FitLength(m_text, start - 1);
      }
    }
  }
  std::string next = m_text.substr(0, start) + m_text.substr(end);
  SetModel(std::move(next), start, start);
  m_edit->ensureCursorVisible();
  modified = true;
  Notify(EN_CHANGE);
}

void MultiLineEditWindow::CutSelection() {
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  if (anchor == caret) return;
  CopySelection();
  if (!ReadOnly()) DeleteFromOperator(true);
}

std::string MultiLineEditWindow::SelectedText() const {
  std::size_t anchor = 0, caret = 0;
  GetSelection(anchor, caret);
  const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  return m_text.substr(start, end - start);
}

void MultiLineEditWindow::ScrollCaret() { m_edit->ensureCursorVisible(); }

void MultiLineEditWindow::SetMargins(int, int) { OnGeometryChanged(); }

std::size_t MultiLineEditWindow::LineStart(int line) const {
  return m_lines.at(static_cast<std::size_t>(line)).start;
}
std::size_t MultiLineEditWindow::LineLength(int line) const {
  return m_lines.at(static_cast<std::size_t>(line)).length;
}
int MultiLineEditWindow::LineOfOffset(std::size_t offset) const {
  return static_cast<int>(editwrap::LineOfOffset(m_lines, offset));
}

void MultiLineEditWindow::OnFontChanged() {
  if (m_adjustingFont) return;
  m_baseFont = m_edit->font();
  OnGeometryChanged();
}

int MultiLineEditWindow::TextRoom() const {
  int room = m_edit->width() - 2 * m_edit->frameWidth() - 2 * kDocumentMargin - kCaretPixels;
  if (m_edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    room -= m_edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_edit->verticalScrollBar());
  return room;
}

int MultiLineEditWindow::ComputeColumns() const {
  if (style & ES_AUTOHSCROLL) return kNoWrapColumns;
  if (m_fixedColumns > 0) return m_fixedColumns;
  const double room = TextRoom() - m_leftMargin - m_rightMargin;
  return std::max(1, static_cast<int>(std::floor(room / fontpitch::ColumnAdvance(m_edit->font()))));
}

void MultiLineEditWindow::OnGeometryChanged() {
  // The margin runs from the inside of the border to the text, the
  // document's own margin part of it. Windows draws the border as a client
  // edge of kClientEdgePixels; a thinner frame leaves the rest blank, so the
  // text starts where the template's rulers expect it.
  const int frame = m_edit->frameWidth();
  const int edge = frame > 0 ? std::max(0, kClientEdgePixels - frame) : 0;
  int left = std::max(0, edge + m_leftMargin - kDocumentMargin);
  if (m_fixedColumns > 0 && (style & ES_AUTOHSCROLL) == 0) {
    const int basePixels = QFontInfo(m_baseFont).pixelSize();
    const auto advance = [&](int pixels) {
      QFont font = m_baseFont;
      if (pixels != basePixels) font.setPixelSize(pixels);
      return fontpitch::ColumnAdvance(font);
    };
    const editwrap::ColumnFit fit =
        editwrap::FitColumns(TextRoom(), m_fixedColumns, left, basePixels, advance);
    QFont font = m_baseFont;
    if (fit.pixelSize != basePixels) font.setPixelSize(fit.pixelSize);
    if (fit.letterSpacing != 0)
      font.setLetterSpacing(QFont::AbsoluteSpacing,
                            fontpitch::AbsoluteSpacing(m_baseFont) + fit.letterSpacing);
    if (font != m_edit->font()) {
      m_adjustingFont = true;
      m_edit->setFont(font);
      m_adjustingFont = false;
    }
    left = fit.leftMargin;
  }
  m_edit->SetLeftMargin(left);
  if (ComputeColumns() != m_columns) {
    std::size_t anchor = 0, caret = 0;
    GetSelection(anchor, caret);
    SetModel(m_text, anchor, caret);
  }
}

void MultiLineEditWindow::Relayout() {
  m_columns = ComputeColumns();
  m_lines = editwrap::LayoutLines(m_text, m_columns);
  m_docStart.resize(m_lines.size());
  m_docLength.resize(m_lines.size());
  qsizetype pos = 0;
  for (std::size_t k = 0; k < m_lines.size(); ++k) {
    m_docStart[k] = pos;
    m_docLength[k] = ToQ(std::string_view(m_text).substr(m_lines[k].start, m_lines[k].length)).size();
    pos += m_docLength[k] + 1;
  }
}

QString MultiLineEditWindow::DocumentText() const {
  QString out;
  out.reserve(static_cast<qsizetype>(m_text.size() + m_lines.size()));
  for (std::size_t k = 0; k < m_lines.size(); ++k) {
    out += ToQ(std::string_view(m_text).substr(m_lines[k].start, m_lines[k].length));
    if (k + 1 < m_lines.size()) out += m_lines[k].soft ? kSoftBreak : kHardBreak;
  }
  return out;
}

void MultiLineEditWindow::SyncDocument() {
  QTextDocument* doc = m_edit->document();
  const QString want = DocumentText();
  const QString have = doc->toRawText();
  if (want == have) return;
  // Only the stretch that differs is replaced, so the view keeps its place.
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(want.size(), have.size());
  while (prefix < shorter && want.at(prefix) == have.at(prefix)) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && want.at(want.size() - 1 - suffix) == have.at(have.size() - 1 - suffix))
    ++suffix;
  QString insert = want.mid(prefix, want.size() - suffix - prefix);
  insert.replace(kHardBreak, QLatin1Char('\n'));
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.setPosition(static_cast<int>(prefix));
  cursor.setPosition(static_cast<int>(have.size() - suffix), QTextCursor::KeepAnchor);
  cursor.insertText(insert);
  cursor.endEditBlock();
}

void MultiLineEditWindow::SetModel(std::string text, std::size_t anchor, std::size_t caret) {
  m_text = std::move(text);
  anchor = Utf8FitLength(m_text, anchor);
  caret = Utf8FitLength(m_text, caret);
  Relayout();
  SyncDocument();
  SetSelection(anchor, caret);
}

qsizetype MultiLineEditWindow::DocPosOf(std::size_t offset) const {
  if (m_lines.empty()) return 0;
  const std::size_t k = editwrap::LineOfOffset(m_lines, offset);
  const editwrap::EditLine& line = m_lines[k];
  const std::size_t within = std::min(offset > line.start ? offset - line.start : 0, line.length);
  const QString piece = ToQ(std::string_view(m_text).substr(line.start, line.length));
  return m_docStart[k] + Utf16PosOf(piece, within);
}

std::size_t MultiLineEditWindow::OffsetOfDocPos(qsizetype pos) const {
  if (m_lines.empty()) return 0;
  const auto after = std::upper_bound(m_docStart.begin(), m_docStart.end(), pos);
  const std::size_t k =
      (after == m_docStart.begin()) ? 0 : static_cast<std::size_t>(after - m_docStart.begin()) - 1;
  const qsizetype within = std::clamp<qsizetype>(pos - m_docStart[k], 0, m_docLength[k]);
  const editwrap::EditLine& line = m_lines[k];
  const QString piece = ToQ(std::string_view(m_text).substr(line.start, line.length));
  return line.start + Utf8OffsetOf(piece, within);
}

}  // namespace ctl
