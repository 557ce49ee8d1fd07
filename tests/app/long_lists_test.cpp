// Lists the program cannot hold whole: a server list or a queue cut where
// memory for a record or an item runs out. The records and items read so
// far stay, one log line says where the list was cut, and the start goes on.
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"
#include "support/row_name.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::DialogAtSetUp;
using pelmora_test::MainDialogFixture;

constexpr char kStarted[] = "********** Application Started **********";

Lines Numbered(const std::string& prefix, int count, const std::string& suffix) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i) + suffix);
  return lines;
}

struct CutCase {
  const char* name;
  int cutAt;  // the first record or item left out
};

class ServerListCutTest : public MainDialogFixture, public testing::WithParamInterface<CutCase> {
 protected:
  ServerListCutTest() : MainDialogFixture(DialogAtSetUp::No) {}
};

TEST_P(ServerListCutTest, KeepsTheRecordsReadSoFarAndLogsWhereTheListWasCut) {
  const int cutAt = GetParam().cutAt;
  WriteLines("servers.ini", Numbered("Server", 8, ";host.test;25;box;"));
  WriteLines("servers_additional.ini", {"Extra;extra.test;587;extra;"});
  // Every line of servers.ini is a record, and its record's growth is the
  // first guarded growth of the start.
  seam::FailGrowthAfter(cutAt - 1);
  CPelmoraDlg& dlg = CreateMainDialog();

  Lines kept = Numbered("Server", cutAt - 1, "");
  kept.push_back("Extra");  // the other list is still read
  EXPECT_EQ(seam::ListItems(Window(), IDC_SERVER), kept);
  ASSERT_EQ(dlg.m_servers.size(), kept.size());
  EXPECT_STREQ(dlg.m_servers.back().address.data(), "extra.test");
  const Lines log = LogTexts();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Server list \"servers.ini\" cut at record " + std::to_string(cutAt));
  EXPECT_EQ(log.back(), kStarted);
}

INSTANTIATE_TEST_SUITE_P(Records, ServerListCutTest,
                         testing::Values(CutCase{"First", 1}, CutCase{"Fifth", 5}, CutCase{"Last", 8}),
                         RowName());

class QueueCutTest : public MainDialogFixture, public testing::WithParamInterface<CutCase> {
 protected:
  QueueCutTest() : MainDialogFixture(DialogAtSetUp::No) {}
};

TEST_P(QueueCutTest, KeepsTheItemsReadSoFarAndLogsWhereTheQueueWasCut) {
  const int cutAt = GetParam().cutAt;
  Lines settings = {"Server", "host.test", "Subject", "W1AW", "25"};
  const Lines queue = Numbered("/mail/msg", 6, ".txt");
  settings.insert(settings.end(), queue.begin(), queue.end());
  WriteLines("Pelmora.INI", settings);
  // Before the queue the start logs two lines, each a guarded growth of the
  // log list: the missing servers.ini and the server selection.
  constexpr int kLogLinesBeforeQueue = 2;
  seam::FailGrowthAfter(kLogLinesBeforeQueue + cutAt - 1);
  CreateMainDialog();

  EXPECT_EQ(seam::ListItems(Window(), IDC_QUEUE), Lines(queue.begin(), queue.begin() + cutAt - 1));
  EXPECT_EQ(seam::ControlText(Window(), IDC_MAIL_FROM), "W1AW");
  const Lines log = LogTexts();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Queue of \"Pelmora.INI\" cut at item " + std::to_string(cutAt));
  EXPECT_EQ(log.back(), kStarted);
}

INSTANTIATE_TEST_SUITE_P(Items, QueueCutTest,
                         testing::Values(CutCase{"First", 1}, CutCase{"Fourth", 4}, CutCase{"Last", 6}),
                         RowName());

}  // namespace
