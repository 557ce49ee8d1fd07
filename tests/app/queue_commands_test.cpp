// The queue commands on the real dialog: Get Files and Add Multiple Files,
// Clear All and Clear Entire Queue, Remove Selected Items, the outside
// programs and the advanced fields.
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"
#include "support/recording_program.h"

#include <platform/commdlg.h>
#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::ExpectBox;
using pelmora_test::ExpectNoBox;
using pelmora_test::MainDialogFixture;
using pelmora_test::RecordingPrograms;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class QueueTest : public MainDialogFixture {
 protected:
  // Each test starts with two extra folders under the working directory: Data/with blanks gives
  // queue paths that hold a blank, and elsewhere is a folder the file dialog can browse into
  // before it closes.
  void SetUp() override {
    MainDialogFixture::SetUp();
    // A fatal failure inside the base SetUp only returns from that call, so the check is needed
    // here to stop before making folders.
    if (HasFatalFailure()) return;
    fs::create_directories(WorkDir() / "Data" / "with blanks");
    fs::create_directories(WorkDir() / "elsewhere");
  }

  // Reads the items back from the list control through its window, so the tests see what the
  // control holds rather than any copy the dialog may keep.
  Lines Queue() const { return seam::ListItems(Window(), IDC_QUEUE); }
  // Puts items straight into the queue list without a file dialog, so a test can start from a
  // known queue.
  void Fill(const Lines& items) const {
    for (const std::string& item : items) Dialog().m_ListQueue.AddString(item.c_str());
  }
  // An absolute path under the working directory's Data folder, for example Data("one.txt") gives
  // "<work>/Data/one.txt".
  std::string Data(const std::string& name) const { return (WorkDir() / "Data" / name).string(); }
  // Compares the current directory with the working directory as files, not as strings, so two
  // spellings of the same folder still match.
  bool InWorkDir() const { return fs::equivalent(fs::current_path(), WorkDir()); }
};

TEST_F(QueueTest, GetFilesWithOneFileAddsItsFullPath) {
  seam::AnswerNextFileDialog({Data("one.txt")});
  seam::Click(Window(), IDC_GET_FILES);
  EXPECT_EQ(Queue(), Lines{Data("one.txt")});
  // The file dialog may change the current directory; Get Files must leave it where it was.
  EXPECT_TRUE(InWorkDir());

  // Every setting the open dialog received is checked as a value, so a change to any of them fails
  // this test.
  const auto dialogs = seam::TakeFileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].open);
  EXPECT_EQ(dialogs[0].title, "Open - Sandrel Scheduler Files to Load");
  EXPECT_EQ(dialogs[0].initialDir, "./Data");
  EXPECT_EQ(dialogs[0].filter, "TXT Files (*.txt)|*.txt|DOC Files (*.doc)|*.doc|All Files (*.*)|*.*|");
  EXPECT_EQ(dialogs[0].flags, 0x206u);
  EXPECT_EQ(dialogs[0].bufferSize, 6048u);
  EXPECT_EQ(dialogs[0].defExt, "");
  EXPECT_EQ(dialogs[0].fileName, "");
  ExpectNoBox();
}

TEST_F(QueueTest, ThreeFilesOfOneFolderInTheDialogsOrder) {
  Fill({"/already/queued.txt"});
  seam::AnswerNextFileDialog({Data("c.txt"), Data("a.txt"), Data("b.txt")});
  seam::ChooseMenuCommand(Window(), ID_ADD_MULTIPLE_FILES);
  // The new paths come after the item already queued, in the order the dialog gave them, not
  // sorted.
  EXPECT_EQ(Queue(), (Lines{"/already/queued.txt", Data("c.txt"), Data("a.txt"), Data("b.txt")}));
  EXPECT_TRUE(InWorkDir());
}

TEST_F(QueueTest, AFolderEndingInASlashGivesTwoSlashes) {
  seam::AnswerNextFileDialog({"/a.txt", "/b.txt"});
  seam::Click(Window(), IDC_GET_FILES);
  // The folder and the name are joined with a slash even when the folder already ends in one, so
  // the root folder gives "//a.txt".
  EXPECT_EQ(Queue(), (Lines{"//a.txt", "//b.txt"}));
  EXPECT_TRUE(InWorkDir());
}

TEST_F(QueueTest, AFileAlreadyQueuedIsAddedAgain) {
  for (int i = 0; i < 2; ++i) {
    seam::AnswerNextFileDialog({Data("with blanks/same file.txt")});
    seam::Click(Window(), IDC_GET_FILES);
  }
  // Nothing checks the queue for a path already in it: both picks of the same file stay.
  EXPECT_EQ(Queue(), (Lines{Data("with blanks/same file.txt"), Data("with blanks/same file.txt")}));
}

TEST_F(QueueTest, CancelAfterBrowsingChangesNothing) {
  Fill({"/q/a.txt"});
  // The dialog browses to elsewhere and is then cancelled; the queue and the current directory
  // must both be as before.
  seam::CancelNextFileDialog((WorkDir() / "elsewhere").string());
  seam::Click(Window(), IDC_GET_FILES);
  EXPECT_EQ(Queue(), Lines{"/q/a.txt"});
  EXPECT_TRUE(InWorkDir());
  EXPECT_EQ(seam::TakeFileDialogs().size(), 1u);
  ExpectNoBox();
}

TEST_F(QueueTest, OkAfterBrowsingElsewhereStillRestoresTheWorkingDirectory) {
  // The second argument is the folder the dialog was left in when OK was pressed.
  seam::AnswerNextFileDialog({(WorkDir() / "elsewhere" / "x.txt").string()},
                             (WorkDir() / "elsewhere").string());
  seam::Click(Window(), IDC_GET_FILES);
  EXPECT_EQ(Queue(), Lines{(WorkDir() / "elsewhere" / "x.txt").string()});
  EXPECT_TRUE(InWorkDir());
}

TEST_F(QueueTest, PathsLongerThan255CharactersAreSkippedWithOneMessage) {
  // A folder whose joined paths are 255 characters and more.
  std::string folder = WorkDir().string() + "/";
  // Pads the folder to exactly 240 characters with its last slash, so fits is 240 + 1 + 14 = 255,
  // tooLong1 is 240 + 1 + 15 = 256 and tooLong2 is 240 + 1 + 40 = 281.
  folder += std::string(240 - folder.size(), 'd');
  const std::string fits = folder + "/" + std::string(255 - folder.size() - 1, 'f');
  const std::string tooLong1 = folder + "/" + std::string(255 - folder.size(), 'g');
  const std::string tooLong2 = folder + "/" + std::string(40, 'h');
  ASSERT_EQ(fits.size(), 255u);
  seam::AnswerNextFileDialog({fits, tooLong1, tooLong2});
  seam::Click(Window(), IDC_GET_FILES);
  // Only the 255-character path is queued, so 255 is the longest path accepted.
  EXPECT_EQ(Queue(), Lines{fits});
  const auto boxes = seam::TakeMessageBoxes();
  // Both skipped paths are named in a single box rather than one box each.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(tooLong1), std::string::npos);
  EXPECT_NE(boxes[0].text.find(tooLong2), std::string::npos);
  EXPECT_EQ(boxes[0].text.find(fits), std::string::npos);
  EXPECT_TRUE(InWorkDir());
}

TEST_F(QueueTest, ClearAllEmptiesQueueAndLogListButNotTheLogFile) {
  // The value 0 stands for the Clear All button; the other pass uses the Clear Entire Queue menu
  // command, and both must behave the same.
  for (UINT way : {0u, static_cast<UINT>(ID_CLEAR_ENTIRE_QUEUE)}) {
    Fill({"/q/a.txt", "/q/b.txt"});
    char line[] = "a line before clearing";
    Dialog().WriteLog(line);
    const Lines fileBefore = ReadLines("20260314.log");
    if (way == 0) {
      seam::Click(Window(), IDC_CLEAR_ALL);
    } else {
      seam::ChooseMenuCommand(Window(), way);
    }
    EXPECT_TRUE(Queue().empty()) << way;
    EXPECT_TRUE(LogListItems().empty()) << way;
    // Clearing empties only the two lists on screen; the day's log file keeps every line written
    // before it.
    EXPECT_EQ(ReadLines("20260314.log"), fileBefore) << way;
    EXPECT_EQ(ReadLines("20260314.log").back(), "10:00:00 > a line before clearing");
  }
  ExpectNoBox();
}

TEST_F(QueueTest, RemoveSelectedItemsKeepsTheOthersInOrder) {
  Fill({"/q/0", "/q/1", "/q/2", "/q/3", "/q/4"});
  seam::SelectListItem(Window(), IDC_QUEUE, 1);
  // The true argument adds item 3 to the selection instead of replacing it.
  seam::SelectListItem(Window(), IDC_QUEUE, 3, true);
  ASSERT_EQ(seam::SelectedListItems(Window(), IDC_QUEUE), (std::vector<int>{1, 3}));
  seam::ChooseMenuCommand(Window(), ID_REMOVE_SELECTED_ITEMS);
  EXPECT_EQ(Queue(), (Lines{"/q/0", "/q/2", "/q/4"}));

  // Nothing selected: nothing happens, nothing is said.
  seam::ChooseMenuCommand(Window(), ID_REMOVE_SELECTED_ITEMS);
  EXPECT_EQ(Queue(), (Lines{"/q/0", "/q/2", "/q/4"}));
  ExpectNoBox();
}

TEST_F(QueueTest, OpenFileUsingWithNothingToOpen) {
  // The programs are installed so that any start would be recorded; the count check then proves
  // that none was made.
  RecordingPrograms programs;
  for (const char* name : {"notepad.exe", "wordpad.exe", "XVI32.exe"}) programs.Install(name);
  const std::size_t startedBefore = seam::SpawnedProgramCount();
  // The first pass has an empty queue, the second a queued item that is not selected; both must
  // give the same box for each command.
  for (bool emptyQueue : {true, false}) {
    if (!emptyQueue) Fill({"/q/a.txt"});  // queued but not selected
    for (UINT id : {ID_OPEN_NOTEPAD, ID_OPEN_WORDPAD, ID_OPEN_HEX_EDITOR}) {
      seam::ChooseMenuCommand(Window(), id);
      SCOPED_TRACE(id);
      ExpectBox("Nothing to open, please select a file first", "Nothing to do", MB_OK, Window());
    }
  }
  EXPECT_EQ(seam::SpawnedProgramCount(), startedBefore);
  for (const char* name : {"notepad.exe", "wordpad.exe", "XVI32.exe"})
    EXPECT_TRUE(programs.Starts(name).empty());
}

TEST_F(QueueTest, OpenFileUsingStartsTheProgramOncePerSelectedFileWithItsPathAsOneArgument) {
  RecordingPrograms programs;
  struct Way {
    UINT id;
    const char* program;
  };
  for (const Way& way : {Way{ID_OPEN_NOTEPAD, "notepad.exe"}, Way{ID_OPEN_WORDPAD, "wordpad.exe"},
                         Way{ID_OPEN_HEX_EDITOR, "XVI32.exe"}}) {
    programs.Install(way.program);
    // The queue is emptied on each pass so the selection indexes point at the same three items
    // every time; the unselected third item must not be started.
    Dialog().m_ListQueue.ResetContent();
    Fill({"/q/first.txt", Data("with blanks/second file.txt"), "/q/third.txt"});
    seam::SelectListItem(Window(), IDC_QUEUE, 0);
    seam::SelectListItem(Window(), IDC_QUEUE, 1, true);
    seam::ChooseMenuCommand(Window(), way.id);
    EXPECT_TRUE(seam::TakeMessageBoxes().empty()) << way.program;
    auto starts = programs.WaitForStarts(way.program, 2, 5s);
    // The starts may arrive in any order, so both sides are sorted before comparing.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<Lines>{{"/q/first.txt"}, {Data("with blanks/second file.txt")}}))
        << way.program;
    // Every start succeeded: no item is selected any more.
    EXPECT_TRUE(seam::SelectedListItems(Window(), IDC_QUEUE).empty());
    // Running the command again with the selection gone must now give the nothing-to-open box.
    seam::ChooseMenuCommand(Window(), way.id);
    ExpectBox("Nothing to open, please select a file first", "Nothing to do", MB_OK, Window());
  }
}

// A double quote and a backslash are legal in a file name here: whatever a
// name holds, the program gets it as exactly one argument, byte for byte, and
// nothing in it becomes an option or a second file.
TEST_F(QueueTest, OpenFileUsingHandsEveryNameOverAsOneArgumentWhateverItHolds) {
  RecordingPrograms programs;
  programs.Install("notepad.exe");
  // Names with quotes, backslashes, option-like words, a lone quote and a tab, each of which must
  // reach the program unchanged as a single argument.
  const Lines items = {
      R"(/tmp/q/a" --new-window "b.txt)", R"(/q/back\"quote.txt)",
      R"(/q/ends in a backslash\)",       R"(/q/"quoted".txt)",
      R"(/q/two\\"" quotes\\\" -x)",      R"(")",
      R"(/q/-n "" \t	tab.txt)",
  };
  Fill(items);
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    seam::SelectListItem(Window(), IDC_QUEUE, i, i > 0);
  seam::ChooseMenuCommand(Window(), ID_OPEN_NOTEPAD);
  ExpectNoBox();
  auto starts = programs.WaitForStarts("notepad.exe", items.size(), 5s);
  std::sort(starts.begin(), starts.end());
  std::vector<Lines> expected;
  for (const std::string& item : items) expected.push_back({item});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starts, expected);
}

TEST_F(QueueTest, AProgramThatIsNotFoundIsReportedOnceAndTheSelectionStays) {
  RecordingPrograms programs;  // nothing on the PATH
  Fill({"/q/a.txt", "/q/b.txt", "/q/c.txt"});
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  seam::SelectListItem(Window(), IDC_QUEUE, 2, true);
  // Each command gives exactly one box, and the selection stays as it was so the operator can try
  // another program.
  for (UINT id : {ID_OPEN_HEX_EDITOR, ID_OPEN_NOTEPAD, ID_OPEN_WORDPAD}) {
    seam::ChooseMenuCommand(Window(), id);
    SCOPED_TRACE(id);
    ExpectBox("Application not found", "Not a Nice Day", MB_OK);
    EXPECT_EQ(seam::SelectedListItems(Window(), IDC_QUEUE), (std::vector<int>{0, 2})) << id;
  }
}

// A double-click hands the current item to Notepad as one argument as well:
// a blank, a quote or a "--" in its name never splits it or makes an option.
TEST_F(QueueTest, DoubleClickHandsTheCurrentItemToNotepadAsOneArgument) {
  RecordingPrograms programs;
  programs.Install("notepad.exe");
  const Lines items = {"/q/a.txt", Data("with blanks/b.txt"), R"(/tmp/q/x --new-window y.txt)",
                       R"(/tmp/q/a" --new-window "b.txt)", R"(/q/back\"quote.txt)"};
  Fill(items);
  // The loop starts at 1, so item 0 is never double-clicked and is left out of the expected
  // starts.
  for (int i = 1; i < static_cast<int>(items.size()); ++i) seam::DoubleClickListItem(Window(), IDC_QUEUE, i);
  auto starts = programs.WaitForStarts("notepad.exe", items.size() - 1, 5s);
  std::sort(starts.begin(), starts.end());
  std::vector<Lines> expected;
  for (std::size_t i = 1; i < items.size(); ++i) expected.push_back({items[i]});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starts, expected);
  ExpectNoBox();
}

// With no program of the Windows name installed, the desktop's stand-in gets
// a queue item named like an option as a file name: after "--" for one that
// takes it, with "./" in front for one that does not.
TEST_F(QueueTest, AStandInProgramGetsAnItemNamedLikeAnOptionAsAName) {
  // Each row names a desktop program found in place of the Windows one and the exact arguments it
  // must receive for the item "--version".
  const struct {
    UINT id;
    const char* standIn;
    Lines arguments;
  } rows[] = {
      {ID_OPEN_NOTEPAD, "gedit", {"--", "--version"}},
      {ID_OPEN_NOTEPAD, "xdg-open", {"./--version"}},
      {ID_OPEN_WORDPAD, "libreoffice", {"--writer", "./--version"}},
      {ID_OPEN_HEX_EDITOR, "ghex", {"--", "--version"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.standIn);
    // A new recorder for each row, so only this row's program is on the PATH.
    RecordingPrograms programs;  // only this stand-in on the PATH
    programs.Install(row.standIn);
    Dialog().m_ListQueue.ResetContent();
    Fill({"--version"});
    seam::SelectListItem(Window(), IDC_QUEUE, 0);
    seam::ChooseMenuCommand(Window(), row.id);
    ExpectNoBox();
    EXPECT_EQ(programs.WaitForStarts(row.standIn, 1, 5s), std::vector<Lines>{row.arguments});
  }
}

TEST_F(QueueTest, DoubleClickWithoutACurrentItemStartsNothing) {
  RecordingPrograms programs;
  programs.Install("notepad.exe");
  const std::size_t startedBefore = seam::SpawnedProgramCount();
  // The double-click notice is sent directly, with no item made current first, so there is nothing
  // for the handler to open.
  SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_QUEUE, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(GetDlgItem(Window(), IDC_QUEUE)));
  EXPECT_EQ(seam::SpawnedProgramCount(), startedBefore);
  EXPECT_TRUE(programs.Starts("notepad.exe").empty());
  ExpectNoBox();
}

TEST_F(QueueTest, ToggleAdvancedControlsTwice) {
  Dialog().m_EditSubject.SetWindowText("kept subject");
  const int fields[] = {IDC_PORT, IDC_ADDRESS, IDC_SUBJECT};
  // The first round must turn the advanced fields and the menu check on, and the second round must
  // turn them off again.
  for (int round = 1; round <= 2; ++round) {
    seam::ChooseMenuCommand(Window(), ID_TOGGLE_ADVANCED_CONTROLS);
    const bool on = round == 1;
    EXPECT_EQ(Dialog().m_advancedControls, on);
    EXPECT_EQ((GetMenuState(GetMenu(Window()), ID_TOGGLE_ADVANCED_CONTROLS, MF_BYCOMMAND) & MF_CHECKED) != 0,
              on);
    for (int id : fields) EXPECT_EQ(seam::ControlEnabled(Window(), id), on) << id << " round " << round;
  }
  // Disabling the fields must not clear the text the subject field held.
  EXPECT_EQ(seam::ControlText(Window(), IDC_SUBJECT), "kept subject");
}

TEST_F(QueueTest, TheEnabledFieldsTakeTyping) {
  // One toggle enables the fields, so the typed keys reach them.
  seam::ChooseMenuCommand(Window(), ID_TOGGLE_ADVANCED_CONTROLS);
  seam::Type(Window(), IDC_PORT, "2525");
  seam::Type(Window(), IDC_SUBJECT, "typed subject");
  EXPECT_EQ(seam::ControlText(Window(), IDC_PORT), "2525");
  EXPECT_EQ(seam::ControlText(Window(), IDC_SUBJECT), "typed subject");
}

}  // namespace
