// Test seams that drive controls as an operator would, and read them.
#include <platform/test_seams.h>
#include <platform/wnd.h>

#include "ctl_items.h"
#include "ctl_window.h"

#include <QClipboard>
#include <QGuiApplication>

#include <vector>

namespace {

// Null when the dialog has no such child, IsLiveWindow rejects it, or it is not a ControlWindow;
// the seams below then do nothing.
ctl::ControlWindow* Control(HWND dialog, int id) {
  HWND window = GetDlgItem(dialog, id);
  if (window == nullptr || !IsLiveWindow(window)) return nullptr;
  return dynamic_cast<ctl::ControlWindow*>(window);
}

}  // namespace

namespace seam {

void Click(HWND dialog, int id) {
  // Calls the button directly, so the click has taken effect when Click returns.
  if (auto* button = dynamic_cast<ctl::ButtonWindow*>(Control(dialog, id))) button->UserClick();
}

void PostClick(HWND dialog, int id) {
  // Posts BM_CLICK instead, so the click runs later from the message queue; only GetDlgItem is
  // checked here.
  if (HWND window = GetDlgItem(dialog, id)) PostMessageA(window, BM_CLICK, 0, 0);
}

void Type(HWND dialog, int id, const std::string& text) {
  // Only edits and combo boxes take typed text; other controls ignore it.
  ctl::ControlWindow* control = Control(dialog, id);
  if (auto* edit = dynamic_cast<ctl::EditWindow*>(control))
    edit->TypeText(text);
  else if (auto* combo = dynamic_cast<ctl::ComboBoxWindow*>(control))
    combo->TypeText(text);
}

void SelectListItem(HWND dialog, int id, int index, bool add) {
  if (auto* list = dynamic_cast<ctl::ListBoxWindow*>(Control(dialog, id))) list->UserSelect(index, add);
}

void DoubleClickListItem(HWND dialog, int id, int index) {
  if (auto* list = dynamic_cast<ctl::ListBoxWindow*>(Control(dialog, id))) list->UserDoubleClick(index);
}

void ChooseComboItem(HWND dialog, int id, int index) {
  if (auto* combo = dynamic_cast<ctl::ComboBoxWindow*>(Control(dialog, id))) combo->UserChoose(index);
}

void Focus(HWND dialog, int id) {
  if (HWND window = GetDlgItem(dialog, id)) SetFocus(window);
}

std::string ControlText(HWND dialog, int id) {
  HWND window = GetDlgItem(dialog, id);
  if (window == nullptr) return {};
  // Asks for the length first and allows one byte more for the terminating zero; a copy of zero or
  // less gives an empty string.
  const auto length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  const auto copied = static_cast<int>(
      SendMessageA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
  return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

bool ControlReadOnly(HWND dialog, int id) {
  auto* edit = dynamic_cast<ctl::EditWindow*>(Control(dialog, id));
  return edit != nullptr && edit->ReadOnly();
}

// The count only grows, so a test reads it before and after an action and takes the difference.
long long SortedListComparisons() { return ctl::g_sortComparisons; }

std::vector<std::string> ListItems(HWND dialog, int id) {
  // Other kinds of control give an empty list.
  std::vector<std::string> items;
  ctl::ControlWindow* control = Control(dialog, id);
  if (auto* list = dynamic_cast<ctl::ListBoxWindow*>(control)) {
    for (int i = 0; i < list->Count(); ++i) items.push_back(list->ItemText(i));
  } else if (auto* combo = dynamic_cast<ctl::ComboBoxWindow*>(control)) {
    for (int i = 0; i < combo->Count(); ++i) items.push_back(combo->ItemText(i));
  }
  return items;
}

std::vector<int> SelectedListItems(HWND dialog, int id) {
  ctl::ControlWindow* control = Control(dialog, id);
  if (auto* list = dynamic_cast<ctl::ListBoxWindow*>(control)) return list->SelectedRows();
  // A combo box gives its current index as its one selected item, and nothing when that is -1.
  if (auto* combo = dynamic_cast<ctl::ComboBoxWindow*>(control)) {
    if (combo->CurrentIndex() >= 0) return {combo->CurrentIndex()};
  }
  return {};
}

std::string ClipboardText() {
  // Without a QGuiApplication there is no clipboard: reading gives an empty string and
  // SetClipboardText does nothing.
  if (QGuiApplication::instance() == nullptr) return {};
  return ctl::FromQ(QGuiApplication::clipboard()->text());
}

void SetClipboardText(const std::string& text) {
  if (QGuiApplication::instance() == nullptr) return;
  QGuiApplication::clipboard()->setText(ctl::ToQ(text));
}

}  // namespace seam
