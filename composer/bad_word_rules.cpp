/*
 * Runs the bad-word search: each non-empty table entry is looked for from left to right, and each
 * match goes to the offer callback. A Stop from it, which AfterPromptResult gives for Cancel, ends
 * the whole search.
 */
#include "composer/bad_word_rules.h"

#include <string_view>

AfterBadWord AfterPromptResult(int result) {
  return result == kBadWordCancel ? AfterBadWord::Stop : AfterBadWord::GoOn;
}

int OfferBadWords(std::string& text, std::span<const BadWordSlot> table, const BadWordOffer& offer) {
  int offered = 0;
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    const std::string_view word = SlotEntry(table[slot]);
    if (word.empty()) continue;
    std::size_t start = 0;
    for (;;) {
      // A start beyond the end (after a shorter replacement) finds nothing.
      const std::size_t found = text.find(word, start);
      if (found == std::string::npos) break;
      const BadWordMatch match{static_cast<int>(slot), static_cast<int>(found),
                               static_cast<int>(word.size())};
      // Counted before the offer, so a match that stops the search is included.
      ++offered;
      if (offer(match, text) == AfterBadWord::Stop) return offered;
      start = found + word.size();
    }
  }
  return offered;
}
