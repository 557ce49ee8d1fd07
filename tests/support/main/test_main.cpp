// The main of every test program. Before any test runs, the user's folders
// (HOME and the XDG folders) point at a fresh temporary folder of this run,
// so nothing a test or Qt writes there (QtProject.conf, caches) touches the
// user's own files or changes the next run. The folder goes when the run
// ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path IsolateUserFolders() {
  const fs::path root = pelmora_test::MakeTempFolder("pelmora-home");
  if (root.empty()) {
    std::perror("test main: cannot make a temporary home folder");
    std::exit(2);
  }
  std::error_code error;
  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {
      {"HOME", "home"},
      {"XDG_CONFIG_HOME", "home/.config"},
      {"XDG_CACHE_HOME", "home/.cache"},
      {"XDG_DATA_HOME", "home/.local/share"},
      {"XDG_STATE_HOME", "home/.local/state"},
      {"XDG_RUNTIME_DIR", "runtime"},
  };
  for (const auto& [variable, folder] : folders) {
    const fs::path path = root / folder;
    fs::create_directories(path, error);
    // Only the user may use the runtime folder; Qt checks that.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
    setenv(variable, path.c_str(), 1);
  }
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path home = IsolateUserFolders();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  pelmora_test::RemoveTempFolder(home);
  return result;
}
