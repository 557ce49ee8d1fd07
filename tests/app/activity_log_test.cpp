// The activity log on the real dialog: the day's file and the list, the cut
// at the first line end, long texts, the day change, a folder in which no
// file can be made, and opening the log in Notepad.
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"
#include "support/recording_program.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::DialogAtSetUp;
using pelmora_test::MainDialogFixture;
using pelmora_test::RecordingPrograms;
using namespace std::chrono_literals;

constexpr char kCannotOpen[] = "Cannot open LOG file,check for LOG directory.";

class ActivityLogTest : public MainDialogFixture {
 protected:
  void Log(std::string text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Dialog().WriteLog(buffer.data());
    m_kept = buffer.data();
  }
  // What the caller's buffer held after the last Log.
  const std::string& Kept() const { return m_kept; }

  int Selected() const {
    return static_cast<int>(SendDlgItemMessageA(Window(), IDC_LOG, LB_GETCURSEL, 0, 0));
  }

 private:
  std::string m_kept;
};

TEST_F(ActivityLogTest, OneLineInTheFileWithCrLfAndOneItemSelected) {
  SetLocalClock(2026, 3, 14, 9, 5, 7);
  ClearLog();
  const std::string before = ReadFile("20260314.log");
  Log("220 ready\r\n");
  EXPECT_EQ(Kept(), "220 ready");
  EXPECT_EQ(ReadFile("20260314.log"), before + "09:05:07 > 220 ready\r\n");
  EXPECT_EQ(LogListItems(), Lines{"09:05:07 > 220 ready"});
  EXPECT_EQ(Selected(), 0);
}

TEST_F(ActivityLogTest, TheTextIsCutAtItsFirstLfThenAtItsFirstCr) {
  struct Case {
    const char* text;
    const char* logged;
  };
  for (const Case& c :
       {Case{"a\rb\nc", "a"}, Case{"a\nb\rc", "a"}, Case{"\r\nrest", ""}, Case{"one\ntwo\n", "one"}}) {
    ClearLog();
    Log(c.text);
    EXPECT_EQ(Kept(), c.logged);
    EXPECT_EQ(LogListItems(), Lines{"10:00:00 > " + std::string(c.logged)});
    EXPECT_EQ(ReadLines("20260314.log").back(), "10:00:00 > " + std::string(c.logged));
  }
}

TEST_F(ActivityLogTest, AnEmptyTextIsNotedInTheListOnly) {
  const std::string before = ReadFile("20260314.log");
  const int selected = Selected();
  const std::size_t items = LogListItems().size();
  Log("");
  EXPECT_EQ(LogListItems().size(), items + 1);
  EXPECT_EQ(LogListItems().back(), "Null Received");
  EXPECT_EQ(Selected(), selected);
  EXPECT_EQ(ReadFile("20260314.log"), before);
}

TEST_F(ActivityLogTest, ALongTextIsCutToTheLinesRoom) {
  ClearLog();
  const std::string longText(600, 'x');
  Log(longText);
  EXPECT_EQ(Kept(), longText);  // only line ends change the caller's text
  EXPECT_EQ(LogListItems(), Lines{"10:00:00 > " + std::string(243, 'x')});
  EXPECT_EQ(ReadLines("20260314.log").back(), "10:00:00 > " + std::string(243, 'x'));
  // A long server field in the server-selection line goes the same way.
  ClearLog();
  SendDlgItemMessageA(Window(), IDC_SERVER, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Dialog().m_ComboServer.SetWindowText(std::string(255, 'm').c_str());
  MainDialogTestAccess::OnCbnSelchangeServer(Dialog());
  ASSERT_EQ(LogTexts().size(), 1u);
  EXPECT_EQ(LogTexts()[0], "Mail server set to \"" + std::string(223, 'm'));
}

TEST_F(ActivityLogTest, ThePumpAfterALineRunsPendingHandlersAndTheirLinesComeAfter) {
  ClearLog();
  // A server choice waiting in the queue is handled by the pump of the next line.
  PostMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_SERVER, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(Window(), IDC_SERVER)));
  Log("outer");
  EXPECT_EQ(LogTexts(), (Lines{"outer", "Mail server set to \"@\", Port = \"\""}));
}

TEST_F(ActivityLogTest, TheDayChangesAtMidnight) {
  RecordingPrograms programs;
  programs.Install("notepad.exe");
  SetLocalClock(2026, 3, 14, 23, 59, 59);
  Log("last of the day");
  AdvanceClock(1);
  EXPECT_EQ(ReadLines("20260314.log").back(), "23:59:59 > last of the day");
  EXPECT_FALSE(FileExists("20260315.log"));

  // Before the first line of the new day the double-click opens the old file.
  seam::DoubleClickListItem(Window(), IDC_LOG, 0);
  auto starts = programs.WaitForStarts("notepad.exe", 1, 5s);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], Lines{"20260314.log"});

  Log("first of the next");
  EXPECT_EQ(ReadLines("20260315.log"), Lines{"00:00:00 > first of the next"});
  EXPECT_STREQ(Dialog().m_logFileName.data(), "20260315.log");
  seam::DoubleClickListItem(Window(), IDC_LOG, 0);
  starts = programs.WaitForStarts("notepad.exe", 2, 5s);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_TRUE(starts[0] == Lines{"20260315.log"} || starts[1] == Lines{"20260315.log"});
}

TEST_F(ActivityLogTest, ANotepadThatCannotStartGoesUnnoticed) {
  RecordingPrograms programs;  // an empty PATH: no notepad
  seam::DoubleClickListItem(Window(), IDC_LOG, 0);
  pelmora_test::ExpectNoBox();
  EXPECT_EQ(LogTexts().back(), "********** Application Started **********");
}

class UnwritableLogTest : public MainDialogFixture {
 protected:
  UnwritableLogTest() : MainDialogFixture(DialogAtSetUp::No) {}
  // A working directory that no longer exists: no file can be made in it,
  // whoever runs the test.
  void PrepareWorkingDirectory() override { std::filesystem::remove(WorkDir()); }
};

TEST_F(UnwritableLogTest, EveryLineGivesTheOpenFailureAndNothingElse) {
  CPelmoraDlg& dlg = CreateMainDialog();
  EXPECT_EQ(LogListItems(), (Lines{kCannotOpen, kCannotOpen, kCannotOpen}));
  EXPECT_EQ(SendDlgItemMessageA(Window(), IDC_LOG, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_STREQ(dlg.m_logFileName.data(), "20260314.log");

  char text[] = "250 ok\r\nmore";
  dlg.WriteLog(text);
  EXPECT_STREQ(text, "250 ok");
  EXPECT_EQ(LogListItems().size(), 4u);
  EXPECT_EQ(LogListItems().back(), kCannotOpen);
}

}  // namespace
