// The order of the bad-word search as a table of cases: which matches are
// offered, in which order, and what the operator's answers do to the text.
#include "composer/bad_word_rules.h"
#include "composer/bad_words.h"
#include "bad_word_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Room for the largest local table among the cases, which uses four slots; slots a case leaves
// unused stay all zero and so are empty entries.
constexpr int kTestSlots = 6;

// A default-constructed Answer is Accept with no replacement, which is what RunWalk hands out once
// a case's scripted answers run out.
struct Answer {
  int result = kBadWordAccept;
  std::string replacement;  // typed into the prompt, for Replace
};

// One match as the search offered it: the table slot, the start in the text as it stood then, and
// the entry's length.
struct Offer {
  int slot;
  int position;
  int length;
  // The defaulted equality lets EXPECT_EQ compare whole vectors of offers element by element.
  bool operator==(const Offer&) const = default;
};

// One row of the table: an optional local bad-word table, the compose text, the operator's
// scripted answers, the offers expected in order and the text expected once the search ends.
struct WalkCase {
  const char* name;
  std::vector<std::string> table;  // empty: the program's own table
  std::string text;
  std::vector<Answer> answers;  // in turn; Accept once they run out
  std::vector<Offer> offers;
  std::string textAfter;
};

// Found by argument-dependent lookup, so a failing comparison prints offers as {slot, position,
// length} and not as raw bytes.
void PrintTo(const Offer& o, std::ostream* os) {
  *os << "{" << o.slot << ", " << o.position << ", " << o.length << "}";
}

// Everything one search produced; count is OfferBadWords' own return value, which the test expects
// to equal the number of offers recorded.
struct Walk {
  std::vector<Offer> offers;
  std::string text;
  int count = 0;
};

// Builds the table, runs OfferBadWords over a copy of the case's text, and plays the prompt in the
// callback: each match is recorded, the next scripted answer is taken, a Replace edits the text,
// and the answer is turned into the search's next step.
Walk RunWalk(const WalkCase& c) {
  // Zero-filled, so each copied entry ends in NUL bytes and every slot past the case's entries is
  // empty.
  BadWordSlot slots[kTestSlots] = {};
  for (std::size_t i = 0; i < c.table.size(); ++i) {
    std::copy(c.table[i].begin(), c.table[i].end(), slots[i]);
  }
  // The local span covers all kTestSlots slots, not just c.table.size(), so trailing empty slots
  // reach the search too; an empty case table selects the program's own kBadWords.
  const std::span<const BadWordSlot> table =
      c.table.empty() ? std::span<const BadWordSlot>(kBadWords) : std::span<const BadWordSlot>(slots);
  Walk walk;
  walk.text = c.text;
  // Index of the next scripted answer; it moves only when an answer is taken.
  std::size_t next = 0;
  walk.count = OfferBadWords(walk.text, table, [&](const BadWordMatch& m, std::string& text) {
    walk.offers.push_back({m.slot, m.position, m.length});
    // Once the answers run out, Answer{} supplies Accept, so cases with no answers accept every
    // offer.
    const Answer answer = next < c.answers.size() ? c.answers[next++] : Answer{};
    // What the prompt does to the compose text: its selection replaced, then
    // the whole text fetched again.
    if (answer.result == kBadWordReplace) {
      // The edit goes into the same string the search walks, so later looks and later slots see
      // the new text: in ReplacedTextIsWhatLaterSlotsSee, "AB" becomes "XY" and slot 1 then finds
      // "XY" at 0.
      text.replace(static_cast<std::size_t>(m.position), static_cast<std::size_t>(m.length),
                   answer.replacement);
    }
    // AfterPromptResult decides what the search does next; the cases show -1 carrying on like
    // Accept and Cancel ending the whole search.
    return AfterPromptResult(answer.result);
  });
  return walk;
}

// A Replace whose text equals the match, as when the operator leaves the preset text as it is.
const Answer kReplaceUnchanged{kBadWordReplace, "AB"};

// Offers are {slot, position, length}. In SameWordTwiceBeforeTheNextSlot, slot 0 "CD" is found at
// 3 and at 9 before slot 1 "AB" is found at 0 and at 6: each slot is searched left to right to the
// end before the next slot starts.
std::vector<WalkCase> Cases() {
  return {
      {"EmptyText", {}, "", {}, {}, ""},
      {"AtPositionZero", {"AB", "CD"}, "AB X", {}, {{0, 0, 2}}, "AB X"},
      {"SameWordTwiceBeforeTheNextSlot",
       {"CD", "AB"},
       "AB CD AB CD",
       {},
       {{0, 3, 2}, {0, 9, 2}, {1, 0, 2}, {1, 6, 2}},
       "AB CD AB CD"},
      {"InsideALongerWord", {"AB"}, "XXABYY", {}, {{0, 2, 2}}, "XXABYY"},
      {"EmptySlotsArePassedOver", {"", "AB", "", "CD"}, "CD AB", {}, {{1, 3, 2}, {3, 0, 2}}, "CD AB"},
      {"CaseSensitive", {"AB"}, "ab aB Ab", {}, {}, "ab aB Ab"},
      {"TrailingBlankEntryAtTheEnd", {"AB "}, "XX AB", {}, {}, "XX AB"},
      {"TrailingBlankEntryBeforeABlank", {"AB "}, "AB AB", {}, {{0, 0, 3}}, "AB AB"},
      {"MatchesDoNotOverlapWithinAnEntry", {"AA"}, "AAAAA", {}, {{0, 0, 2}, {0, 2, 2}}, "AAAAA"},
      {"CancelEndsTheWholeSearch", {"AB", "CD"}, "AB AB CD", {{kBadWordCancel, ""}}, {{0, 0, 2}}, "AB AB CD"},
      {"CancelAfterAReplacement",
       {"AB", "CD"},
       "AB CD AB",
       {{kBadWordReplace, "XY"}, {kBadWordCancel, ""}},
       {{0, 0, 2}, {0, 6, 2}},
       "XY CD AB"},
      {"AcceptThroughout",
       {"AB", "CD"},
       "CD AB CD",
       {{kBadWordAccept, ""}, {kBadWordAccept, ""}, {kBadWordAccept, ""}},
       {{0, 3, 2}, {1, 0, 2}, {1, 6, 2}},
       "CD AB CD"},
      {"APromptThatCouldNotBeShownGoesOn",
       {"AB"},
       "AB AB",
       {{-1, ""}, {-1, ""}},
       {{0, 0, 2}, {0, 3, 2}},
       "AB AB"},
      {"ReplaceUnchangedGoesOnBehindTheMatch",
       {"AB"},
       "AB AB",
       {kReplaceUnchanged, kReplaceUnchanged},
       {{0, 0, 2}, {0, 3, 2}},
       "AB AB"},
      {"ReplaceEmptiedDeletesTheMatch", {"AB"}, "XABY", {{kBadWordReplace, ""}}, {{0, 1, 2}}, "XY"},
      // The next look starts 10 after the replaced match, so the 6 characters
      // after the 4-character replacement are not looked at again.
      {"ReplaceTenByFourSkipsSix",
       {"ABCDEFGHIJ"},
       "ABCDEFGHIJABCDEFGHIJ",
       {{kBadWordReplace, "WXYZ"}},
       {{0, 0, 10}},
       "WXYZABCDEFGHIJ"},
      {"ReplaceTenByFourFindsWhatLiesBeyond",
       {"ABCDEFGHIJ"},
       "ABCDEFGHIJ......ABCDEFGHIJ",
       {{kBadWordReplace, "WXYZ"}, {kBadWordReplace, "WXYZ"}},
       {{0, 0, 10}, {0, 10, 10}},
       "WXYZ......WXYZ"},
      {"ReplaceByALongerTextIsSearchedAgain",
       {"AB"},
       "AB",
       {{kBadWordReplace, "ABAB"}},
       {{0, 0, 2}, {0, 2, 2}},
       "ABAB"},
      {"ReplacedTextIsWhatLaterSlotsSee",
       {"AB", "XY"},
       "AB",
       {{kBadWordReplace, "XY"}},
       {{0, 0, 2}, {1, 0, 2}},
       "XY"},
  };
}

// Parameterised over the WalkCase rows that Cases returns.
class WalkTest : public ::testing::TestWithParam<WalkCase> {};

// Checks the offers and their order, that the returned count equals the number of offers, and the
// text left behind.
TEST_P(WalkTest, OffersInOrder) {
  const WalkCase& c = GetParam();
  const Walk walk = RunWalk(c);
  EXPECT_EQ(walk.offers, c.offers);
  EXPECT_EQ(walk.count, static_cast<int>(c.offers.size()));
  EXPECT_EQ(walk.text, c.textAfter);
}

// Each row's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(BadWordSearchOrder, WalkTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                           return std::string(info.param.name);
                         });

// The program's own table: one stretch of text is offered once for each entry
// found in it, in slot order.
TEST(BadWordSearchOrderTest, OneStretchOnceForEachEntryInIt) {
  // An empty table selects the program's own table; with no answers given, every offer is
  // accepted.
  const WalkCase c{"", {}, "YOU MOTHERFUCKER", {}, {}, ""};
  const Walk walk = RunWalk(c);
  // "YOU " takes 4 characters, so the stretch starts at 4 and its "FUCK" starts at 10; the three
  // entries come out in slot order, not by position.
  const std::vector<Offer> expected = {
      {SlotOf("FUCK"), 10, 4}, {SlotOf("FUCKER"), 10, 6}, {SlotOf("MOTHERFUCKER"), 4, 12}};
  EXPECT_EQ(walk.offers, expected);
}

TEST(BadWordSearchOrderTest, LowerCaseFindsNothingInTheTable) {
  // The program's entries are upper case and the search tells case apart, so lower-case text gives
  // a count of 0.
  const WalkCase c{"", {}, "you motherfucker, kiss my ass ", {}, {}, ""};
  EXPECT_EQ(RunWalk(c).count, 0);
}

}  // namespace
