// The working directory kept around a file dialog comes back, however long.
#include "app/pelmora_dlg.h"
#include "composer/kept_directory.h"
#include "support/main_dialog_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class KeptDirectoryTest : public pelmora_test::MainDialogFixture {
 protected:
  KeptDirectoryTest() : MainDialogFixture(pelmora_test::DialogAtSetUp::No) {}
};

TEST_F(KeptDirectoryTest, SetsBackAShortAndALongPath) {
  // Past 255 characters: more than the 256-byte buffer of old could keep.
  fs::path deep = WorkDir();
  while (deep.string().size() <= 300) deep /= std::string(40, 'd');
  const fs::path elsewhere = WorkDir() / "elsewhere";
  fs::create_directories(deep);
  fs::create_directories(elsewhere);

  for (const fs::path& start : {WorkDir(), deep}) {
    fs::current_path(start);
    {
      const KeptWorkingDirectory kept;
      EXPECT_EQ(fs::path(kept.Path()), start);
      fs::current_path(elsewhere);
    }
    EXPECT_EQ(fs::current_path(), start);
  }
}

}  // namespace
