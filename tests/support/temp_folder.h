// Temporary folders of the tests: every test that touches files gets a
// fresh folder of its own, and nothing is left behind.
#pragma once

#include <filesystem>

namespace pelmora_test {

// A fresh folder under the system's temporary folder, named prefix-XXXXXX
// (mkdtemp: unique also between test programs that run side by side); an
// empty path when it cannot be made. For callers outside a test (the test
// programs' main); tests use TempFolder.
std::filesystem::path MakeTempFolder(const char* prefix);
// Removes the folder and all it holds, whatever rights a test left on it.
void RemoveTempFolder(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder, unique also between
// test programs that run side by side; removed with all it holds when the
// object goes. An empty path (and a test failure) when it cannot be made.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A fresh temporary folder as the working directory while the object lives;
// the previous working directory comes back before the folder goes.
class TempWorkingDirectory {
 public:
  explicit TempWorkingDirectory(const char* prefix = "pelmora-test");
  ~TempWorkingDirectory();
  TempWorkingDirectory(const TempWorkingDirectory&) = delete;
  TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

  const std::filesystem::path& Path() const { return m_folder.Path(); }

 private:
  std::filesystem::path m_previous;
  TempFolder m_folder;
};

}  // namespace pelmora_test
