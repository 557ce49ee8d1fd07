// Folder search over real folders.
#include "rt_test_util.h"

#include <string>
#include <vector>

namespace {

using rt_test::WriteFileBytes;

// The tests create folders and files by relative path, so each one lands in the folder this
// fixture prepares, as the working-directory test below relies on.
class CrtFindTest : public rt_test::TempDirTest {
 protected:
  // Every name a search for the pattern yields, in order.
  std::vector<std::string> Names(const char* pattern) {
    // Names come back in the order the search returns them. A pattern that matches nothing gives
    // an empty list, so the `{}` cases compare equal.
    std::vector<std::string> names;
    win::WIN32_FIND_DATAA data{};
    win::HANDLE h = win::FindFirstFileA(pattern, &data);
    if (h == win::INVALID_HANDLE_VALUE) return names;
    // The guard caps the loop at 1000 entries so a search that never ends cannot hang the test.
    // The last-error check below then fails, because FindNextFileA did not stop on its own.
    int guard = 0;
    do {
      names.emplace_back(data.cFileName);
    } while (++guard < 1000 && win::FindNextFileA(h, &data));
    // The loop ends only when FindNextFileA returns false. ERROR_NO_MORE_FILES marks a normal end,
    // as opposed to a failed step.
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_FILES);
    EXPECT_TRUE(win::FindClose(h));
    return names;
  }
};

// When the folder part of the pattern is missing, the error is ERROR_PATH_NOT_FOUND, not the
// ERROR_FILE_NOT_FOUND given for an existing folder with no match.
TEST_F(CrtFindTest, MissingFolderFailsWithPathNotFound) {
  win::WIN32_FIND_DATAA data{};
  EXPECT_EQ(win::FindFirstFileA("AutoStartMail/*.*", &data), win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
}

TEST_F(CrtFindTest, EmptyFolderHoldsOnlyTheDotEntries) {
  std::filesystem::create_directory("AutoStartMail");
  // Even a folder with nothing in it yields "." and "..", in that order.
  EXPECT_EQ(Names("AutoStartMail/*.*"), (std::vector<std::string>{".", ".."}));
  win::WIN32_FIND_DATAA data{};
  ASSERT_NE(win::FindFirstFileA("AutoStartMail/*.*", &data), win::INVALID_HANDLE_VALUE);
  // The first entry, ".", carries the directory attribute.
  EXPECT_NE(data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
  // No entry matches: file not found.
  EXPECT_EQ(win::FindFirstFileA("AutoStartMail/*.txt", &data), win::INVALID_HANDLE_VALUE);
  // The folder exists but no name matches, so this error differs from the missing-folder case.
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(CrtFindTest, FolderWithFilesListsNamesWithoutFolderAttributesAndSizes) {
  std::filesystem::create_directories("AutoStartMail/sub");
  WriteFileBytes("AutoStartMail/b.txt", "12345");
  WriteFileBytes("AutoStartMail/A.TXT", "");
  WriteFileBytes("AutoStartMail/noext", "xy");
  // The dot entries come first, then the names sorted without regard to case. "A.TXT" and "b.txt"
  // keep their own case, and the folder "sub" is listed with the files.
  EXPECT_EQ(Names("AutoStartMail/*.*"),
            (std::vector<std::string>{".", "..", "A.TXT", "b.txt", "noext", "sub"}));

  win::WIN32_FIND_DATAA data{};
  // "b*" matches only b.txt. Its size is 5 from "12345", and the high half is 0 because the size
  // fits in 32 bits.
  win::HANDLE h = win::FindFirstFileA("AutoStartMail/b*", &data);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "b.txt");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Only checks that a write time was filled in, not its value.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(win::FindClose(h));

  // A pattern with no wildcard names the folder itself and yields that folder's own entry.
  h = win::FindFirstFileA("AutoStartMail/sub", &data);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
  win::FindClose(h);
}

TEST_F(CrtFindTest, WildcardsFollowTheWindowsRules) {
  std::filesystem::create_directory("d");
  for (const char* name :
       {"a.txt", "B.TXT", "c.txtx", "txt", "x.y.txt", "ab.mod", "abc.mod", "readme", "a.b", "abc"}) {
    WriteFileBytes(std::string("d/") + name, "");
  }
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // Each expected list is in listing order. "*.txt" matches by the last extension, so it takes
  // x.y.txt but not c.txtx or the bare "txt". Case is ignored in both pattern and name. "*."
  // matches only names without a dot, plus the two dot entries.
  const std::vector<Case> cases = {
      {"d/*.txt", {"a.txt", "B.TXT", "x.y.txt"}},
      {"d/*.TXT", {"a.txt", "B.TXT", "x.y.txt"}},
      {"d/*.", {".", "..", "abc", "readme", "txt"}},  // names without an extension
      {"d/*.mod", {"ab.mod", "abc.mod"}},
      {"d/a?.mod", {"ab.mod"}},
      {"d/ab?.mod", {"ab.mod", "abc.mod"}},  // '?' may match nothing before a dot
      {"d/abc.*", {"abc", "abc.mod"}},       // ".*" also matches no extension at all
      {"d/*",
       {".", "..", "a.b", "a.txt", "ab.mod", "abc", "abc.mod", "B.TXT", "c.txtx", "readme", "txt",
        "x.y.txt"}},
      {"d/README", {"readme"}},
      {"d/none*", {}},
  };
  // Streaming the pattern names the failing case.
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern), c.names) << c.pattern;
}

// A pattern with no folder part searches the fixture's working directory.
TEST_F(CrtFindTest, PatternWithoutFolderSearchesTheWorkingDirectory) {
  WriteFileBytes("picture.mod", "A");
  EXPECT_EQ(Names("*.mod"), (std::vector<std::string>{"picture.mod"}));
}

TEST_F(CrtFindTest, ClosedSearchHandlesStayDeadAndAreNeverReused) {
  std::filesystem::create_directory("d");
  win::WIN32_FIND_DATAA data{};
  win::HANDLE first = win::FindFirstFileA("d/*.*", &data);
  ASSERT_NE(first, win::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(win::FindClose(first));
  win::HANDLE second = win::FindFirstFileA("d/*.*", &data);
  ASSERT_NE(second, win::INVALID_HANDLE_VALUE);
  // A new search gets a different handle value from the closed one. A stale handle therefore
  // cannot reach the new search.
  EXPECT_NE(second, first);
  EXPECT_FALSE(win::FindNextFileA(first, &data));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(win::FindClose(first));
  EXPECT_TRUE(win::FindNextFileA(second, &data));  // the live search goes on
  // The live search already returned ".", so its next entry is "..".
  EXPECT_STREQ(data.cFileName, "..");
  EXPECT_TRUE(win::FindClose(second));
}

TEST_F(CrtFindTest, OverlongPatternIsRefused) {
  // A pattern of MAX_PATH characters needs MAX_PATH + 1 bytes with its terminating NUL, and it is
  // refused.
  const std::string pattern(win::MAX_PATH, 'p');
  win::WIN32_FIND_DATAA data{};
  EXPECT_EQ(win::FindFirstFileA(pattern.c_str(), &data), win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILENAME_EXCED_RANGE);
}

}  // namespace
