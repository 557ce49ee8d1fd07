// 8-bit text helpers.
#include "rt_test_util.h"

#include <vector>

namespace {

// Only the sign of a comparison is defined, so any positive or negative result collapses to 1 or
// -1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CrtStringTest, StricmpComparesAsciiLettersWithoutCaseAsLowerCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // For the last case, 0xE9 (233) exceeds 0xC9 (201). Because only ASCII letters fold, the bytes
  // compare as they are.
  const std::vector<Case> cases = {
      {"NoBody", "NOBODY", 0},
      {"mail.example.org", "MAIL.Example.ORG", 0},
      {"a", "B", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"_", "a", -1},                 // lower-cased comparison: '_' (95) before 'a' (97)
      {"\xe9t\xe9", "\xc9T\xc9", 1},  // bytes above 127 keep their case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(win::_stricmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign.
    EXPECT_EQ(Sign(win::_stricmp(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
  EXPECT_EQ(win::_stricmp(nullptr, "x"), win::_NLSCMPERROR);
  // Only the first 4 bytes are compared. "HELO" vs "help" differs at 'o' (111) < 'p' (112).
  EXPECT_EQ(win::_strnicmp("HELOworld", "helo", 4), 0);
  EXPECT_LT(win::_strnicmp("HELO", "help", 4), 0);
}

TEST(CrtStringTest, ToupperChangesOnlyTheAsciiLetters) {
  for (int c = 0; c < 256; ++c) {
    // Across all 256 byte values, only 'a'..'z' move, each by 32. EOF (-1) is returned unchanged.
    const int expected = (c >= 'a' && c <= 'z') ? c - 32 : c;
    EXPECT_EQ(win::toupper(c), expected) << c;
  }
  EXPECT_EQ(win::toupper(-1), -1);
  EXPECT_EQ(win::tolower('Q'), 'q');
  EXPECT_EQ(win::tolower(0xC9), 0xC9);
}

}  // namespace
