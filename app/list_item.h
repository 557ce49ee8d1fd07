// Reading list items into the dialog's 256-byte texts.
#pragma once

#include "textrules/text_size.h"

#include <array>

class CListBox;
class CComboBox;

// Item `index` of `list`, cut to 255 characters (whole UTF-8 characters).
// False, and an empty text, when the list has no such item.
bool GetListItem(const CListBox& list, int index, std::array<char, kTextSize>& text);

// The same for item `index` of a combo box's list.
bool GetComboItem(const CComboBox& combo, int index, std::array<char, kTextSize>& text);
