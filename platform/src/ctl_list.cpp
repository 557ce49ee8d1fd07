// List boxes: single or extended selection, items in the order given (sorted
// only with LBS_SORT), notifications with LBS_NOTIFY.
#include "ctl_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdint>

namespace ctl {
namespace {

constexpr int kListTabColumns = 8;  // default tab stops: 32 dialog units, 8 average characters

std::int32_t AsInt(std::uintptr_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

QString Shown(const std::string& text, bool tabStops) {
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
    do out += u' ';
    while (out.size() % kListTabColumns != 0);
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------ ListWidget

void ListWidget::keyPressEvent(QKeyEvent* event) {
  if (IsDialogManagerKey(event)) {
    event->ignore();
    return;
  }
  ListBoxWindow* window = Window();
  if (window == nullptr) {
    QListWidget::keyPressEvent(event);
    return;
  }
  const std::vector<int> before = window->SelectedRows();
  const int current = window->CurrentRow();
  QListWidget::keyPressEvent(event);
  if (ListBoxWindow* after = Window()) after->AfterOperatorInput(before, current);
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  const bool onItem = itemAt(event->position().toPoint()) != nullptr;
  QListWidget::mousePressEvent(event);
  ListBoxWindow* window = Window();
  if (window != nullptr && onItem && (window->style & LBS_NOTIFY)) window->Notify(LBN_SELCHANGE);
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  ListBoxWindow* window = Window();
  if (window == nullptr) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  const std::vector<int> before = window->SelectedRows();
  const int current = window->CurrentRow();
  QListWidget::mouseMoveEvent(event);
  if (ListBoxWindow* after = Window()) after->AfterOperatorInput(before, current);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const bool onItem = itemAt(event->position().toPoint()) != nullptr;
  QListWidget::mouseDoubleClickEvent(event);
  ListBoxWindow* window = Window();
  if (window != nullptr && onItem && (window->style & LBS_NOTIFY)) window->Notify(LBN_DBLCLK);
}

// ------------------------------------------------------------ ListBoxWindow

ListBoxWindow::ListBoxWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item)
    : ControlWindow(dialog, item),
      m_list(new ListWidget(parent)),
      m_text(item.text != nullptr ? item.text : "") {
  Adopt(m_list, m_list);
  if (style & LBS_EXTENDEDSEL)
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  else if (style & LBS_MULTIPLESEL)
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  else
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setUniformItemSizes(true);
  // Long items are cut at the right edge; no horizontal extent is kept.
  m_list->setTextElideMode(Qt::ElideNone);
  m_list->setWordWrap(false);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const bool border = (style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0;
  m_list->setFrameStyle(border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  m_list->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

int ListBoxWindow::Count() const { return m_list->count(); }

std::string ListBoxWindow::ItemText(int index) const {
  const QListWidgetItem* it = m_list->item(index);
  if (it == nullptr) return {};
  const QByteArray bytes = it->data(kItemBytesRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<int> ListBoxWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

int ListBoxWindow::CurrentRow() const { return m_list->currentRow(); }

int ListBoxWindow::InsertItem(int index, const std::string& text) {
  auto* it = new QListWidgetItem(Shown(text, (style & LBS_USETABSTOPS) != 0));
  it->setData(kItemBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  m_list->insertItem(index, it);
  return index;
}

void ListBoxWindow::UserSelect(int index, bool add) {
  if (!TakesInput() || index < 0 || index >= Count()) return;
  const QModelIndex model = m_list->model()->index(index, 0);
  if (MultiSelect()) {
    m_list->selectionModel()->select(model,
                                     add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    m_list->selectionModel()->setCurrentIndex(model, QItemSelectionModel::NoUpdate);
  } else {
    m_list->setCurrentRow(index);
  }
  m_list->scrollToItem(m_list->item(index));
  if (style & LBS_NOTIFY) Notify(LBN_SELCHANGE);
}

void ListBoxWindow::UserDoubleClick(int index) {
  if (!TakesInput() || index < 0 || index >= Count()) return;
  UserSelect(index, false);
  if (style & LBS_NOTIFY) Notify(LBN_DBLCLK);
}

void ListBoxWindow::AfterOperatorInput(const std::vector<int>& selectedBefore, int currentBefore) {
  if ((style & LBS_NOTIFY) == 0) return;
  const bool changed = SelectedRows() != selectedBefore || (!MultiSelect() && CurrentRow() != currentBefore);
  if (changed) Notify(LBN_SELCHANGE);
}

LRESULT ListBoxWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int count = Count();
  const std::int32_t index = AsInt(wParam);
  const auto valid = [count](std::int32_t i) { return i >= 0 && i < count; };
  switch (msg) {
    case LB_ADDSTRING: {
      const std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      int at = count;
      if (style & LBS_SORT) {
        const QString q = ToQ(text);
        at = 0;
        while (at < count && CompareNoCase(ToQ(ItemText(at)), q) <= 0) ++at;
      }
      return InsertItem(at, text);
    }
    case LB_INSERTSTRING: {
      if (index < -1 || index > count) return LB_ERR;
      return InsertItem(index == -1 ? count : index,
                        lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
    }
    case LB_DELETESTRING:
      if (!valid(index)) return LB_ERR;
      delete m_list->takeItem(index);
      return Count();
    case LB_RESETCONTENT:
      m_list->clear();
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
      return m_list->item(index)->isSelected() ? 1 : 0;
    case LB_SETSEL: {
      if (!MultiSelect()) return LB_ERR;
      const std::int32_t which = AsInt(static_cast<std::uintptr_t>(lParam));
      const auto flag = wParam != 0 ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
      if (which == -1) {
        if (count > 0) {
          const QItemSelection all(m_list->model()->index(0, 0), m_list->model()->index(count - 1, 0));
          m_list->selectionModel()->select(all, flag);
        }
        return LB_OKAY;
      }
      if (!valid(which)) return LB_ERR;
      m_list->selectionModel()->select(m_list->model()->index(which, 0), flag);
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      if (!MultiSelect()) return LB_ERR;
      return static_cast<LRESULT>(SelectedRows().size());
    case LB_GETCURSEL: {
      if (MultiSelect()) return CurrentRow() >= 0 ? CurrentRow() : LB_ERR;  // the item with the focus
      const std::vector<int> rows = SelectedRows();
      return rows.empty() ? LB_ERR : rows.front();
    }
    case LB_SETCURSEL:
      if (MultiSelect()) return LB_ERR;
      if (!valid(index)) {
        m_list->clearSelection();
        return LB_ERR;
      }
      m_list->setCurrentRow(index);
      m_list->scrollToItem(m_list->item(index));
      return index;
    case LB_GETCARETINDEX:
      return CurrentRow() >= 0 ? CurrentRow() : LB_ERR;
    case LB_SETCARETINDEX:
      if (!valid(index)) return LB_ERR;
      m_list->selectionModel()->setCurrentIndex(m_list->model()->index(index, 0),
                                                QItemSelectionModel::NoUpdate);
      m_list->scrollToItem(m_list->item(index));
      return LB_OKAY;
    case LB_GETTOPINDEX: {
      const QModelIndex top = m_list->indexAt(QPoint(1, 1));
      return top.isValid() ? top.row() : 0;
    }
    default:
      return ControlWindow::ClassProc(msg, wParam, lParam);
  }
}

}  // namespace ctl
