// The rows of the UTF-8 cut: the program's text rules and the layer decide
// the same way, so both are checked against this one table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One row: text cut to at most limit bytes keeps kept bytes and never ends inside a well-formed
// character, while each ill-formed byte counts as a character of its own.
struct Utf8CutCase {
  const char* name;
  std::string text;
  // The most bytes the cut may keep, not counting any terminating NUL.
  std::size_t limit;
  std::size_t kept;  // bytes kept by the cut
};

inline std::vector<Utf8CutCase> Utf8CutCases() {
  // Kept as separate strings and joined to letters by concatenation, because a hex escape inside
  // one literal would also swallow a following letter such as 'b' that is a hex digit.
  const std::string euro = "\xE2\x82\xAC";       // three bytes
  const std::string smile = "\xF0\x9F\x98\x80";  // four bytes
  // Example: the row "a" + euro with limit 3 keeps 1, because bytes 2 and 3 are only the first two
  // of the euro's three.
  return {
      {"EmptyText", "", 0, 0},
      {"ShortTextStaysWhole", "abc", 5, 3},
      {"TextOfTheLimitStaysWhole", "abc", 3, 3},
      {"AsciiIsCutAtTheLimit", "abcdef", 3, 3},
      {"LimitZeroKeepsNothing", "\xC3\xA9", 0, 0},
      {"TwoByteCharacterSplitIsLeftOut", "ab\xC3\xA9", 3, 2},
      {"CharacterEndingAtTheLimitIsKept", "\xC3\xA9z", 2, 2},
      {"ThreeByteCharacterSplitAfterItsFirstByte", "a" + euro, 2, 1},
      {"ThreeByteCharacterSplitAfterItsSecondByte", "a" + euro, 3, 1},
      {"ThreeByteCharacterThatFits", "a" + euro + "b", 4, 4},
      {"FourByteCharacterSplitAfterItsFirstByte", "a" + smile, 2, 1},
      {"FourByteCharacterSplitAfterItsThirdByte", "a" + smile, 4, 1},
      {"FourByteCharacterThatFits", "a" + smile + "b", 5, 5},
      {"StrayContinuationBytesCountAlone", "a" + std::string(300, '\xB0'), 255, 255},
      {"StrayByteAfterACharacterKeepsIt", "\xC3\xA9\xA9\xA9", 3, 3},
      {"StrayByteAfterACharacterAtTheLimit", "\xC3\xA9\xA9\xA9", 2, 2},
      {"TruncatedCharacterCountsAlone", "ab\xE2\x82z", 3, 3},
      {"OverlongFormCountsAlone", "a\xC0\x80", 2, 2},
      {"OverlongThreeByteFormCountsAlone", "a\xE0\x80\x80", 2, 2},
      {"SurrogateCountsAlone", "a\xED\xA0\x80", 2, 2},
      {"CodePointPastTheLastCountsAlone", "a\xF4\x90\x80\x80", 2, 2},
      {"ByteThatLeadsNothingCountsAlone", "a\xF8\x80\x80", 2, 2},
      {"LastCodePointIsOneCharacter", "a\xF4\x8F\xBF\xBF", 3, 1},
  };
}
