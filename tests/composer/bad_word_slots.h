// The table slot of an entry, for tests that name entries by their text.
#pragma once

#include "composer/bad_words.h"

#include <gtest/gtest.h>

#include <string_view>

inline int SlotOf(std::string_view entry) {
  for (int slot = 0; slot < kBadWordSlots; ++slot) {
    if (BadWordAt(slot) == entry) return slot;
  }
  ADD_FAILURE() << '"' << entry << "\" is not in the table";
  return -1;
}
