#include "app/list_item.h"

#include "textrules/utf8_fit.h"

#include <platform/controls.h>

#include <vector>

bool GetListItem(const CListBox& list, int index, std::array<char, kTextSize>& text) {
  text[0] = '\0';
  const int length = list.GetTextLen(index);
  if (length < 0) return false;
  std::vector<char> item(static_cast<std::size_t>(length) + 1, '\0');
  if (list.GetText(index, item.data()) < 0) return false;
  CopyFitted(text, item.data());
  return true;
}
