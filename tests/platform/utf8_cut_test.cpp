// The layer's UTF-8 cut, against the same table as the program's text rules.
#include "platform/src/utf8_cut.h"

#include "support/row_name.h"
#include "support/utf8_cut_cases.h"

#include <gtest/gtest.h>

namespace {

class LayerUtf8CutTest : public testing::TestWithParam<Utf8CutCase> {};

TEST_P(LayerUtf8CutTest, KeepsTheTextWholeUpToTheLimit) {
  const Utf8CutCase& c = GetParam();
  EXPECT_EQ(utf8::CutLength(c.text, c.limit), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cuts, LayerUtf8CutTest, testing::ValuesIn(Utf8CutCases()), RowName());

}  // namespace
