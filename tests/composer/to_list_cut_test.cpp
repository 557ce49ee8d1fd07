// A TO list the composer cannot hold whole: the items read so far stay, one
// log line says where the list was cut, and the composer opens all the same.
#include "composer_fixture.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ToListCutTest : public composer_test::ComposerFixture {};

TEST_F(ToListCutTest, KeepsTheItemsReadSoFarAndLogsWhereTheListWasCut) {
  WriteLines("Vantrel.INI", {"K1ABC", "W1AW", "BULLETIN", "NEWS", "ALL HAMS", "QST", "XYL'S", "DX"});
  ClearLog();
  // The TO list's items are the composer's first guarded growths.
  seam::FailGrowthAfter(3);
  PelmoraEditor& editor = OpenComposer();

  EXPECT_TRUE(editor.IsWindowVisible());
  EXPECT_EQ(seam::ListItems(editor.m_hWnd, IDC_COMPOSE_TO), (Lines{"ALL HAMS", "NEWS", "QST"}));
  EXPECT_EQ(seam::ControlText(editor.m_hWnd, IDC_COMPOSE_FROM), "K1ABC");
  EXPECT_EQ(seam::ControlText(editor.m_hWnd, IDC_COMPOSE_TO), "W1AW");
  EXPECT_EQ(seam::ControlText(editor.m_hWnd, IDC_COMPOSE_SUBJECT), "BULLETIN");
  EXPECT_EQ(LogTexts(), Lines{"TO list of \"Vantrel.INI\" cut at item 4"});

  // Without a failure the whole list comes, and nothing is logged.
  ClearLog();
  PelmoraEditor& next = OpenComposer();
  EXPECT_EQ(seam::ListItems(next.m_hWnd, IDC_COMPOSE_TO), (Lines{"ALL HAMS", "DX", "NEWS", "QST", "XYL'S"}));
  EXPECT_TRUE(LogTexts().empty());
}

}  // namespace
