// The shape of the bad-word table, so that an edit of the list that breaks it
// fails here.
#include "composer/bad_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Entries() {
  std::vector<std::string> entries;
  for (int slot = 0; slot < kBadWordEntries; ++slot) entries.emplace_back(BadWordAt(slot));
  return entries;
}

TEST(BadWordTableTest, HasTheShapeTheSearchRelies) {
  static_assert(sizeof kBadWords == 320 * 23);
  static_assert(sizeof kBadWords[0] == 23);

  // Every slot is its entry, a NUL and zero bytes to its end; the last three
  // are all zero.
  for (int slot = 0; slot < kBadWordSlots; ++slot) {
    const std::string_view entry = BadWordAt(slot);
    EXPECT_EQ(entry.empty(), slot >= kBadWordEntries) << "slot " << slot;
    for (std::size_t i = entry.size(); i < kBadWordSlotSize; ++i) {
      EXPECT_EQ(kBadWords[slot][i], '\0') << "slot " << slot << " byte " << i;
    }
  }

  const std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 317u);

  std::size_t shortest = 99;
  std::size_t longest = 0;
  int innerBlank = 0;
  int hyphen = 0;
  int endBlank = 0;
  for (const std::string& e : entries) {
    shortest = std::min(shortest, e.size());
    longest = std::max(longest, e.size());
    for (char c : e) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ' || c == '-') << '"' << e << '"';
    EXPECT_NE(e.front(), ' ') << '"' << e << '"';
    const bool endsInBlank = e.back() == ' ';
    const bool blankInside = e.substr(0, e.size() - 1).find(' ') != std::string::npos;
    const bool hasHyphen = e.find('-') != std::string::npos;
    // The three kinds are apart, so that each count means one thing.
    EXPECT_LE(int{endsInBlank} + int{blankInside} + int{hasHyphen}, 1) << '"' << e << '"';
    endBlank += endsInBlank;
    innerBlank += blankInside;
    hyphen += hasHyphen;
  }
  EXPECT_EQ(shortest, 3u);
  EXPECT_EQ(longest, 20u);
  EXPECT_EQ(innerBlank, 11);
  EXPECT_EQ(hyphen, 5);
  EXPECT_EQ(endBlank, 12);

  // Unique and in ascending byte order.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_LT(entries[i - 1], entries[i]) << "at slot " << i;
  }

  // Overlaps: how many entries hold a shorter one, at most four each, and how
  // many lie inside longer ones.
  int holding = 0;
  std::size_t mostHeld = 0;
  std::set<std::string> inside;
  for (const std::string& outer : entries) {
    std::size_t held = 0;
    for (const std::string& inner : entries) {
      if (&inner != &outer && outer.find(inner) != std::string::npos) {
        ++held;
        inside.insert(inner);
      }
    }
    holding += held > 0;
    mostHeld = std::max(mostHeld, held);
  }
  EXPECT_EQ(holding, 161);
  EXPECT_EQ(mostHeld, 4u);
  EXPECT_EQ(inside.size(), 47u);
}

TEST(BadWordTableTest, SlotsOutsideTheTableAreEmpty) {
  EXPECT_EQ(BadWordAt(-1), "");
  EXPECT_EQ(BadWordAt(kBadWordSlots), "");
  EXPECT_EQ(BadWordAt(0), std::string_view(kBadWords[0]));
  EXPECT_EQ(BadWordAt(kBadWordEntries - 1), std::string_view(kBadWords[kBadWordEntries - 1]));
}

}  // namespace
