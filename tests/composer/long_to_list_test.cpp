// The composer's closing save of a TO list far larger than memory may grow
// by at once: every line reaches Vantrel.INI, byte for byte.
#include "composer_fixture.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

namespace {

// Items of 12 to 255 bytes, about 5 MiB in all, in the list's own order;
// one growth may take no more than 64 KiB.
constexpr int kItems = 40'000;
constexpr std::size_t kLargestGrowth = 64 * 1024;

class LongToListTest : public composer_test::ComposerFixture {};

TEST_F(LongToListTest, TheClosingSaveWritesEveryLine) {
  std::string items;
  for (int i = 0; i < kItems; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "ITEM %06d ", i);
    items += number + std::string(static_cast<std::size_t>(i % 244), 'X') + "\r\n";
  }
  WriteFile("Vantrel.INI", "K1ABC\r\nW1AW\r\nOLD SUBJECT\r\n" + items);
  ASSERT_GT(items.size(), 64 * kLargestGrowth);

  seam::LimitGrowthAtOnce(kLargestGrowth);
  PelmoraEditor& editor = OpenComposer();
  ASSERT_EQ(editor.m_ComboComposeTo.GetCount(), kItems);
  seam::Type(editor.m_hWnd, IDC_COMPOSE_SUBJECT, "typed before the close");
  seam::PressCloseBox(editor.m_hWnd);
  seam::ProcessPending();
  seam::LimitGrowthAtOnce(0);

  // The TO text, not among the items, comes once more at the end.
  const std::string expected = "K1ABC\r\nW1AW\r\nTYPED BEFORE THE CLOSE\r\n" + items + "W1AW\r\n";
  const std::string saved = ReadFile("Vantrel.INI");
  EXPECT_EQ(saved.size(), expected.size());
  const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
  EXPECT_TRUE(differ.first == saved.end() && differ.second == expected.end())
      << "the files differ from byte " << differ.first - saved.begin() << ": "
      << saved.substr(static_cast<std::size_t>(differ.first - saved.begin()), 40);
}

}  // namespace
