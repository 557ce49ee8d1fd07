// PATH names one folder alone while the object lives, so that only the
// programs put there can be found; the PATH before (or none) comes back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pelmora_test {

class OnlyOnPath {
 public:
  explicit OnlyOnPath(const std::filesystem::path& folder) {
    if (const char* path = std::getenv("PATH")) m_saved = path;
    ::setenv("PATH", folder.c_str(), 1);
  }
  ~OnlyOnPath() {
    if (m_saved)
      ::setenv("PATH", m_saved->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  OnlyOnPath(const OnlyOnPath&) = delete;
  OnlyOnPath& operator=(const OnlyOnPath&) = delete;

 private:
  std::optional<std::string> m_saved;
};

}  // namespace pelmora_test
