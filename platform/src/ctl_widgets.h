// The Qt widgets under the control windows. They pass Enter and Escape on to
// the dialog (the dialog manager's keys), filter what the operator types by
// the control's styles and report operator input to their window.
#pragma once

#include "ctl_items.h"
#include "ctl_window.h"

#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QValidator>

namespace ctl {

// What an operator may put into a line edit: letter case, a byte limit and,
// without ES_AUTOHSCROLL, no more than the field shows.
class TextRule : public QValidator {
 public:
  TextRule(QLineEdit* edit, CaseRule rule, bool fitWidth)
      : QValidator(edit), m_edit(edit), m_case(rule), m_fit(fitWidth) {}
  State validate(QString& input, int& pos) const override;
  void SetLimit(std::size_t bytes) { m_limit = bytes; }
  std::size_t limit() const { return m_limit; }

 private:
  QLineEdit* m_edit;
  CaseRule m_case;
  bool m_fit;
  std::size_t m_limit = 0;                 // 0: none
  mutable qsizetype m_acceptedLength = 0;  // of the text last let through
};

// Single-line edit field (also the edit field of a drop-down combo box). A
// text pasted into it gives its first line only, whichever way the operator
// pastes (keys, context menu, the middle button's selection, a drop).
class LineEdit : public QLineEdit, public OwnerLink {
 public:
  LineEdit(QWidget* parent, bool digitsOnly) : QLineEdit(parent), m_digitsOnly(digitsOnly) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void PasteFirstLine(QClipboard::Mode mode);
  bool m_digitsOnly;
};

// Multi-line edit: shows the window's lines exactly (soft breaks are line
// separators in the document) and edits nothing itself: typing, deleting,
// cutting and pasting go to the window, which writes the document.
class TextEdit : public QPlainTextEdit, public OwnerLink {
 public:
  explicit TextEdit(QWidget* parent) : QPlainTextEdit(parent) {}
  MultiLineEditWindow* Window() const { return static_cast<MultiLineEditWindow*>(owner); }
  void SetLeftMargin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
};

// The list under a list box: its own rows of bytes, drawn a screen at a time.
// Adding a row, selecting one and scrolling to it take the same time at the
// hundred-thousandth row as at the tenth (Qt's item views lay out every row
// again after each change). Rows have one height; the scroll bar counts rows.
class ListWidget : public QAbstractScrollArea, public OwnerLink {
 public:
  enum class Mode { Single, Extended, Multiple };
  ListWidget(QWidget* parent, Mode mode, bool tabStops);
  ListBoxWindow* Window() const { return static_cast<ListBoxWindow*>(owner); }

  int Count() const { return static_cast<int>(m_rows.size()); }
  std::string_view Row(int index) const { return m_rows[static_cast<std::size_t>(index)].View(); }
  // Throws std::bad_alloc, with the list unchanged, without memory for the row.
  void Insert(int index, std::string_view text);
  // Where a sorted list puts `text`: after every row that is not greater
  // (letter case ignored), so equal rows keep the order they came in.
  int SortedPlace(std::string_view text) const;
  void Remove(int index);
  void Clear();

  bool IsSelected(int index) const { return m_rows[static_cast<std::size_t>(index)].Marked(); }
  std::vector<int> SelectedRows() const;  // in order
  int SelectedCount() const { return m_selectedCount; }
  // Selects `index` alone (-1: nothing) and makes it the current row.
  void SelectOnly(int index);
  void SetSelected(int index, bool on);
  void SetAllSelected(bool on);
  int CurrentRow() const { return m_current; }
  void SetCurrentRow(int index);  // the selection stays
  void ScrollTo(int index);       // the fewest rows that bring it into view
  int TopRow() const;
  int RowAt(QPoint viewportPoint) const;  // -1 below the last row
  QRect RowRect(int index) const;         // in viewport coordinates

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int RowHeight() const { return m_rowHeight; }
  void MeasureRows();
  int VisibleRows() const;  // whole rows the viewport shows (at least 1)
  // The scroll bar's range follows the rows once per round of the event
  // loop (or when the top row is asked for), not at every row: each change
  // of its range costs the scroll area a posted event.
  void UpdateScrollRange();
  void ApplyScrollRange() const;
  void SelectRange(int from, int to);  // only these, in extended mode
  // An operator's move of the current row to `index` (keys, mouse).
  void OperatorMove(int index, Qt::KeyboardModifiers modifiers, bool click);

  Mode m_mode;
  bool m_tabStops;
  BlockList<RowText>
      m_rows;  // marked: selected; taking from the front and adding at the back move no whole list
  int m_rowHeight = 1;
  mutable bool m_rangeStale = false;
  int m_selectedCount = 0;
  int m_current = -1;
  int m_anchor = -1;
};

// The list of a combo box: its items as the very bytes the program gave,
// letter case already applied; Qt's views get each as text when they show
// it. A sorted list finds an item's place by binary search.
class ComboItems : public QAbstractListModel {
 public:
  explicit ComboItems(QObject* parent) : QAbstractListModel(parent) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return static_cast<int>(m_items.size()); }
  std::string_view At(int index) const { return m_items[static_cast<std::size_t>(index)].View(); }
  // Allocates what putting an item before `index` (0..Count()) needs;
  // throws std::bad_alloc, with the list unchanged, when it cannot be had.
  void Prepare(int index);
  // Puts `item` before item `index`, after Prepare(index).
  void Insert(int index, RowText item);
  void Remove(int index);
  void Clear();
  // Where a sorted list puts `item`: after every item that is not greater
  // (letter case ignored), so equal items keep the order they came in.
  int SortedPlace(std::string_view item) const;

 private:
  BlockList<RowText> m_items;
};

class ComboWidget : public QComboBox, public OwnerLink {
 public:
  explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

// Enter and Escape belong to the dialog manager: a control that does not
// take them for itself lets them go on to its dialog.
bool IsDialogManagerKey(const QKeyEvent* event);

// Types `text` into a line edit as key presses, over its whole text.
void TypeInto(QLineEdit* edit, const std::string& text);

}  // namespace ctl
