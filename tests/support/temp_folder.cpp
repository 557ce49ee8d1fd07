/*
 * Makes and removes the tests' temporary folders. MakeTempFolder lets mkdtemp create a uniquely
 * named folder under the system temporary folder, and RemoveTempFolder gives back owner rights
 * throughout the tree before deleting it. TempFolder and TempWorkingDirectory tie both steps to an
 * object's lifetime.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace pelmora_test {

fs::path MakeTempFolder(const char* prefix) {
  std::error_code error;
  // mkdtemp replaces the six X in place, so pattern holds the created name afterwards.
  std::string pattern = (fs::temp_directory_path(error) / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path made = fs::canonical(pattern, error);
  // canonical resolves links in the temporary path; if it fails, the unresolved name still names
  // the same folder.
  return error ? fs::path(pattern) : made;
}

void RemoveTempFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  // A test may have taken the owner's rights away from a folder to make
  // writes fail; give them back first so that everything below can go.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
  // Each folder's rights are added before increment descends into it, so folders whose rights were
  // taken away can still be listed. Walking stops at the first error, and remove_all still runs.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(folder, error);
}

TempFolder::TempFolder(const char* prefix) : m_path(MakeTempFolder(prefix)) {
  if (m_path.empty()) ADD_FAILURE() << "cannot make a temporary folder " << prefix << "-XXXXXX";
}

TempFolder::~TempFolder() { RemoveTempFolder(m_path); }

TempWorkingDirectory::TempWorkingDirectory(const char* prefix) : m_folder(prefix) {
  std::error_code error;
  m_previous = fs::current_path(error);
  // The previous directory is taken even when the folder could not be made, and the working
  // directory is then left unchanged.
  if (m_folder.Path().empty()) return;
  fs::current_path(m_folder.Path(), error);
  if (error) ADD_FAILURE() << "cannot enter " << m_folder.Path();
}

TempWorkingDirectory::~TempWorkingDirectory() {
  std::error_code error;
  // Runs before m_folder's destructor, since members are destroyed in reverse order, so the
  // process leaves the folder before it is removed.
  if (!m_previous.empty()) fs::current_path(m_previous, error);
}

}  // namespace pelmora_test
