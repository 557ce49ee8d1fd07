// Combo boxes: a drop-down list with an edit field (CBS_DROPDOWN) or
// without (CBS_DROPDOWNLIST); CBS_SORT keeps the list in order ignoring
// letter case, CBS_UPPERCASE upper-cases the list and the field.
#include "ctl_widgets.h"

#include <platform/try_grow.h>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListView>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ctl {
namespace {

// The limit a box starts with, and the one CB_LIMITTEXT sets when its wParam is 0.
constexpr std::size_t kComboLargestLimit = 0x7FFFFFFE;
// InsertItem's index for an item that goes to its sorted place.
constexpr int kSortedPlace = -1;

// Keeps only the low 32 bits and reads them as signed, so a wParam of 0xFFFFFFFF and a
// sign-extended -1 both come out as -1.
std::int32_t AsInt(std::uintptr_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// Reads a 16-bit word as signed: 0xFFFF becomes -1, which CB_SETEDITSEL treats as "deselect" for
// the start and "end of text" for the end.
int AsShort(WORD v) { return static_cast<std::int16_t>(v); }

}  // namespace

// ------------------------------------------------------------ ComboItems

int ComboItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

// Rows at or past Count() and roles other than display and edit give an empty QVariant, so the
// views get text only for real rows.
QVariant ComboItems::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return ToQ(At(index.row()));
}

// InsertItem calls this inside TryGrow, before Insert opens the model's insert signals.
void ComboItems::Prepare(int index) { m_items.Prepare(static_cast<std::size_t>(index)); }

// The begin/end pair tells the attached views that exactly one row appears at index.
void ComboItems::Insert(int index, RowText item) {
  beginInsertRows(QModelIndex(), index, index);
  m_items.Insert(static_cast<std::size_t>(index), std::move(item));
  endInsertRows();
}

// The same bracketing as Insert, so a removal shifts the views' rows.
void ComboItems::Remove(int index) {
  beginRemoveRows(QModelIndex(), index, index);
  m_items.Erase(static_cast<std::size_t>(index));
  endRemoveRows();
}

void ComboItems::Clear() {
  beginResetModel();
  m_items.Clear();
  endResetModel();
}

// The place is found by comparing each stored item against the new one with CompareNoCase, so
// "apple" and "Apple" sort together.
int ComboItems::SortedPlace(std::string_view item) const {
  return static_cast<int>(
      m_items.SortedPlace([item](const RowText& other) { return CompareNoCase(other.View(), item); }));
}

// ------------------------------------------------------------ ComboWidget

void ComboWidget::keyPressEvent(QKeyEvent* event) {
  // While the drop-down is open, Return and Escape belong to the list; otherwise they are ignored
  // so they pass on to the dialog.
  const bool listOpen = view() != nullptr && view()->isVisible();
  if (!listOpen && IsDialogManagerKey(event)) {
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// The wheel turns a combo box only while it has the focus, as on Windows.
void ComboWidget::wheelEvent(QWheelEvent* event) {
  if (hasFocus())
    QComboBox::wheelEvent(event);
  else
    event->ignore();
}

// ------------------------------------------------------------ ComboBoxWindow

ComboBoxWindow::ComboBoxWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item, int)
    : ControlWindow(dialog, item), m_combo(new ComboWidget(parent)), m_limit(kComboLargestLimit) {
  // The widget is both the window's top widget and its focus target.
  Adopt(m_combo, m_combo);
  // The list keeps its own items; neither the box nor its drop-down measures
  // every item, so a long list costs only the rows on screen.
  m_items = new ComboItems(m_combo);
  m_combo->setModel(m_items);
  // This policy sizes the box without measuring the items, and uniform row sizes let the list skip
  // measuring each row.
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* list = qobject_cast<QListView*>(m_combo->view())) list->setUniformItemSizes(true);
  // Only a box with an edit field gets a LineEdit and a TextRule; a list-only box keeps m_edit and
  // m_rule null, which later code tests.
  if (Editable()) {
    m_edit = new LineEdit(m_combo, false);
    m_combo->setLineEdit(m_edit);
    m_combo->setCompleter(nullptr);  // no completion while typing
    // Qt's own length cap is lifted so that only the validator decides what may be typed.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // Without CBS_AUTOHSCROLL typing stops at the field's right edge.
    m_rule = new TextRule(m_edit, Case(), (style & CBS_AUTOHSCROLL) == 0);
    m_edit->setValidator(m_rule);
    // textEdited fires for the operator's edits and not for setText, so the program's own changes
    // send no CBN_EDITCHANGE.
    QObject::connect(m_edit, &QLineEdit::textEdited, Context(), [this]() { Notify(CBN_EDITCHANGE); });
  }
  // NoInsert keeps Enter in the field from adding an item, and duplicates stay allowed because the
  // list takes whatever the program adds.
  m_combo->setInsertPolicy(QComboBox::NoInsert);
  m_combo->setDuplicatesEnabled(true);
  m_combo->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // Only the operator's choice from the list is a selection change.
  QObject::connect(m_combo, &QComboBox::activated, Context(), [this](int) { Notify(CBN_SELCHANGE); });
  // In a list-only box this selects the first matching item only if one exists; otherwise nothing
  // is selected.
  if (item.text != nullptr && *item.text != '\0') SetText(item.text);
}

// A list-only box reports the current item's text, or an empty string when nothing is selected.
std::string ComboBoxWindow::Text() const {
  if (m_edit != nullptr) return FromQ(m_edit->text());
  const int current = CurrentIndex();
  return current >= 0 ? ItemText(current) : std::string();
}

void ComboBoxWindow::SetText(const std::string& text) {
  if (m_edit != nullptr) {
    m_edit->setText(ApplyCase(ToQ(text), Case()));
    return;
  }
  // A start of -1 makes the search begin at item 0; a failed search leaves the selection as it
  // was.
  const int found = FindExact(-1, text, false);
  if (found >= 0) m_combo->setCurrentIndex(found);
}

int ComboBoxWindow::Count() const { return m_items->Count(); }

std::string ComboBoxWindow::ItemText(int index) const {
  // Out-of-range indexes, including -1, give an empty string rather than an error.
  if (index < 0 || index >= Count()) return {};
  return std::string(m_items->At(index));
}

int ComboBoxWindow::CurrentIndex() const { return m_combo->currentIndex(); }

// A negative index asks for the sorted place; the index the item lands at is returned, or
// CB_ERRSPACE when the list is full or cannot grow.
int ComboBoxWindow::InsertItem(int index, const std::string& given) {
  if (static_cast<std::size_t>(Count()) >= kMaxListItems) return CB_ERRSPACE;
  RowText item;
  int at = index;
  // The case conversion, the sorted search and the reservation run inside TryGrow with the text's
  // size; when it reports false, no row has been added.
  const bool room = win::TryGrow(given.size(), [&] {
    item = RowText(ApplyCase(given, Case()));
    if (at < 0) at = m_items->SortedPlace(item.View());
    m_items->Prepare(at);
  });
  if (!room) return CB_ERRSPACE;
  const bool wasEmpty = Count() == 0;
  // The field's text is saved because Qt's automatic pick of the first item would overwrite it.
  const QString kept = m_edit != nullptr ? m_edit->text() : QString();
  m_items->Insert(at, std::move(item));
  if (wasEmpty && m_combo->currentIndex() != -1) {
    // Qt selects the first item of an empty list; a combo box does not.
    m_combo->setCurrentIndex(-1);
    if (m_edit != nullptr) m_edit->setText(kept);
  }
  return at;
}

// The search begins just after startAfter and wraps, testing each item once: with 5 items and
// startAfter 3 the order is 4, 0, 1, 2, 3.
int ComboBoxWindow::FindExact(int startAfter, const std::string& text, bool prefix) const {
  const int count = Count();
  if (count == 0) return CB_ERR;
  // A start below -1 or past the last item is treated as -1, so the search runs from item 0.
  const int start = (startAfter < -1 || startAfter >= count) ? -1 : startAfter;
  for (int step = 1; step <= count; ++step) {
    const int i = (start + step) % count;
    const std::string_view item = m_items->At(i);
    const bool match = prefix ? StartsWithNoCase(item, text) : CompareNoCase(item, text) == 0;
    if (match) return i;
  }
  return CB_ERR;
}

// Unlike CB_SETCURSEL, this sends CBN_SELCHANGE, as an operator's choice does, and does nothing
// while the box takes no input.
void ComboBoxWindow::UserChoose(int index) {
  if (!TakesInput() || index < 0 || index >= Count()) return;
  m_combo->setCurrentIndex(index);
  if (m_edit != nullptr) m_edit->setText(m_combo->itemText(index));
  Notify(CBN_SELCHANGE);
}

void ComboBoxWindow::TypeText(const std::string& text) {
  if (!TakesInput() || m_edit == nullptr) return;
  TypeInto(m_edit, text);
}

LRESULT ComboBoxWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The count is taken once, before any case changes the list; cases that change it return a fresh
  // Count().
  const int count = Count();
  const std::int32_t index = AsInt(wParam);
  const auto valid = [count](std::int32_t i) { return i >= 0 && i < count; };
  // A null lParam is read as an empty string instead of being dereferenced.
  const auto textArg = [lParam]() {
    return std::string(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  };
  switch (msg) {
    case WM_SETTEXT:
      // A list-only box accepts only a text that matches an item; an editable box takes any text
      // and returns TRUE.
      if (m_edit == nullptr && FindExact(-1, textArg(), false) < 0) return CB_ERR;
      SetText(textArg());
      return TRUE;
    case CB_ADDSTRING:
      // Without CBS_SORT the item is appended at the end.
      return InsertItem((style & CBS_SORT) ? kSortedPlace : count, textArg());
    case CB_INSERTSTRING:
      // -1 and count both append; CB_INSERTSTRING never sorts, even in a CBS_SORT box.
      if (index < -1 || index > count) return CB_ERR;
      return InsertItem(index == -1 ? count : index, textArg());
    // Removing the current item leaves nothing selected; the field's text is put back afterwards,
    // and the reply is the remaining count, e.g. 3 items minus one gives 2.
    case CB_DELETESTRING: {
      if (!valid(index)) return CB_ERR;
      const QString kept = m_edit != nullptr ? m_edit->text() : QString();
      const bool wasCurrent = index == CurrentIndex();
      m_items->Remove(index);
      if (wasCurrent) m_combo->setCurrentIndex(-1);
      if (m_edit != nullptr) m_edit->setText(kept);  // the field keeps its text
      return Count();
    }
    case CB_RESETCONTENT:
      m_items->Clear();
      if (m_edit != nullptr) m_edit->clear();
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return CurrentIndex() >= 0 ? CurrentIndex() : CB_ERR;
    case CB_SETCURSEL:
      // An invalid index, -1 included, clears both the selection and the field, and still returns
      // CB_ERR.
      if (!valid(index)) {
        m_combo->setCurrentIndex(-1);
        if (m_edit != nullptr) m_edit->clear();
        return CB_ERR;
      }
      m_combo->setCurrentIndex(index);
      if (m_edit != nullptr) m_edit->setText(m_combo->itemText(index));
      return index;
    case CB_GETLBTEXT:
      if (!valid(index)) return CB_ERR;  // nothing is written
      // The text is copied into the caller's buffer, which must already hold CB_GETLBTEXTLEN bytes
      // plus a terminator.
      return CopyItemText(ItemText(index), reinterpret_cast<char*>(lParam));
    case CB_GETLBTEXTLEN:
      if (!valid(index)) return CB_ERR;
      // The length is the byte size of the std::string that ItemText returns.
      return static_cast<LRESULT>(ItemText(index).size());
    case CB_FINDSTRINGEXACT:
      return FindExact(index, textArg(), false);
    case CB_FINDSTRING:
      return FindExact(index, textArg(), true);
    case CB_SETEDITSEL: {
      if (m_edit == nullptr) return CB_ERR;
      // The low word is the start and the high word the end, both signed and both byte offsets
      // into the field's UTF-8 text.
      const int start = AsShort(LOWORD(static_cast<std::uintptr_t>(lParam)));
      const int end = AsShort(HIWORD(static_cast<std::uintptr_t>(lParam)));
      const QString q = m_edit->text();
      if (start == -1) {
        m_edit->deselect();
        return TRUE;
      }
      // A negative end means the end of the text; other offsets are mapped to the field's UTF-16
      // positions, so lParam 0xFFFF0002 selects from byte 2 to the end.
      const auto pos = [&](int v) {
        return v < 0 ? static_cast<int>(q.size())
                     : static_cast<int>(Utf16PosOf(q, static_cast<std::size_t>(v)));
      };
      const int a = pos(start), c = pos(end);
      // When the end lies before the start, the length is negative and Qt selects backwards.
      m_edit->setSelection(a, c - a);
      return TRUE;
    }
    case CB_GETEDITSEL: {
      // A box with no edit field reports 0 for both ends.
      DWORD start = 0, end = 0;
      if (m_edit != nullptr) {
        const QString q = m_edit->text();
        const int cursor = m_edit->cursorPosition();
        int s = cursor, e = cursor;
        if (m_edit->hasSelectedText()) {
          s = m_edit->selectionStart();
          e = s + static_cast<int>(m_edit->selectedText().size());
        }
        start = static_cast<DWORD>(Utf8OffsetOf(q, s));
        end = static_cast<DWORD>(Utf8OffsetOf(q, e));
      }
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      // The pointers get the full offsets, while the reply caps each at 0xFFFF: a start of 70000
      // becomes 0xFFFF in the low word.
      return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                             static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case CB_LIMITTEXT:
      // Only an editable box has a rule to update; a list-only box just stores the limit.
      m_limit = (wParam == 0) ? kComboLargestLimit : static_cast<std::size_t>(wParam);
      if (m_rule != nullptr) m_rule->SetLimit(m_limit);
      return TRUE;
    default:
      return ControlWindow::ClassProc(msg, wParam, lParam);
  }
}

}  // namespace ctl
