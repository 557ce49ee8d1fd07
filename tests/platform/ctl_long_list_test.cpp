// Long lists: the block store under list and combo boxes, sorted insertion
// by binary search (comparisons counted, order kept for equal items), and
// a list that refuses an item it has no memory or no room for.
#include "ctl_test_host.h"

#include "platform/src/ctl_items.h"
#include "platform/src/ctl_widgets.h"
#include "support/row_name.h"

#include <platform/rt_test_seams.h>

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using ctltest::Host;
using ctltest::SendText;

// One parameter row: `name` labels the instantiation and `count` is how many items the test puts
// in; `kSizes` gives 1,000, 10,000 and 100,000.
struct SizeCase {
  const char* name;
  int count;
};

// Shared by the block-store suite and the sorted-load suite, so both run at the same three sizes.
const auto kSizes = testing::Values(SizeCase{"Thousand", 1'000}, SizeCase{"TenThousand", 10'000},
                                    SizeCase{"HundredThousand", 100'000});

// A number that visits the places of a list in no order.
unsigned Scattered(unsigned i) { return (i * 2654435761u) ^ (i >> 5); }

// ------------------------------------------------------------ the block store

class BlockListTest : public testing::TestWithParam<SizeCase> {};

// Each step of the block store is mirrored on a std::vector, and at the end the two must agree
// item for item, so any place where the store loses, repeats or reorders an item shows up as a
// mismatch at its index.
TEST_P(BlockListTest, HoldsWhatAVectorHoldsAfterInsertionsAndRemovalsAnywhere) {
  ctl::BlockList<int> blocks;
  std::vector<int> expected;
  const int count = GetParam().count;
  for (int i = 0; i < count; ++i) {
    // Taking the remainder by size + 1 lets the end count as a place too. For example, the first
    // insertion into an empty list gives 0 % 1 = 0.
    const std::size_t at = Scattered(static_cast<unsigned>(i)) % (expected.size() + 1);
    // Every insertion into the store in these tests calls Prepare and then Insert, both at the
    // same index.
    blocks.Prepare(at);
    blocks.Insert(at, i);
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), i);
  }
  for (int i = 0; i < count / 3; ++i) {
    // Erase needs an existing index, so the remainder is taken by size and not by size + 1. The
    // size never reaches zero, because only a third of the items go: with 1,000 items, 333 are
    // erased and 667 remain.
    const std::size_t at = Scattered(static_cast<unsigned>(i) + 7u) % expected.size();
    blocks.Erase(at);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The sizes are checked first so that the loop below reads only indexes both lists have.
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(blocks[i], expected[i]) << "item " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockListTest, kSizes, RowName());

// ------------------------------------------------------------ sorted loads

class SortedLoadTest : public testing::TestWithParam<SizeCase> {
 protected:
  // Qt is started once for the whole suite, before any test builds the `host` member below.
  static void SetUpTestSuite() { ctltest::StartQt(); }
  Host host;
};

// Names in no order, each given twice in a different letter case, so that
// equal items (letter case ignored) must keep the order they came in.
std::vector<std::string> ScatteredNames(int count) {
  // Each number is Scattered(i) % count, so names can repeat. With a count of 1,000, i = 0 gives
  // "w0" and i = 1 gives 2654435761 % 1000 = 761, which is then written "W761".
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const std::string name =
        "w" + std::to_string(Scattered(static_cast<unsigned>(i)) % static_cast<unsigned>(count));
    // Odd positions swap the leading 'w' for 'W', so a repeated number can arrive once in each
    // letter case.
    names.push_back(i % 2 == 0 ? name : "W" + name.substr(1));
  }
  return names;
}

// At most this many comparisons for `count` items: one binary search each.
long long SearchBound(int count) {
  // The bound is count × (⌊log2 count⌋ + 2): 1,000 items give 1,000 × 11 = 11,000 comparisons, and
  // 100,000 give 100,000 × 18 = 1,800,000. std::max keeps log2 away from 0 and from minus infinity
  // when the count is 0 or 1.
  return static_cast<long long>(count) * (static_cast<long long>(std::log2(std::max(count, 2))) + 2);
}

TEST_P(SortedLoadTest, ASortedComboBoxPutsEachItemInItsPlaceByBinarySearch) {
  auto* combo = host.Make<ctl::ComboBoxWindow>(
      ControlClass::ComboBox, 1025, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, "", QRect(10, 10, 300, 200));
  const std::vector<std::string> names = ScatteredNames(GetParam().count);
  // The counter is read as a difference, so comparisons made before this loop are not charged to
  // it.
  const long long before = seam::SortedListComparisons();
  // A negative result means the box refused the item, which must not happen here.
  for (const std::string& name : names) ASSERT_GE(SendText(combo, CB_ADDSTRING, 0, name.c_str()), 0);
  EXPECT_LE(seam::SortedListComparisons() - before, SearchBound(GetParam().count));

  std::vector<std::string> expected = names;
  // stable_sort under Qt's case-insensitive compare keeps "w761" and "W761" in the order they
  // arrived, and the box must match that order.
  std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  // The count is checked before the loop, which indexes `expected` by the box's own count.
  ASSERT_EQ(combo->Count(), GetParam().count);
  for (int i = 0; i < combo->Count(); ++i)
    ASSERT_EQ(combo->ItemText(i), expected[static_cast<std::size_t>(i)]);
}

// This is the same check as the combo box's, made through the list-box messages with LBS_SORT.
TEST_P(SortedLoadTest, ASortedListBoxPutsEachItemInItsPlaceByBinarySearch) {
  auto* list = host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 2000, LBS_SORT | WS_BORDER, "",
                                             QRect(10, 10, 300, 200));
  const std::vector<std::string> names = ScatteredNames(GetParam().count);
  const long long before = seam::SortedListComparisons();
  for (const std::string& name : names) ASSERT_GE(SendText(list, LB_ADDSTRING, 0, name.c_str()), 0);
  EXPECT_LE(seam::SortedListComparisons() - before, SearchBound(GetParam().count));

  std::vector<std::string> expected = names;
  std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  ASSERT_EQ(list->Count(), GetParam().count);
  for (int i = 0; i < list->Count(); ++i) ASSERT_EQ(list->ItemText(i), expected[static_cast<std::size_t>(i)]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SortedLoadTest, kSizes, RowName());

// ------------------------------------------------------------ no memory

class NoMemoryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }
  // Runs after every test, including one stopped by a failed ASSERT, so a growth limit set by one
  // test is reset with -1 before the next test starts.
  void TearDown() override { seam::FailGrowthAfter(-1); }
  Host host;
};

TEST_F(NoMemoryTest, AnItemWithoutMemoryIsRefusedAndTheListStaysAsItWas) {
  auto* combo = host.Make<ctl::ComboBoxWindow>(
      ControlClass::ComboBox, 1025, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, "", QRect(10, 10, 300, 200));
  auto* list =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, WS_BORDER, "", QRect(10, 250, 300, 200));
  // With a limit of 2, two adds succeed, the third is refused, and a repeat of that add succeeds
  // again.
  seam::FailGrowthAfter(2);
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "NEWS"), 0);
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "ALL HAMS"), 0);
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "BULLETIN"), CB_ERRSPACE);
  // The combo sorts, so BULLETIN falls between ALL HAMS and NEWS and lands at index 1.
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "BULLETIN"), 1);  // memory came back
  // A count of 3 means the refused attempt left no empty or partial item behind.
  EXPECT_EQ(combo->Count(), 3);
  EXPECT_EQ(combo->ItemText(0), "ALL HAMS");
  EXPECT_EQ(combo->ItemText(2), "NEWS");

  // With a limit of 1, one add succeeds and the next insertion is refused. This list has no
  // LBS_SORT, so "/q/c.txt" goes in at index 0, in front of "/q/a.txt".
  seam::FailGrowthAfter(1);
  EXPECT_EQ(SendText(list, LB_ADDSTRING, 0, "/q/a.txt"), 0);
  EXPECT_EQ(SendText(list, LB_INSERTSTRING, 0, "/q/b.txt"), LB_ERRSPACE);
  EXPECT_EQ(SendText(list, LB_INSERTSTRING, 0, "/q/c.txt"), 0);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->ItemText(0), "/q/c.txt");
  EXPECT_EQ(list->ItemText(1), "/q/a.txt");
}

// A list holds at most kMaxListItems items: the next one is refused as an
// item without memory is, the list keeps what it held, and once an item
// goes there is room for one again.
using FullListTest = NoMemoryTest;

// This combo has no CBS_SORT, so each add appends and returns i. At kMaxListItems, both adding and
// inserting are refused with the out-of-space code.
TEST_F(FullListTest, RefusesTheNextItem) {
  auto* combo = host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1025, CBS_DROPDOWN | WS_VSCROLL, "",
                                               QRect(10, 10, 300, 200));
  auto* list =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, WS_BORDER, "", QRect(10, 250, 300, 200));
  // kMaxListItems is cast to int so it can be compared with the int results the messages return.
  const int most = static_cast<int>(kMaxListItems);
  for (int i = 0; i < most; ++i) {
    ASSERT_EQ(SendText(combo, CB_ADDSTRING, 0, "W1AW"), i);
    ASSERT_EQ(SendText(list, LB_ADDSTRING, 0, "/q/a.txt"), i);
  }
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "NEWS"), CB_ERRSPACE);
  EXPECT_EQ(SendText(combo, CB_INSERTSTRING, 0, "NEWS"), CB_ERRSPACE);
  EXPECT_EQ(SendText(list, LB_ADDSTRING, 0, "/q/b.txt"), LB_ERRSPACE);
  EXPECT_EQ(SendText(list, LB_INSERTSTRING, 0, "/q/b.txt"), LB_ERRSPACE);
  EXPECT_EQ(combo->Count(), most);
  EXPECT_EQ(list->Count(), most);
  // The last item is still the one added before the limit, so refused items overwrote nothing.
  EXPECT_EQ(combo->ItemText(most - 1), "W1AW");
  EXPECT_EQ(list->ItemText(most - 1), "/q/a.txt");

  // Deleting an item returns the number of items left, here most - 1. That frees one place, and
  // the next add appends at index most - 1.
  EXPECT_EQ(ctltest::Send(combo, CB_DELETESTRING, 0), most - 1);
  EXPECT_EQ(ctltest::Send(list, LB_DELETESTRING, 0), most - 1);
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, "NEWS"), most - 1);
  EXPECT_EQ(SendText(list, LB_ADDSTRING, 0, "/q/b.txt"), most - 1);
  EXPECT_EQ(combo->ItemText(most - 1), "NEWS");
  EXPECT_EQ(list->ItemText(most - 1), "/q/b.txt");
}

}  // namespace
