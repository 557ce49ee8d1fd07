// Saves that memory runs out in: each guarded growth inside a save is
// refused in turn, and each time the file the save would replace stays byte
// for byte, nothing is left beside it, and the save's box says it failed;
// then the same save, refused nothing, replaces the file. The settings files
// are written without any guarded growth, so even with the next one refused
// they are saved.
#include "composer_fixture.h"
#include "support/row_name.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using Lines = std::vector<std::string>;

// Also a settings file the composer reads, so every save starts from it.
constexpr char kOld[] = "OLD FROM\r\nOLD TO\r\nOLD SUBJECT\r\nOLD ITEM\r\n";

enum class Save { ToQueue, PageAs, PictureFile, ComposerClose, MainClose };

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

struct RefusedSaveCase {
  const char* name;
  Save save;
  std::string file;   // what the save replaces
  std::string saved;  // its bytes once the save goes through
  // The boxes a run shows with the save's first, second, ... growth refused:
  // one entry for each growth inside the save.
  std::vector<std::vector<Box>> refused;
  std::vector<Box> done;  // the boxes of the run that goes through
  std::string queued;     // what that run puts at the head of the queue
};

// A box given no caption shows the application's name.
const Box kNoMemory{"m_EditComposeMail : Not enough memory to allocate CmCompose buffer\n", "", MB_OK};
const Box kRewrite{"Filename [REFUSED] already exists, REWRITE???", "Duplicate File Name", MB_YESNO};
const Box kClosing{"              Are you sure?", "Closing Pelmora Application", MB_YESNO};

class RefusedSaveTest : public composer_test::ComposerFixture,
                        public ::testing::WithParamInterface<RefusedSaveCase> {
 protected:
  Lines Entries(const fs::path& folder) const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(WorkDir() / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  Lines Queue() const { return seam::ListItems(Window(), IDC_QUEUE); }

  // Refuses the save's growth after `growths` have succeeded, just around
  // the save; true when that growth came (and was refused).
  bool RunSave(Save save, long long growths) {
    bool refused = false;
    const auto around = [&](const std::function<void()>& doSave) {
      seam::FailGrowthAfter(growths);
      doSave();
      refused = !seam::GrowthFailurePending();
      seam::FailGrowthAfter(-1);
    };
    switch (save) {
      case Save::ToQueue:
      case Save::PageAs: {
        PelmoraEditor& editor = OpenComposer();
        seam::Type(editor.m_hWnd, IDC_COMPOSE_SUBJECT, "REFUSED");
        editor.m_EditComposeMail.SetWindowText("NEW TEXT");
        seam::TakeMessageBoxes();
        if (save == Save::ToQueue) {
          seam::AnswerNextMessageBox(IDYES);
        } else {
          seam::AnswerNextFileDialog({(WorkDir() / "Data/page.txt").string()}, "Data");
        }
        around([&] {
          seam::ChooseMenuCommand(editor.m_hWnd,
                                  save == Save::ToQueue ? ID_FILE_SAVE_TO_QUEUE : ID_FILE_SAVE_PAGE_AS);
        });
        break;
      }
      case Save::PictureFile:
        seam::PostTask([&] {
          const HWND editor = seam::CurrentModalDialog();
          if (editor == nullptr || editor == Window()) return;
          seam::Type(editor, IDC_PICTURE, "new picture");
          around([&] { seam::Click(editor, IDC_SAVE_FILE); });
          seam::PressCloseBox(editor);
        });
        seam::ChooseMenuCommand(Window(), ID_OPEN_PICTURE_EDITOR);
        break;
      case Save::ComposerClose: {
        PelmoraEditor& editor = OpenComposer();
        seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, "new from");
        seam::TakeMessageBoxes();
        around([&] {
          seam::PressCloseBox(editor.m_hWnd);
          seam::ProcessPending();
        });
        break;
      }
      case Save::MainClose:
        DestroyMainDialog();
        RunMainDialogModal([&](CPelmoraDlg& dlg) {
          dlg.m_ComboServer.SetWindowText("BOX 1");
          dlg.m_ComboAddress.SetWindowText("127.0.0.1");
          dlg.m_EditSubject.SetWindowText("NEW SUBJECT");
          dlg.m_EditMailFrom.SetWindowText("W1AW");
          dlg.m_ComboPort.SetWindowText("25");
          dlg.m_ListQueue.AddString("Mail/new.txt");
          seam::TakeMessageBoxes();
          seam::AnswerNextMessageBox(IDYES);
          around([&] { seam::PressCloseBox(dlg.m_hWnd); });
        });
        break;
    }
    seam::ClearDialogScripts();  // an answer the run did not come to
    seam::TakeFileDialogs();
    return refused;
  }

  static void ExpectBoxes(const std::vector<Box>& expected) {
    const auto shown = seam::TakeMessageBoxes();
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].text, expected[i].text) << i;
      EXPECT_EQ(shown[i].caption, expected[i].caption.empty() ? AfxGetAppName() : expected[i].caption) << i;
      EXPECT_EQ(shown[i].type, expected[i].type) << i;
    }
  }
};

TEST_P(RefusedSaveTest, LeavesTheOldFileWholeAndSaysSo) {
  const RefusedSaveCase& c = GetParam();
  const fs::path folder = fs::path(c.file).parent_path();
  // The picture editor opens the queue's current item and offers its name
  // with ".mod" to save under.
  WriteFile("pic.txt", "PIC");
  Dialog().m_ListQueue.AddString("pic.txt");
  seam::SelectListItem(Window(), IDC_QUEUE, 0);
  for (std::size_t growth = 0;; ++growth) {
    SCOPED_TRACE("growth " + std::to_string(growth));
    WriteFile(c.file, kOld);
    const Lines entries = Entries(folder);
    const Lines queue = HasDialog() ? Queue() : Lines{};
    const bool refused = RunSave(c.save, static_cast<long long>(growth));
    if (!refused) {
      // Every growth of the save was refused once, each as its row says.
      EXPECT_EQ(growth, c.refused.size());
      EXPECT_EQ(ReadFile(c.file), c.saved);
      EXPECT_EQ(Entries(folder), entries);
      ExpectBoxes(c.done);
      if (!c.queued.empty()) {
        EXPECT_EQ(Queue(), (Lines{c.queued, "pic.txt"}));
      }
      break;
    }
    ASSERT_LT(growth, c.refused.size()) << "a growth inside the save that the row does not know";
    EXPECT_EQ(ReadFile(c.file), kOld);
    EXPECT_EQ(Entries(folder), entries);
    ExpectBoxes(c.refused[growth]);
    if (HasDialog()) {
      EXPECT_EQ(Queue(), queue);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, RefusedSaveTest,
    ::testing::Values(
        // The text's buffer, then the queue's room for the file.
        RefusedSaveCase{
            "SaveToQueue",
            Save::ToQueue,
            "AutoStartMail/REFUSED.txt",
            "NEW TEXT",
            {{kNoMemory},
             {kRewrite, {"OnBnClickedOk : Cannot open <AutoStartMail/REFUSED.txt> file", "Error", MB_OK}}},
            {kRewrite},
            "AutoStartMail/REFUSED.txt"},
        RefusedSaveCase{"SavePageAs", Save::PageAs, "Data/page.txt", "NEW TEXT", {{kNoMemory}}, {}, ""},
        RefusedSaveCase{"PictureSaveFile",
                        Save::PictureFile,
                        "pic.txt.mod",
                        std::string("NEW PICTURE\0"sv),
                        {{{"pic.txt.mod", "File Write Failed", MB_ICONERROR}}},
                        {{"Task complete", "File Saved", MB_OK}},
                        ""},
        RefusedSaveCase{"ComposerSettings",
                        Save::ComposerClose,
                        "Vantrel.INI",
                        "NEW FROM\r\nOLD TO\r\nOLD SUBJECT\r\nOLD ITEM\r\nOLD TO\r\n",
                        {},
                        {},
                        ""},
        RefusedSaveCase{"MainSettings",
                        Save::MainClose,
                        "Pelmora.INI",
                        "BOX 1\r\n127.0.0.1\r\nNEW SUBJECT\r\nW1AW\r\n25\r\nMail/new.txt\r\n",
                        {},
                        {kClosing},
                        ""}),
    RowName());

}  // namespace
