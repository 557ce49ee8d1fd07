// List boxes: single or extended selection, items in the order given (sorted
// only with LBS_SORT), notifications with LBS_NOTIFY.
#include "ctl_widgets.h"

#include <platform/try_grow.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cstdint>

namespace ctl {
namespace {

// Shown pads each tab with spaces until the shown string's length is a multiple of this count, so
// "abc\td" becomes "abc", five spaces, then "d"; the count is in characters of the shown string,
// not pixels.
constexpr int kListTabColumns = 8;  // default tab stops: 32 dialog units, 8 average characters
constexpr int kRowPadding = 2;      // pixels between two rows' text
constexpr int kTextIndent = 2;      // pixels from the left edge to the text
// InsertItem swaps this for the row's sorted place; LB_INSERTSTRING turns its own -1 into the
// count first, so only LB_ADDSTRING with LBS_SORT asks for sorting.
constexpr int kSortedPlace = -1;    // InsertItem's index for an item that goes to its sorted place

// Keeps only the low 32 bits and reads them as signed, so a 64-bit WPARAM holding
// 0xFFFFFFFFFFFFFFFF comes back as -1 and can be tested against -1 and the row range.
std::int32_t AsInt(std::uintptr_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Without LBS_USETABSTOPS a tab becomes one space; with it, spaces run to the next stop.
QString Shown(std::string_view text, bool tabStops) {
  const QString q = ToQ(text);
  if (!q.contains(u'\t')) return q;
  QString out;
  for (const QChar c : q) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    if (!tabStops) {
      out += u' ';
      continue;
    }
    // The loop adds a space before testing, so a tab that already sits on a stop, including one at
    // the very start, gets a full eight spaces.
    do out += u' ';
    while (out.size() % kListTabColumns != 0);
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------ ListWidget

ListWidget::ListWidget(QWidget* parent, Mode mode, bool tabStops)
    : QAbstractScrollArea(parent), m_mode(mode), m_tabStops(tabStops) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With a single step of one, the scroll bar's value is the index of the top row, which TopRow,
  // RowRect and RowAt rely on.
  verticalScrollBar()->setSingleStep(1);
  // paintEvent reads the top row from the scroll bar, so each change of its value repaints the
  // viewport.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The row height must be known before VisibleRows, RowAt or paintEvent divide by it.
  MeasureRows();
}

// The floor of one keeps those divisions away from zero.
void ListWidget::MeasureRows() { m_rowHeight = std::max(1, fontMetrics().height() + kRowPadding); }

void ListWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A new font changes the row height and so the rows that fit; the range is marked stale and
  // applied at once rather than through the queued call.
  if (event->type() == QEvent::FontChange) {
    MeasureRows();
    m_rangeStale = true;
    ApplyScrollRange();
    viewport()->update();
  }
}

// Counts whole rows only, never fewer than one: a 50-pixel viewport with 18-pixel rows gives 2,
// leaving the partly shown third row out.
int ListWidget::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int ListWidget::TopRow() const {
  // Applying a pending range first means the value read is never one clamped by an out-of-date
  // range.
  ApplyScrollRange();
  return verticalScrollBar()->value();
}

void ListWidget::UpdateScrollRange() {
  // m_rangeStale also marks that a queued call is on its way, so a burst of inserts posts one
  // call; if TopRow or a resize applies the range first, the queued call finds nothing stale and
  // returns.
  if (m_rangeStale) return;
  m_rangeStale = true;
  QMetaObject::invokeMethod(
      this, [this] { ApplyScrollRange(); }, Qt::QueuedConnection);
}

void ListWidget::ApplyScrollRange() const {
  if (!m_rangeStale) return;
  m_rangeStale = false;
  const int visible = VisibleRows();
  verticalScrollBar()->setPageStep(visible);
  // The largest top row leaves the last page full: 100 rows with 10 visible gives 0 to 90; fewer
  // rows than fit give 0 to 0.
  verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
}

QRect ListWidget::RowRect(int index) const {
  // Rows above the top row get a negative y.
  return QRect(0, (index - TopRow()) * RowHeight(), viewport()->width(), RowHeight());
}

int ListWidget::RowAt(QPoint point) const {
  // Points above the viewport or below the last row give -1.
  if (point.y() < 0) return -1;
  const int row = TopRow() + point.y() / RowHeight();
  return row < Count() ? row : -1;
}

void ListWidget::Insert(int index, std::string_view text) {
  // The row's bytes and Prepare's room are both got before anything changes, so a std::bad_alloc
  // from either leaves the rows, current row and anchor as they were; BlockList::Insert is
  // noexcept.
  RowText row(text);
  m_rows.Prepare(static_cast<std::size_t>(index));
  m_rows.Insert(static_cast<std::size_t>(index), std::move(row));
  // Positions at or after the new row shift by one to keep naming the same row, while -1 stays -1
  // as index is at least 0; the new row starts unmarked, so the selected count is unchanged.
  if (m_current >= index) ++m_current;
  if (m_anchor >= index) ++m_anchor;
  UpdateScrollRange();
  // Only a row on screen needs drawing. The scroll bar's value is never
  // below the top row it shows once its range follows (that can only lower
  // the value), so no row on screen is missed.
  if (index < verticalScrollBar()->value() + VisibleRows() + 1) viewport()->update();
}

// Each row's bytes are compared with text by CompareNoCase, and the place comes after every row
// comparing equal or less, so equal texts keep the order they were added in.
int ListWidget::SortedPlace(std::string_view text) const {
  return static_cast<int>(
      m_rows.SortedPlace([text](const RowText& row) { return CompareNoCase(row.View(), text); }));
}

void ListWidget::Remove(int index) {
  // The mark lives in the row, so the count is taken down before the row is erased.
  if (IsSelected(index)) --m_selectedCount;
  m_rows.Erase(static_cast<std::size_t>(index));
  // A current row after the removed one moves up with it; one on the removed row keeps its index
  // and so lands on the next row, unless it was last: with 5 rows and current 4, removing 4 leaves
  // current 3, and removing the only row leaves -1.
  if (m_current > index || m_current >= Count()) --m_current;
  if (m_anchor > index || m_anchor >= Count()) --m_anchor;
  UpdateScrollRange();
  viewport()->update();
}

void ListWidget::Clear() {
  m_rows.Clear();
  m_selectedCount = 0;
  m_current = m_anchor = -1;
  UpdateScrollRange();
  viewport()->update();
}

std::vector<int> ListWidget::SelectedRows() const {
  std::vector<int> rows;
  if (m_selectedCount == 0) return rows;
  rows.reserve(static_cast<std::size_t>(m_selectedCount));
  // This relies on single mode marking at most the current row, so no scan is needed; other modes
  // scan every row and give indices in ascending order.
  if (m_mode == Mode::Single) {
    rows.push_back(m_current);  // the one selected row is the current one
    return rows;
  }
  for (int i = 0; i < Count(); ++i) {
    if (IsSelected(i)) rows.push_back(i);
  }
  return rows;
}

void ListWidget::SetSelected(int index, bool on) {
  RowText& row = m_rows[static_cast<std::size_t>(index)];
  // Returning when the mark already matches keeps m_selectedCount equal to the number of marked
  // rows; marking a row twice would otherwise count it twice.
  if (row.Marked() == on) return;
  row.SetMarked(on);
  m_selectedCount += on ? 1 : -1;
  viewport()->update(RowRect(index));
}

void ListWidget::SetAllSelected(bool on) {
  // After one pass over every row the count is simply Count() or 0.
  for (int i = 0; i < Count(); ++i) m_rows[static_cast<std::size_t>(i)].SetMarked(on);
  m_selectedCount = on ? Count() : 0;
  viewport()->update();
}

void ListWidget::SelectOnly(int index) {
  // Single mode clears only the current row rather than passing over all rows; other modes clear
  // only when something is selected. With index -1 nothing is left selected, there is no current
  // row and the anchor is -1.
  if (m_mode == Mode::Single) {
    // At most one row is selected: the current one.
    if (m_current >= 0 && m_current < Count()) SetSelected(m_current, false);
  } else if (m_selectedCount > 0) {
    SetAllSelected(false);
  }
  if (index >= 0) SetSelected(index, true);
  SetCurrentRow(index);
  m_anchor = index;
}

void ListWidget::SetCurrentRow(int index) {
  if (index == m_current) return;
  // The old row is repainted only when it is a row, to erase its focus rectangle; the new one is
  // repainted to draw it.
  if (m_current >= 0 && m_current < Count()) viewport()->update(RowRect(m_current));
  m_current = index;
  if (index >= 0) viewport()->update(RowRect(index));
}

void ListWidget::ScrollTo(int index) {
  // Scrolls as little as needed: with top 10, 5 visible rows and index 17, the value becomes 13,
  // showing rows 13 to 17 with the row at the bottom.
  if (index < 0 || index >= Count()) return;
  const int top = TopRow();
  const int visible = VisibleRows();
  if (index < top)
    verticalScrollBar()->setValue(index);
  else if (index >= top + visible)
    verticalScrollBar()->setValue(index - visible + 1);
}

void ListWidget::SelectRange(int from, int to) {
  // The range is inclusive in either order and clipped to the rows there are: anchor 7 and index 3
  // leave rows 3 to 7 selected and nothing else.
  if (from > to) std::swap(from, to);
  if (m_selectedCount > 0) SetAllSelected(false);
  for (int i = std::max(0, from); i <= to && i < Count(); ++i) SetSelected(i, true);
}

void ListWidget::OperatorMove(int index, Qt::KeyboardModifiers modifiers, bool click) {
  // In extended mode Shift selects from the anchor without moving it, so repeated Shift moves
  // pivot on one row; Control with a click toggles the row and moves the anchor there; Control
  // with a key moves only the focus; no modifier selects just that row.
  if (index < 0 || index >= Count()) return;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  switch (m_mode) {
    case Mode::Single:
      SelectOnly(index);
      break;
    case Mode::Multiple:
      // The mouse toggles the row; keys only move the focus (Space toggles).
      if (click) SetSelected(index, !IsSelected(index));
      SetCurrentRow(index);
      break;
    case Mode::Extended:
      if (shift) {
        // With no anchor yet, Shift starts the range at this row alone.
        if (m_anchor < 0) m_anchor = index;
        SelectRange(m_anchor, index);
        SetCurrentRow(index);
      } else if (control && click) {
        SetSelected(index, !IsSelected(index));
        SetCurrentRow(index);
        m_anchor = index;
      } else if (control) {
        SetCurrentRow(index);
      } else {
        SelectOnly(index);
      }
      break;
  }
  ScrollTo(index);
}

void ListWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const int height = RowHeight();
  // Only rows touching the exposed rectangle are drawn; a partly shown bottom row is included, and
  // clamping to Count() - 1 makes an empty list draw nothing.
  const int first = TopRow() + std::max(0, event->rect().top()) / height;
  const int last = std::min(Count() - 1, TopRow() + event->rect().bottom() / height);
  const QPalette& colors = palette();
  for (int i = first; i <= last; ++i) {
    const QRect rect = RowRect(i);
    const bool selected = IsSelected(i);
    if (selected) painter.fillRect(rect, colors.brush(QPalette::Highlight));
    painter.setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Shown(Row(i), m_tabStops));
    // The focus rectangle is drawn only on the current row while the list has focus.
    if (i == m_current && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect;
      focus.backgroundColor = colors.color(selected ? QPalette::Highlight : QPalette::Base);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void ListWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new height changes VisibleRows, so the page step and range are recomputed now.
  m_rangeStale = true;
  ApplyScrollRange();
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  // Keys that IsDialogManagerKey picks are ignored here so they reach the dialog.
  if (IsDialogManagerKey(event)) {
    event->ignore();
    return;
  }
  ListBoxWindow* window = Window();
  // The selection and current row before the key let AfterOperatorInput notify only when they
  // changed.
  const std::vector<int> before = window != nullptr ? window->SelectedRows() : std::vector<int>{};
  const int current = m_current;
  const int page = VisibleRows();
  // With no current row, moves count from row 0, and Down goes to row 0 itself rather than row 1.
  const int from = std::max(m_current, 0);
  int to = from;
  bool move = true;
  switch (event->key()) {
    case Qt::Key_Up:
      to = from - 1;
      break;
    case Qt::Key_Down:
      to = m_current < 0 ? 0 : from + 1;
      break;
    case Qt::Key_PageUp:
      // A page moves the focus one less than the rows shown: with 10 visible rows and current 0,
      // Page Down goes to row 9, the last on screen.
      to = from - page + 1;
      break;
    case Qt::Key_PageDown:
      to = from + page - 1;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = Count() - 1;
      break;
    case Qt::Key_Space:
      move = false;
      // Space toggles the current row in the multi-selection modes and does nothing in single
      // mode.
      if (m_mode != Mode::Single && m_current >= 0) SetSelected(m_current, !IsSelected(m_current));
      break;
    default:
      // Keys not handled here go to the base class and send no notification.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // The target is clamped into the rows, so Up on row 0 stays there; an empty list moves nowhere.
  if (move && Count() > 0) OperatorMove(std::clamp(to, 0, Count() - 1), event->modifiers(), false);
  event->accept();
  if (ListBoxWindow* after = Window()) after->AfterOperatorInput(before, current);
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || row < 0) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  OperatorMove(row, event->modifiers(), true);
  ListBoxWindow* window = Window();
  // A click sends LBN_SELCHANGE with LBS_NOTIFY whether or not the selection changed, unlike keys
  // and drags, which compare.
  if (window != nullptr && (window->style & LBS_NOTIFY)) window->Notify(LBN_SELCHANGE);
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  ListBoxWindow* window = Window();
  const int row = RowAt(event->position().toPoint());
  // Dragging acts only with the left button held, on a row other than the current one, and not in
  // multiple mode, where rows change only by clicking or Space.
  if ((event->buttons() & Qt::LeftButton) == 0 || row < 0 || row == m_current || m_mode == Mode::Multiple) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  // Dragging with the button held selects as it goes.
  const std::vector<int> before = window != nullptr ? window->SelectedRows() : std::vector<int>{};
  const int current = m_current;
  // In extended mode the drag acts as Shift, selecting from the anchor to the row under the
  // pointer; in single mode it selects just that row.
  OperatorMove(row, m_mode == Mode::Extended ? Qt::ShiftModifier : Qt::NoModifier, false);
  if (ListBoxWindow* after = Window()) after->AfterOperatorInput(before, current);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || row < 0) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  ListBoxWindow* window = Window();
  // A double click changes no selection itself; it only sends LBN_DBLCLK when LBS_NOTIFY is set.
  if (window != nullptr && (window->style & LBS_NOTIFY)) window->Notify(LBN_DBLCLK);
}

// ------------------------------------------------------------ ListBoxWindow

namespace {

ListWidget::Mode ModeOf(DWORD style) {
  // LBS_EXTENDEDSEL wins when both selection styles are set.
  if (style & LBS_EXTENDEDSEL) return ListWidget::Mode::Extended;
  if (style & LBS_MULTIPLESEL) return ListWidget::Mode::Multiple;
  return ListWidget::Mode::Single;
}

}  // namespace

ListBoxWindow::ListBoxWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : ControlWindow(dialog, item),
      m_list(new ListWidget(parent, ModeOf(item.style), (item.style & LBS_USETABSTOPS) != 0)),
      m_text(item.text != nullptr ? item.text : "") {
  Adopt(m_list, m_list);
  // Long items are cut at the right edge; no horizontal extent is kept.
  m_list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const bool border = (style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0;
  m_list->setFrameStyle(border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  // Without WS_TABSTOP the list takes focus only when clicked.
  m_list->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

int ListBoxWindow::Count() const { return m_list->Count(); }

std::string ListBoxWindow::ItemText(int index) const {
  if (index < 0 || index >= Count()) return {};
  return std::string(m_list->Row(index));
}

std::vector<int> ListBoxWindow::SelectedRows() const { return m_list->SelectedRows(); }

int ListBoxWindow::CurrentRow() const { return m_list->CurrentRow(); }

int ListBoxWindow::CaretRow() const {
  // LB_ERR only for an empty list; otherwise the current row, or 0 when there is none.
  if (Count() == 0) return LB_ERR;
  return std::max(CurrentRow(), 0);
}

int ListBoxWindow::InsertItem(int index, const std::string& text) {
  // A full list refuses more rows before any memory is sought.
  if (static_cast<std::size_t>(Count()) >= kMaxListItems) return LB_ERRSPACE;
  int at = index;
  const bool room = win::TryGrow(text.size(), [&] {
    // The sorted place is found inside the call given to TryGrow, with `at` captured by reference,
    // so the index returned is where the row went; TryGrow's result picks between it and
    // LB_ERRSPACE.
    if (at == kSortedPlace) at = m_list->SortedPlace(text);
    m_list->Insert(at, text);
  });
  return room ? at : LB_ERRSPACE;
}

void ListBoxWindow::UserSelect(int index, bool add) {
  // Drives the list as an operator would, only when TakesInput holds and the row exists.
  if (!TakesInput() || index < 0 || index >= Count()) return;
  if (MultiSelect() && add) {
    m_list->SetSelected(index, true);
    m_list->SetCurrentRow(index);
  } else {
    m_list->SelectOnly(index);
  }
  m_list->ScrollTo(index);
  // This path sends LBN_SELCHANGE without comparing with the selection before.
  if (style & LBS_NOTIFY) Notify(LBN_SELCHANGE);
}

void ListBoxWindow::UserDoubleClick(int index) {
  if (!TakesInput() || index < 0 || index >= Count()) return;
  // The row is selected first, so with LBS_NOTIFY LBN_SELCHANGE goes out before LBN_DBLCLK.
  UserSelect(index, false);
  if (style & LBS_NOTIFY) Notify(LBN_DBLCLK);
}

void ListBoxWindow::AfterOperatorInput(const std::vector<int>& selectedBefore, int currentBefore) {
  if ((style & LBS_NOTIFY) == 0) return;
  // Outside multi-selection modes a move of the current row alone counts as a change; in those
  // modes a focus move such as Control with an arrow sends nothing.
  const bool changed = SelectedRows() != selectedBefore || (!MultiSelect() && CurrentRow() != currentBefore);
  if (changed) Notify(LBN_SELCHANGE);
}

LRESULT ListBoxWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The count is read once, before any change, so the checks below use the count as the message
  // arrived.
  const int count = Count();
  const std::int32_t index = AsInt(wParam);
  const auto valid = [count](std::int32_t i) { return i >= 0 && i < count; };
  switch (msg) {
    case LB_ADDSTRING:
      return InsertItem((style & LBS_SORT) ? kSortedPlace : count,
                        lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
    case LB_INSERTSTRING: {
      // Accepts -1 to count; -1 and count both append, and even with LBS_SORT the row goes where
      // asked.
      if (index < -1 || index > count) return LB_ERR;
      return InsertItem(index == -1 ? count : index,
                        lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
    }
    case LB_DELETESTRING:
      if (!valid(index)) return LB_ERR;
      m_list->Remove(index);
      // Returns the rows left.
      return Count();
    case LB_RESETCONTENT:
      m_list->Clear();
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETTEXT:
      if (!valid(index)) return LB_ERR;  // nothing is written
      return CopyItemText(ItemText(index), reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN:
      if (!valid(index)) return LB_ERR;
      return static_cast<LRESULT>(ItemText(index).size());
    case LB_GETSEL:
      if (!valid(index)) return LB_ERR;
      return m_list->IsSelected(index) ? 1 : 0;
    case LB_SETSEL: {
      // wParam turns the mark on or off and lParam names the row, -1 for every row.
      if (!MultiSelect()) return LB_ERR;
      const std::int32_t which = AsInt(static_cast<std::uintptr_t>(lParam));
      if (which == -1) {
        m_list->SetAllSelected(wParam != 0);
        return LB_OKAY;
      }
      if (!valid(which)) return LB_ERR;
      m_list->SetSelected(which, wParam != 0);
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      if (!MultiSelect()) return LB_ERR;
      return m_list->SelectedCount();
    case LB_GETCURSEL:
      if (MultiSelect()) return CaretRow();  // the item with the focus rectangle
      // Single mode gives LB_ERR when no row is selected.
      return m_list->SelectedCount() > 0 ? CurrentRow() : LB_ERR;
    case LB_SETCURSEL:
      if (MultiSelect()) return LB_ERR;
      // An out-of-range index, -1 among them, clears the selection and the current row and returns
      // LB_ERR.
      if (!valid(index)) {
        m_list->SelectOnly(-1);
        return LB_ERR;
      }
      m_list->SelectOnly(index);
      m_list->ScrollTo(index);
      return index;
    case LB_GETCARETINDEX:
      return CaretRow();
    case LB_SETCARETINDEX:
      if (!valid(index)) return LB_ERR;
      // Moves the focus and scrolls without touching the selection.
      m_list->SetCurrentRow(index);
      m_list->ScrollTo(index);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return m_list->TopRow();
    default:
      return ControlWindow::ClassProc(msg, wParam, lParam);
  }
}

}  // namespace ctl
