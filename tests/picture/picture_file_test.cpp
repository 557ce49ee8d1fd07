// Loading picture files into the picture editor's real picture field and saving it back, in a
// fresh working directory each.
#include "picture/picture_file.h"
#include "app/pelmora_dlg.h"
#include "picture/picture_text.h"
#include "res/resource.h"
#include "support/expect_box.h"
#include "support/main_dialog_fixture.h"

#include <platform/afxwin.h>
#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using pelmora_test::DialogAtSetUp;
using pelmora_test::ExpectBox;
using pelmora_test::ExpectNoBox;
using pelmora_test::MainDialogFixture;

class PictureFileTest : public MainDialogFixture {
 protected:
  PictureFileTest() : MainDialogFixture(DialogAtSetUp::No) {}

  void SetUp() override {
    MainDialogFixture::SetUp();
    if (HasFatalFailure()) return;
    // The editor's own dialog, without its procedure: only the files' code
    // touches the picture field.
    dialog_ = std::make_unique<CDialog>();
    ASSERT_TRUE(dialog_->Create(IDD_PICTURE_EDITOR));
  }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_->m_hWnd)) dialog_->DestroyWindow();
    dialog_.reset();
    MainDialogFixture::TearDown();
  }

  HWND Dlg() const { return dialog_->m_hWnd; }
  std::string Field() const { return seam::ControlText(Dlg(), IDC_PICTURE); }
  void SetField(std::string_view text) const {
    SetWindowTextA(GetDlgItem(Dlg(), IDC_PICTURE), std::string(text).c_str());
  }
  // Saves under `name` and expects the "File Saved" box.
  void SaveAndExpectDone(const std::string& name) const {
    EXPECT_EQ(SavePictureFile(Dlg(), name.c_str()), 0);
    ExpectBox("Task complete", "File Saved", MB_OK, nullptr);
  }
  static void ExpectOneErrorBox(const std::string& text, const std::string& caption) {
    ExpectBox(text, caption, MB_ICONERROR, nullptr);
  }

 private:
  std::unique_ptr<CDialog> dialog_;
};

TEST_F(PictureFileTest, LoadShowsTheMarkedPicture) {
  WriteFile("cat.mod", std::string("ab\r\ncd\r\n\0"sv));
  EXPECT_EQ(LoadPictureFile(Dlg(), "cat.mod"), 0);
  EXPECT_EQ(Field(), "AB<<^\r\nCD<<^\r\n");
  ExpectNoBox();
}

TEST_F(PictureFileTest, EveryByteValuePassesTheFileUnchangedIntoTheFilter) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  WriteFile("all.bin", bytes);
  EXPECT_EQ(LoadPictureFile(Dlg(), "all.bin"), 0);
  EXPECT_EQ(Field(),
            "^\r\n<<\r\n !\"#$&'(),-./0123456789:;<<\r\n?ABCDEFGHIJKLMNOPQRSTUVWXYZ^\r\n"
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(PictureFileTest, OnlyTheFirst65535BytesAreRead) {
  std::string bytes(kPictureReadLimit - 1, 'A');
  bytes += "\nBBB";
  WriteFile("long.mod", bytes);
  EXPECT_EQ(LoadPictureFile(Dlg(), "long.mod"), 0);
  EXPECT_EQ(Field(), std::string(kPictureReadLimit - 1, 'A') + "^\r\n");
}

TEST_F(PictureFileTest, SixtyFiveThousandLineFeedsShowWhole) {
  WriteFile("feeds.mod", std::string(kPictureReadLimit, '\n'));
  EXPECT_EQ(LoadPictureFile(Dlg(), "feeds.mod"), 0);
  const std::string field = Field();
  EXPECT_EQ(field.size(), 196605u);
  EXPECT_EQ(field.find_first_not_of("^\r\n"), std::string::npos);
  EXPECT_EQ(field.substr(field.size() - 6), "^\r\n^\r\n");
}

// The longest display text of all: three characters for each line feed and
// four for the lone CR that ends the file.
TEST_F(PictureFileTest, AFullFileEndingInALoneCrShowsWhole) {
  WriteFile("feeds.mod", std::string(kPictureReadLimit - 1, '\n') + "\r");
  EXPECT_EQ(LoadPictureFile(Dlg(), "feeds.mod"), 0);
  const std::string field = Field();
  EXPECT_EQ(field.size(), 3 * kPictureReadLimit + 1);
  EXPECT_EQ(field.substr(field.size() - 7), "^\r\n<<\r\n");
}

TEST_F(PictureFileTest, AMissingFileLeavesTheFieldAsItWas) {
  SetField("KEEP");
  EXPECT_EQ(LoadPictureFile(Dlg(), "Mail/none.txt"), 1);
  ExpectOneErrorBox("Mail/none.txt", "File doesn't exist!");
  EXPECT_EQ(Field(), "KEEP");
  EXPECT_EQ(LoadPictureFile(Dlg(), ""), 1);
  ExpectOneErrorBox("", "File doesn't exist!");
}

// Without memory for their buffers a load and a save give -1: a load shows
// no box and leaves the field as it was; a save says the write failed and
// leaves the file it would replace as it was.
TEST_F(PictureFileTest, WithoutMemoryForTheBuffersLoadAndSaveGiveMinusOne) {
  WriteFile("cat.mod", "CAT\r\n");
  ASSERT_EQ(LoadPictureFile(Dlg(), "cat.mod"), 0);
  const std::string loaded = Field();
  SetField("KEEP");
  seam::FailGrowthAfter(0);
  EXPECT_EQ(LoadPictureFile(Dlg(), "cat.mod"), -1);
  seam::FailGrowthAfter(-1);
  EXPECT_EQ(Field(), "KEEP");
  ExpectNoBox();
  WriteFile("new.mod", "OLD\r\n");
  seam::FailGrowthAfter(0);
  EXPECT_EQ(SavePictureFile(Dlg(), "new.mod"), -1);
  seam::FailGrowthAfter(-1);
  ExpectOneErrorBox("new.mod", "File Write Failed");
  EXPECT_EQ(ReadFile("new.mod"), "OLD\r\n");
  // With memory again the load works as before.
  EXPECT_EQ(LoadPictureFile(Dlg(), "cat.mod"), 0);
  EXPECT_EQ(Field(), loaded);
}

TEST_F(PictureFileTest, SaveWritesTheBinaryPicture) {
  SetField("hello <^ world~");
  SaveAndExpectDone("out.mod");
  EXPECT_EQ(ReadFile("out.mod"), "HELLO \r\n WORLD\0\0"sv);

  // Saving again empties the file first.
  SetField("A\r\nB");
  SaveAndExpectDone("out.mod");
  EXPECT_EQ(ReadFile("out.mod"), "AB\0"sv);
}

TEST_F(PictureFileTest, OnlyThe65534FirstCharactersAreSaved) {
  SetField(std::string(kPictureTextBufferSize - 1, 'A') + "BBB");
  SaveAndExpectDone("big.mod");
  EXPECT_EQ(ReadFile("big.mod"), std::string(kPictureTextBufferSize - 1, 'A') + '\0');
}

TEST_F(PictureFileTest, AnUnwritablePathIsReported) {
  WriteFile("folder/inside.txt", "x");
  SetField("A");
  for (const std::string path : {"missing/out.mod", "folder", ""}) {
    EXPECT_EQ(SavePictureFile(Dlg(), path.c_str()), 1) << path;
    ExpectOneErrorBox(path, "Cannot Open Write File");
  }
  EXPECT_FALSE(FileExists("missing"));
}

// A picture that does not reach the disk whole is reported as a failure,
// not as saved. The file size limit makes the write fail part way.
TEST_F(PictureFileTest, AWriteThatFailsIsNotReportedAsSaved) {
  SetField(std::string(20000, 'A'));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 1000;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = SavePictureFile(Dlg(), "full.mod");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 1);
  ExpectOneErrorBox("full.mod", "File Write Failed");
  EXPECT_FALSE(FileExists("full.mod"));
}

// A disk that fills up during a save over an old picture: whether it fills
// at once, after a block, or only at the picture's last byte, the old file
// stays byte for byte, nothing of the new one is left beside it, and the box
// says the write failed. With room on the disk the same save replaces it.
TEST_F(PictureFileTest, AFullDiskKeepsTheOldPictureWhole) {
  const std::string old = std::string("AB\0"sv);
  const std::string picture(20000, 'C');  // written as 20,001 bytes
  // The folder's entries but the day's log file.
  const auto entries = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir())) {
      if (entry.path().extension() != ".log") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  SetField(picture);
  for (const std::int64_t room : {0, 1, 4096, 8192, 20000}) {
    WriteFile("old.mod", old);
    seam::FailFileWritesAfter(room);
    const int result = SavePictureFile(Dlg(), "old.mod");
    seam::FailFileWritesAfter(-1);
    EXPECT_EQ(result, 1) << room;
    ExpectOneErrorBox("old.mod", "File Write Failed");
    EXPECT_EQ(ReadFile("old.mod"), old) << room;
    EXPECT_EQ(entries(), std::vector<std::string>{"old.mod"}) << room;
  }
  SaveAndExpectDone("old.mod");
  EXPECT_EQ(ReadFile("old.mod"), picture + '\0');
  EXPECT_EQ(entries(), std::vector<std::string>{"old.mod"});
}

TEST_F(PictureFileTest, AnOverstrikePictureSavesBackByteForByte) {
  const std::string_view picture = "HELLO\r\r-----\r\r\n\r\rWORLD\r\r\n\n/ 1\r\r\n\0"sv;
  WriteFile("art.mod", std::string(picture));
  EXPECT_EQ(LoadPictureFile(Dlg(), "art.mod"), 0);
  EXPECT_EQ(Field(), "HELLO<<\r\n-----<<^\r\n<<\r\nWORLD<<^\r\n^\r\n/ 1<<^\r\n");
  SaveAndExpectDone("art.mod.mod");
  EXPECT_EQ(ReadFile("art.mod.mod"), picture);
}

TEST_F(PictureFileTest, TypedCharactersOutsideTheRepertoireGiveOneZeroByteEach) {
  SetField(
      "A\xC3\xA9"
      "B\xE2\x82\xAC"
      "C\xF0\x9F\x98\x80");
  SaveAndExpectDone("utf8.mod");
  EXPECT_EQ(ReadFile("utf8.mod"), "A\0B\0C\0\0"sv);
}

}  // namespace
