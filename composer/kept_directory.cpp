#include "composer/kept_directory.h"

#include <platform/crt.h>

#include <cstdlib>

KeptWorkingDirectory::KeptWorkingDirectory() {
  // A block of the path's own size, so that a long path is kept whole.
  if (char* path = win::_getcwd(nullptr, 0)) {
    m_path = path;
    std::free(path);
  }
}

KeptWorkingDirectory::~KeptWorkingDirectory() {
  if (!m_path.empty()) win::_chdir(m_path.c_str());
}
