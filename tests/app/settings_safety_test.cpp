// The settings file against a hostile disk and odd bytes: a special file in
// its place, a save that cannot be completed, and names that are not valid
// UTF-8 travelling from a server list through the controls and back.
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;
using pelmora_test::DialogAtSetUp;
using pelmora_test::MainDialogFixture;

constexpr char kStarted[] = "********** Application Started **********";

class SettingsSafetyTest : public MainDialogFixture {
 protected:
  SettingsSafetyTest() : MainDialogFixture(DialogAtSetUp::No) {}

  Lines FolderEntries() const {
    Lines names;
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Closes the running dialog with Yes to the question, so it saves.
  static void CloseSaving(CPelmoraDlg& dlg) {
    seam::AnswerNextMessageBox(IDYES);
    seam::PressCloseBox(dlg.m_hWnd);
  }
};

// A FIFO (and a link to a device) named Pelmora.INI is no settings file:
// the start goes on as without one, at once, and leaves it in place.
TEST_F(SettingsSafetyTest, ASpecialFileAsTheSettingsFileCountsAsMissing) {
  for (const bool fifo : {true, false}) {
    std::filesystem::remove(WorkDir() / "Pelmora.INI");
    if (fifo) {
      ASSERT_EQ(::mkfifo((WorkDir() / "Pelmora.INI").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", WorkDir() / "Pelmora.INI");
    }
    CreateMainDialog();
    EXPECT_EQ(seam::ControlText(Window(), IDC_MAIL_FROM), "NoBody");
    EXPECT_TRUE(seam::ListItems(Window(), IDC_QUEUE).empty());
    EXPECT_EQ(LogTexts().back(), kStarted);
    DestroyMainDialog();
    EXPECT_EQ(std::filesystem::is_fifo(WorkDir() / "Pelmora.INI"), fifo);
  }
}

// A disk that fills up during the save at close: the old file stays byte
// for byte, nothing of the new one is left, and the dialog still ends.
TEST_F(SettingsSafetyTest, ASaveThatCannotBeCompletedLeavesTheOldFile) {
  Lines old = {"Saved server", "saved.address", "Saved subject", "W1AW", "25"};
  for (int i = 0; i < 880; ++i) old.push_back("/mail/queued/file" + std::to_string(i) + ".txt");
  WriteLines("Pelmora.INI", old);
  const std::string before = ReadFile("Pelmora.INI");
  for (const std::int64_t room : {0, 100, 20000}) {
    const INT_PTR result = RunMainDialogModal([&](CPelmoraDlg& dlg) {
      dlg.m_ListQueue.AddString("/mail/new.txt");
      seam::FailFileWritesAfter(room);
      CloseSaving(dlg);
    });
    seam::FailFileWritesAfter(-1);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ReadFile("Pelmora.INI"), before) << room;
    EXPECT_EQ(FolderEntries(), (Lines{TodaysLogFileName(), "Pelmora.INI"})) << room;
    seam::TakeMessageBoxes();
  }
  // With room on the disk the same close saves, the new item last.
  RunMainDialogModal([](CPelmoraDlg& dlg) {
    dlg.m_ListQueue.AddString("/mail/new.txt");
    CloseSaving(dlg);
  });
  Lines saved = old;
  saved.push_back("/mail/new.txt");
  EXPECT_EQ(ReadLines("Pelmora.INI"), saved);
}

// Pelmora.INI kept in another folder through a link: two closes in turn
// write the file the link names, and the link stays; a link that names no
// file yet gets that file from the first close, as "w" would make it.
TEST_F(SettingsSafetyTest, ALinkedSettingsFileStaysALinkAndTakesEachSave) {
  const std::filesystem::path link = WorkDir() / "Pelmora.INI";
  const std::filesystem::path kept = WorkDir() / "keep";
  for (const bool existing : {true, false}) {
    std::filesystem::remove_all(kept);
    std::filesystem::remove(link);
    std::filesystem::create_directory(kept);
    if (existing)
      WriteLines("keep/Pelmora.INI", {"Saved server", "saved.address", "Saved subject", "W1AW", "25"});
    std::filesystem::create_symlink(kept / "Pelmora.INI", link);
    for (const std::string item : {"/mail/first.txt", "/mail/second.txt"}) {
      RunMainDialogModal([&](CPelmoraDlg& dlg) {
        dlg.m_ListQueue.AddString(item.c_str());
        CloseSaving(dlg);
      });
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << existing << item;
      EXPECT_EQ(std::filesystem::read_symlink(link), kept / "Pelmora.INI");
      const Lines saved = ReadLines("keep/Pelmora.INI");
      EXPECT_EQ(saved.back(), item) << existing;
      EXPECT_EQ(saved.size(), item == "/mail/first.txt" ? 6u : 7u) << existing;
      if (existing) {
        EXPECT_EQ(saved.at(3), "W1AW");
      }
      EXPECT_EQ(
          std::distance(std::filesystem::directory_iterator(kept), std::filesystem::directory_iterator()), 1)
          << existing << item;
    }
  }
}

// A server name and an address that are not valid UTF-8 come back from the
// combo boxes as the very bytes of the list and the file, so the save
// writes every line unchanged.
TEST_F(SettingsSafetyTest, BytesThatAreNotUtf8RoundTripThroughTheServerList) {
  const std::string name = "\xff\xfe\xc3(";
  const std::string address = "host\xe9.test";
  WriteLines("servers.ini", {name + ";" + address + ";25;box\xa0;", "Plain;plain.test;26;plain;"});
  WriteLines("Pelmora.INI", {name, address, "Subject \xc3\xa9\xed\xa0\x80", "W1AW", "25"});
  const std::string before = ReadFile("Pelmora.INI");
  RunMainDialogModal([&](CPelmoraDlg& dlg) {
    EXPECT_EQ(seam::ControlText(dlg.m_hWnd, IDC_SERVER), name);
    EXPECT_EQ(seam::ControlText(dlg.m_hWnd, IDC_ADDRESS), address);
    EXPECT_EQ(seam::ListItems(dlg.m_hWnd, IDC_SERVER), (Lines{name, "Plain"}));
    CloseSaving(dlg);
  });
  EXPECT_EQ(ReadFile("Pelmora.INI"), before);
}

}  // namespace
