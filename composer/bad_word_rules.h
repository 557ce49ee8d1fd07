// The order in which the bad-word search offers its matches, apart from any
// window: which entry is looked for where, and where the next look starts.
#pragma once

#include "composer/bad_words.h"

#include <functional>
#include <span>
#include <string>

// One match offered to the operator.
struct BadWordMatch {
  int slot = 0;      // the table slot whose entry was found
  int position = 0;  // character position of the match in the text
  int length = 0;    // the entry's length: the match runs to position + length
};

// What the search does after an offered match.
enum class AfterBadWord { GoOn, Stop };

// The replacement prompt's results.
inline constexpr int kBadWordReplace = 6;  // IDYES
inline constexpr int kBadWordAccept = 7;   // IDNO
inline constexpr int kBadWordCancel = 2;   // IDCANCEL

// Cancel ends the whole search; Replace, Accept and any other result (a prompt
// that could not be shown) go on behind the match.
AfterBadWord AfterPromptResult(int result);

// Looks for every entry of `table` in `text`: slot by slot from slot 0, empty
// slots passed over; within one slot from left to right, case-sensitive and
// with no regard to word boundaries. Each further look for the same entry
// starts at the previous match plus the entry's length, also when the operator
// replaced the match by a text of another length. `offer` sees each match in
// turn and may change `text` (the text fetched again after a replacement); the
// search goes on in the text as it then stands. Returns the number of matches
// offered.
using BadWordOffer = std::function<AfterBadWord(const BadWordMatch& match, std::string& text)>;
int OfferBadWords(std::string& text, std::span<const BadWordSlot> table, const BadWordOffer& offer);
