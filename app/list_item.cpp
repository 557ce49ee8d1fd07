#include "app/list_item.h"

#include "textrules/utf8_fit.h"

#include <platform/controls.h>

#include <vector>

namespace {

// Reads the item whole (its length first), then cuts it to fit.
template <class List>
bool GetItem(const List& list, int index, std::array<char, kTextSize>& text, int (List::*length)(int) const,
             int (List::*read)(int, char*) const) {
  text[0] = '\0';
  const int bytes = (list.*length)(index);
  if (bytes < 0) return false;
  std::vector<char> item(static_cast<std::size_t>(bytes) + 1, '\0');
  if ((list.*read)(index, item.data()) < 0) return false;
  CopyFitted(text, item.data());
  return true;
}

}  // namespace

bool GetListItem(const CListBox& list, int index, std::array<char, kTextSize>& text) {
  return GetItem(list, index, text, &CListBox::GetTextLen, &CListBox::GetText);
}

bool GetComboItem(const CComboBox& combo, int index, std::array<char, kTextSize>& text) {
  return GetItem(combo, index, text, &CComboBox::GetLBTextLen, &CComboBox::GetLBText);
}
