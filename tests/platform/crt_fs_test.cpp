// Folders and file status over real files.
#include "rt_test_util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using rt_test::WriteFileBytes;

// The fixture is used only for its temporary folder.
class CrtFsTest : public rt_test::TempDirTest {};

TEST_F(CrtFsTest, MkdirCreatesOnceAndReportsAnExistingFolder) {
  EXPECT_EQ(win::_mkdir("AutoStartMail"), 0);
  EXPECT_TRUE(std::filesystem::is_directory("AutoStartMail"));
  // A second _mkdir of the same name fails with EEXIST. A missing parent gives ENOENT, and no
  // intermediate folders are made.
  EXPECT_EQ(win::_mkdir("AutoStartMail"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(win::_mkdir("missing/child"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtFsTest, StatTellsFoldersFromFilesAndGivesSizeAndTime) {
  // The 16 characters of "name,addr,25,box" plus "\r\n" make the st_size of 18 checked below.
  WriteFileBytes("servers_additional.ini", "name,addr,25,box\r\n");
  std::filesystem::create_directory("Data");
  // `before` is taken 5 seconds back, and the write time may lie up to 60 seconds past it. This
  // leaves slack for coarse file timestamps.
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);

  struct win::_stat st {};
  ASSERT_EQ(win::_stat("servers_additional.ini", &st), 0);
  EXPECT_EQ(st.st_mode & win::_S_IFMT, win::_S_IFREG);
  EXPECT_NE(st.st_mode & win::_S_IREAD, 0);
  EXPECT_EQ(st.st_size, 18);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
  EXPECT_GE(st.st_mtim.tv_sec, seconds);
  EXPECT_LE(st.st_mtim.tv_sec, seconds + 60);

  ASSERT_EQ(win::_stat("Data", &st), 0);
  EXPECT_EQ(st.st_mode & win::_S_IFMT, win::_S_IFDIR);

  EXPECT_EQ(win::_stat("servers_missing.ini", &st), -1);
  EXPECT_EQ(errno, ENOENT);
  // A path through a regular file, as if it were a folder, also reports ENOENT.
  EXPECT_EQ(win::_stat("servers_additional.ini/x", &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtFsTest, GetcwdFillsTheBufferOnlyWhenThePathAndItsNulFit) {
  const std::string here = Dir().string();
  std::string buffer(here.size() + 1, '#');
  // A buffer of the path length plus one fits the path and its NUL exactly. One byte less fails
  // with ERANGE, below.
  ASSERT_NE(win::_getcwd(buffer.data(), static_cast<int>(here.size() + 1)), nullptr);
  EXPECT_STREQ(buffer.c_str(), here.c_str());

  std::string small(here.size(), '#');
  EXPECT_EQ(win::_getcwd(small.data(), static_cast<int>(here.size())), nullptr);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(small, std::string(here.size(), '#'));  // nothing written

  // With a null buffer and size 0, _getcwd allocates the block, and the caller releases it with
  // std::free.
  char* block = win::_getcwd(nullptr, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, here.c_str());
  std::free(block);
}

TEST_F(CrtFsTest, ChdirMovesTheWorkingDirectoryAndBack) {
  std::filesystem::create_directories("Data/inner");
  char saved[256];
  ASSERT_NE(win::_getcwd(saved, sizeof saved), nullptr);
  EXPECT_EQ(win::_chdir("Data/inner"), 0);
  char now[256];
  ASSERT_NE(win::_getcwd(now, sizeof now), nullptr);
  // The working directory is reported as an absolute path under the fixture's folder.
  EXPECT_EQ(std::string(now), (Dir() / "Data" / "inner").string());
  EXPECT_EQ(win::_chdir("no_such_folder"), -1);
  // Restoring from the saved absolute path returns to where the test began.
  EXPECT_EQ(win::_chdir(saved), 0);
  ASSERT_NE(win::_getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, saved);
}

}  // namespace
