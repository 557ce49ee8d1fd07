// The rows of list and combo boxes: what a row costs beside its text, rows
// of any bytes and any length, the selection through the blocks' splits and
// joins, and the byte-level letter-case rules against Qt's own.
#include "ctl_test_host.h"

#include "platform/src/ctl_items.h"
#include "platform/src/ctl_text.h"
#include "platform/src/ctl_widgets.h"
#include "support/heap_in_use.h"
#include "support/row_name.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ctltest::Host;
using ctltest::Send;
using ctltest::SendText;

// The most a row may cost beyond its text.
constexpr std::size_t kMostBytesBesideText = 64;

// A number that visits the places of a list in no order.
unsigned Scattered(unsigned i) { return (i * 2654435761u) ^ (i >> 5); }

// `length` bytes, none of them NUL, different for each i: the number first,
// then bytes of every kind (invalid UTF-8 among them).
std::string RowOfLength(unsigned i, std::size_t length) {
  std::string text = std::to_string(Scattered(i));
  for (std::size_t k = 0; text.size() < length; ++k) text += static_cast<char>(1 + (i + 37 * k) % 255);
  text.resize(length);
  return text;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Windows list order as Qt gives it for the texts the bytes show.
bool ShownBefore(const std::string& a, const std::string& b) {
  return QString::compare(ctl::ToQ(a), ctl::ToQ(b), Qt::CaseInsensitive) < 0;
}

class RowsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }
  ctl::ListBoxWindow* List(int id, DWORD style, QRect at = QRect(10, 10, 400, 200)) {
    return host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, id, style | WS_BORDER, "", at);
  }
  ctl::ComboBoxWindow* Combo(int id, DWORD style, QRect at = QRect(450, 10, 300, 200)) {
    return host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, id, style, "", at);
  }
  Host host;
};

// ------------------------------------------------------------ what a row costs

enum class Box { List, SortedList, Combo, SortedUpperCombo };
enum class Order { AtTheEnd, AtTheFront, Anywhere };

struct CostCase {
  const char* name;
  Box box;
  Order order;
  std::size_t length;
  int rows;
};

class RowCostTest : public RowsTest, public testing::WithParamInterface<CostCase> {};

// Adding rows of known length grows the heap by their bytes and at most a
// small fixed amount for each, however they are put in.
TEST_P(RowCostTest, ARowCostsItsBytesAndAtMost64More) {
  const CostCase& c = GetParam();
  const bool list = c.box == Box::List || c.box == Box::SortedList;
  DWORD style = WS_VSCROLL | WS_BORDER;
  if (list) style |= LBS_EXTENDEDSEL | LBS_NOTIFY | (c.box == Box::SortedList ? LBS_SORT : 0);
  if (!list) style |= CBS_DROPDOWN | (c.box == Box::SortedUpperCombo ? CBS_SORT | CBS_UPPERCASE : 0);
  HWND box = host.Make(list ? ControlClass::ListBox : ControlClass::ComboBox, 1000, style, "",
                       QRect(10, 10, 400, 200));
  ASSERT_NE(box, nullptr);
  const UINT add = list ? LB_ADDSTRING : CB_ADDSTRING;
  const UINT insert = list ? LB_INSERTSTRING : CB_INSERTSTRING;

  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(c.rows));
  for (int i = 0; i < c.rows; ++i) texts.push_back(RowOfLength(static_cast<unsigned>(i), c.length));

  const std::size_t before = pelmora_test::HeapBytesInUse();
  for (int i = 0; i < c.rows; ++i) {
    const char* text = texts[static_cast<std::size_t>(i)].c_str();
    LRESULT placed = 0;
    switch (c.order) {
      case Order::AtTheEnd:
        placed = SendText(box, add, 0, text);
        break;
      case Order::AtTheFront:
        placed = SendText(box, insert, 0, text);
        break;
      case Order::Anywhere:
        placed =
            SendText(box, insert, Scattered(static_cast<unsigned>(i)) % static_cast<unsigned>(i + 1), text);
        break;
    }
    ASSERT_GE(placed, 0) << "row " << i;
  }
  const std::size_t after = pelmora_test::HeapBytesInUse();

  ASSERT_EQ(Send(box, list ? LB_GETCOUNT : CB_GETCOUNT), c.rows);
  const std::size_t text = c.length * static_cast<std::size_t>(c.rows);
  ASSERT_GE(after, before + text);
  const double beside = static_cast<double>(after - before - text) / c.rows;
  EXPECT_LE(beside, static_cast<double>(kMostBytesBesideText))
      << c.rows << " rows of " << c.length << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowCostTest,
    testing::Values(CostCase{"EmptyRowsAtTheEndOfAList", Box::List, Order::AtTheEnd, 0, 20000},
                    CostCase{"OneByteRowsAtTheEndOfAList", Box::List, Order::AtTheEnd, 1, 20000},
                    CostCase{"QueuePathsAtTheEndOfAList", Box::List, Order::AtTheEnd, 42, 20000},
                    CostCase{"QueuePathsAtTheFrontOfAList", Box::List, Order::AtTheFront, 42, 20000},
                    CostCase{"QueuePathsAnywhereInAList", Box::List, Order::Anywhere, 42, 20000},
                    CostCase{"LongestValuesInASortedList", Box::SortedList, Order::AtTheEnd, 255, 20000},
                    CostCase{"LongRowsInAList", Box::List, Order::Anywhere, 4000, 2000},
                    CostCase{"ServerNamesAtTheEndOfACombo", Box::Combo, Order::AtTheEnd, 12, 20000},
                    CostCase{"ServerNamesAnywhereInACombo", Box::Combo, Order::Anywhere, 12, 20000},
                    CostCase{"RecipientsInASortedUpperCaseCombo", Box::SortedUpperCombo, Order::AtTheEnd, 15,
                             20000}),
    RowName());

// ------------------------------------------------------------ rows of any bytes

// An empty row is a row like any other: it reads back empty, is selected
// and goes like the others, and a sorted list puts it first.
TEST_F(RowsTest, AnEmptyRowIsARow) {
  auto* list = List(1000, LBS_EXTENDEDSEL);
  auto* sorted = List(1001, LBS_SORT, QRect(10, 250, 400, 200));
  auto* combo = Combo(1002, CBS_DROPDOWNLIST | CBS_SORT);
  for (const char* text : {"b", "", "a", ""}) {
    ASSERT_GE(SendText(list, LB_ADDSTRING, 0, text), 0);
    ASSERT_GE(SendText(sorted, LB_ADDSTRING, 0, text), 0);
    ASSERT_GE(SendText(combo, CB_ADDSTRING, 0, text), 0);
  }
  EXPECT_EQ(Send(list, LB_GETTEXTLEN, 1), 0);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Send(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(Send(list, LB_SETSEL, TRUE, 1), LB_OKAY);
  EXPECT_EQ(Send(list, LB_SETSEL, TRUE, 3), LB_OKAY);
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Send(list, LB_DELETESTRING, 1), 3);
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(list->ItemText(0), "b");
  EXPECT_EQ(list->ItemText(1), "a");
  EXPECT_EQ(list->ItemText(2), "");

  EXPECT_EQ(sorted->ItemText(0), "");
  EXPECT_EQ(sorted->ItemText(1), "");
  EXPECT_EQ(sorted->ItemText(2), "a");
  EXPECT_EQ(sorted->ItemText(3), "b");
  EXPECT_EQ(combo->ItemText(0), "");
  EXPECT_EQ(combo->ItemText(1), "");
  EXPECT_EQ(combo->ItemText(2), "a");
  EXPECT_EQ(Send(combo, CB_GETLBTEXTLEN, 1), 0);
  EXPECT_EQ(SendText(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "A"), 2);
}

struct LengthCase {
  const char* name;
  std::size_t length;
};

class LongRowTest : public RowsTest, public testing::WithParamInterface<LengthCase> {};

// A row holds any number of bytes: it reads back whole, counts its bytes
// and takes its sorted place among short rows.
TEST_P(LongRowTest, ALongRowReadsBackWhole) {
  auto* list = List(1000, LBS_SORT);
  auto* combo = Combo(1001, CBS_DROPDOWN | CBS_SORT);
  // The number puts it between "1" and "2"; then every byte but NUL, over and over.
  const std::string row = RowOfLength(1000, GetParam().length);
  ASSERT_EQ(row.size(), GetParam().length);
  for (const char* text : {"2", "1"}) {
    SendText(list, LB_ADDSTRING, 0, text);
    SendText(combo, CB_ADDSTRING, 0, text);
  }
  EXPECT_EQ(SendText(list, LB_ADDSTRING, 0, row.c_str()), 1);
  EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, row.c_str()), 1);
  EXPECT_EQ(Send(list, LB_GETTEXTLEN, 1), static_cast<LRESULT>(row.size()));
  EXPECT_EQ(Send(combo, CB_GETLBTEXTLEN, 1), static_cast<LRESULT>(row.size()));
  std::string back(row.size() + 1, '\0');
  EXPECT_EQ(Send(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(back.data())),
            static_cast<LRESULT>(row.size()));
  EXPECT_TRUE(back.substr(0, row.size()) == row);
  EXPECT_EQ(back[row.size()], '\0');
  EXPECT_TRUE(combo->ItemText(1) == row);
  EXPECT_EQ(SendText(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), row.c_str()), 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongRowTest,
                         testing::Values(LengthCase{"LongestValue", 255},
                                         LengthCase{"LongestComposerLine", 9999},
                                         LengthCase{"SixtyFourKiB", 65536}, LengthCase{"OneMiB", 1 << 20}),
                         RowName());

// Rows of arbitrary bytes (invalid UTF-8, bytes beyond ASCII that fold to
// ASCII letters, every byte but NUL) come back unchanged and sorted lists
// order them as Qt orders the texts they show.
TEST_F(RowsTest, RowsOfArbitraryBytesComeBackInWindowsListOrder) {
  auto* list = List(1000, LBS_SORT);
  auto* combo = Combo(1001, CBS_DROPDOWN | CBS_SORT);
  auto* upper = Combo(1002, CBS_DROPDOWN | CBS_UPPERCASE, QRect(450, 250, 300, 200));
  std::vector<std::string> rows = {
      "k",        "K",        "\xe2\x84\xaa", "s",    "\xc5\xbf", "_",      "[",  "a", "A",
      "\xc3\xa9", "\xc3\x89", "\xff",         "\x80", "ab\xff",   "AB\xfe", "ab", "",  "\xc3"};
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  rows.push_back(every);
  unsigned state = 12345;
  for (int i = 0; i < 400; ++i) {
    std::string text;
    const std::size_t length = 1 + i % 9;
    for (std::size_t k = 0; k < length; ++k) {
      state = state * 1103515245u + 12345u;
      // Mostly letters of both cases, with now and then a byte beyond ASCII.
      const unsigned r = (state >> 16) % 64;
      text += r < 26   ? static_cast<char>('a' + r)
              : r < 52 ? static_cast<char>('A' + r - 26)
                       : static_cast<char>(0x80 + (state >> 8) % 128);
    }
    rows.push_back(text);
  }
  for (const std::string& text : rows) {
    ASSERT_GE(SendText(list, LB_ADDSTRING, 0, text.c_str()), 0);
    ASSERT_GE(SendText(combo, CB_ADDSTRING, 0, text.c_str()), 0);
    ASSERT_GE(SendText(upper, CB_ADDSTRING, 0, text.c_str()), 0);
  }
  std::vector<std::string> expected = rows;
  std::stable_sort(expected.begin(), expected.end(), ShownBefore);
  ASSERT_EQ(list->Count(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(list->ItemText(static_cast<int>(i)) == expected[i]) << "row " << i;
    EXPECT_TRUE(combo->ItemText(static_cast<int>(i)) == expected[i]) << "row " << i;
    // An upper-case list upper-cases each character it shows, and only that.
    EXPECT_TRUE(upper->ItemText(static_cast<int>(i)) ==
                ctl::FromQ(ctl::ApplyCase(ctl::ToQ(rows[i]), ctl::CaseRule::Upper)))
        << "row " << i;
  }
}

// ------------------------------------------------------------ selection through splits and joins

// An extended-selection list keeps each row's selection while rows come and
// go anywhere, in numbers that split blocks and join them again.
TEST_F(RowsTest, SelectionStaysWithItsRowsThroughSplitsAndJoins) {
  auto* list = List(1000, LBS_EXTENDEDSEL);
  struct Row {
    std::string text;
    bool selected;
  };
  std::vector<Row> expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "/q/" + std::to_string(i) + ".txt";
    ASSERT_EQ(SendText(list, LB_ADDSTRING, 0, text.c_str()), i);
    expected.push_back({text, false});
  }
  for (int i = 0; i < 3000; i += 3) {
    ASSERT_EQ(Send(list, LB_SETSEL, TRUE, i), LB_OKAY);
    expected[static_cast<std::size_t>(i)].selected = true;
  }
  const auto check = [&](const char* when) {
    ASSERT_EQ(list->Count(), static_cast<int>(expected.size())) << when;
    std::vector<int> selected;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(list->ItemText(static_cast<int>(i)), expected[i].text) << when << ", row " << i;
      ASSERT_EQ(Send(list, LB_GETSEL, i), expected[i].selected ? 1 : 0) << when << ", row " << i;
      if (expected[i].selected) selected.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(list->SelectedRows(), selected) << when;
    EXPECT_EQ(Send(list, LB_GETSELCOUNT), static_cast<LRESULT>(selected.size())) << when;
  };

  // New rows, unselected, anywhere: full blocks split.
  for (int i = 0; i < 4000; ++i) {
    const std::size_t at = Scattered(static_cast<unsigned>(i)) % (expected.size() + 1);
    const std::string text = "/new/" + std::to_string(i) + ".txt";
    ASSERT_EQ(SendText(list, LB_INSERTSTRING, at, text.c_str()), static_cast<LRESULT>(at));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), Row{text, false});
  }
  check("after the insertions");

  // Most rows go, from everywhere: thinned blocks join.
  while (expected.size() > 50) {
    const std::size_t at = Scattered(static_cast<unsigned>(expected.size())) % expected.size();
    ASSERT_EQ(Send(list, LB_DELETESTRING, at), static_cast<LRESULT>(expected.size() - 1));
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  check("after the removals");

  // And the list grows again from what is left.
  for (int i = 0; i < 2000; ++i) {
    const std::size_t at = Scattered(static_cast<unsigned>(i) + 99u) % (expected.size() + 1);
    const std::string text = "/again/" + std::to_string(i) + ".txt";
    ASSERT_EQ(SendText(list, LB_INSERTSTRING, at, text.c_str()), static_cast<LRESULT>(at));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), Row{text, i % 2 == 0});
    if (i % 2 == 0) {
      ASSERT_EQ(Send(list, LB_SETSEL, TRUE, at), LB_OKAY);
    }
  }
  check("after growing again");
}

// The scroll bar follows the rows once the event loop has had its round,
// and the top row is right at once, also when rows went from below it.
TEST_F(RowsTest, TheScrollRangeFollowsTheRows) {
  auto* list = List(1000, LBS_NOTIFY | WS_VSCROLL);
  auto* view = static_cast<ctl::ListWidget*>(list->Widget());
  for (int i = 0; i < 500; ++i) ASSERT_EQ(SendText(list, LB_ADDSTRING, 0, std::to_string(i).c_str()), i);
  seam::ProcessPending();
  const int visible = view->verticalScrollBar()->pageStep();
  ASSERT_GT(visible, 0);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 500 - visible);

  ASSERT_EQ(Send(list, LB_SETCURSEL, 499), 499);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 500 - visible);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(Send(list, LB_DELETESTRING, 0), 499 - i);
  // Without a round of the event loop: the top row is one that exists.
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 100 - visible);
  EXPECT_EQ(view->RowAt(view->RowRect(99).center()), 99);
  seam::ProcessPending();
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 100 - visible);
}

// The block store itself after most items are gone: joined and trimmed
// blocks hold what a vector holds.
TEST(RowBlocksTest, HoldsWhatAVectorHoldsWhenMostItemsGo) {
  ctl::BlockList<ctl::RowText> blocks;
  std::vector<std::string> expected;
  for (int i = 0; i < 6000; ++i) {
    const std::size_t at = Scattered(static_cast<unsigned>(i)) % (expected.size() + 1);
    const std::string text = i % 5 == 0 ? std::string() : std::to_string(i);
    blocks.Prepare(at);
    blocks.Insert(at, ctl::RowText(text));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), text);
  }
  while (expected.size() > 10) {
    const std::size_t at = Scattered(static_cast<unsigned>(expected.size()) + 3u) % expected.size();
    blocks.Erase(at);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(blocks[i].View(), expected[i]) << "item " << i;
  while (blocks.size() > 0) blocks.Erase(0);
  blocks.Prepare(0);
  blocks.Insert(0, ctl::RowText("last"));
  EXPECT_EQ(blocks[0].View(), "last");
}

// A row's mark is apart from its text: setting it changes no byte, and it
// moves with the row.
TEST(RowBlocksTest, AMarkLeavesTheTextAlone) {
  ctl::RowText row("\xff text");
  ctl::RowText empty;
  EXPECT_FALSE(row.Marked());
  row.SetMarked(true);
  empty.SetMarked(true);
  EXPECT_TRUE(row.Marked());
  EXPECT_EQ(row.View(), "\xff text");
  EXPECT_TRUE(empty.Marked());
  EXPECT_EQ(empty.View(), "");
  ctl::RowText moved(std::move(row));
  EXPECT_TRUE(moved.Marked());
  EXPECT_EQ(moved.View(), "\xff text");
  moved.SetMarked(false);
  EXPECT_FALSE(moved.Marked());
  EXPECT_EQ(moved.View(), "\xff text");
}

// ------------------------------------------------------------ letter case on bytes

struct PairCase {
  const char* name;
  const char* a;
  const char* b;
};

class NoCaseBytesTest : public testing::TestWithParam<PairCase> {};

// The byte forms give what Qt gives for the texts the bytes show.
TEST_P(NoCaseBytesTest, BytesCompareAsTheirTextsDo) {
  const std::string a = GetParam().a;
  const std::string b = GetParam().b;
  const QString qa = ctl::ToQ(a);
  const QString qb = ctl::ToQ(b);
  EXPECT_EQ(Sign(ctl::CompareNoCase(a, b)), Sign(QString::compare(qa, qb, Qt::CaseInsensitive)));
  EXPECT_EQ(Sign(ctl::CompareNoCase(b, a)), Sign(QString::compare(qb, qa, Qt::CaseInsensitive)));
  EXPECT_EQ(ctl::StartsWithNoCase(a, b), qa.startsWith(qb, Qt::CaseInsensitive));
  EXPECT_EQ(ctl::StartsWithNoCase(b, a), qb.startsWith(qa, Qt::CaseInsensitive));
  for (const ctl::CaseRule rule : {ctl::CaseRule::Keep, ctl::CaseRule::Upper, ctl::CaseRule::Lower}) {
    EXPECT_EQ(ctl::ApplyCase(a, rule), ctl::FromQ(ctl::ApplyCase(qa, rule)));
    EXPECT_EQ(ctl::ApplyCase(b, rule), ctl::FromQ(ctl::ApplyCase(qb, rule)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NoCaseBytesTest,
    testing::Values(PairCase{"SameLettersOtherCase", "W1AW Rtty", "w1aw RTTY"},
                    PairCase{"UnderscoreAgainstLetters", "_x", "Ax"},
                    PairCase{"BracketAgainstLetters", "[", "a"}, PairCase{"BacktickAgainstLetters", "`", "Z"},
                    PairCase{"Prefix", "abc", "ABCD"}, PairCase{"BothEmpty", "", ""},
                    PairCase{"OneEmpty", "", "a"}, PairCase{"DifferBeforeAccent", "abc\xc3\xa9", "ABD"},
                    PairCase{"AccentsOtherCase", "caf\xc3\xa9", "CAF\xc3\x89"},
                    PairCase{"KelvinSignAgainstK", "\xe2\x84\xaa", "k"},
                    PairCase{"LongSAgainstS", "\xc5\xbf", "S"},
                    PairCase{"AsciiAgainstInvalidByte", "a", "\xff"},
                    PairCase{"InvalidBytesAfterLetters", "ab\xff", "AB\xfe"},
                    PairCase{"CutCharacter", "x\xe2\x82", "X\xe2\x82\xac"},
                    PairCase{"AccentAgainstItsPrefix", "\xc3\xa9t\xc3\xa9", "\xc3\x89"},
                    PairCase{"OutsideTheBasicPlane", "\xf0\x9f\x93\xbb a", "\xf0\x9f\x93\xbb A"}),
    RowName());

}  // namespace
