// The working directory of the moment, set back when the keeper ends: the
// file dialogs leave the working directory at the chosen file's folder, and
// the composer's own files are named relative to the one it had before.
#pragma once

#include <string>

class KeptWorkingDirectory {
 public:
  KeptWorkingDirectory();
  ~KeptWorkingDirectory();
  KeptWorkingDirectory(const KeptWorkingDirectory&) = delete;
  KeptWorkingDirectory& operator=(const KeptWorkingDirectory&) = delete;

  // The kept path, whatever its length; empty when it could not be read.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};
