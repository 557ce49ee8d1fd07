// The fixed table of bad words that the composer's search screens a text
// against: one table, read by slot number by the search and by its prompt.
#pragma once

#include <cstddef>
#include <string_view>

// 320 slots of 23 bytes: an entry of at most 22 characters, its NUL and zero
// fill. A longer entry does not compile.
inline constexpr int kBadWordSlots = 320;
inline constexpr std::size_t kBadWordSlotSize = 23;
inline constexpr std::size_t kBadWordMaxLength = kBadWordSlotSize - 1;
// Slots 0 to 316 hold entries; the last three are empty.
inline constexpr int kBadWordEntries = 317;

using BadWordSlot = char[kBadWordSlotSize];

extern const BadWordSlot kBadWords[kBadWordSlots];

// The entry held in one slot (empty for an empty slot).
std::string_view SlotEntry(const BadWordSlot& slot);

// The entry of table slot `slot`: empty for an empty slot and for a slot outside the
// table.
std::string_view BadWordAt(int slot);
