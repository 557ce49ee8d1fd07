// Stand-ins for the outside programs the loader starts (notepad.exe,
// wordpad.exe, XVI32.exe): small shell scripts in a temporary folder that is
// the whole PATH while the object lives, so that only the programs
// installed here can be found. Each start of a program records the
// arguments it received, one per line, in a file of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "only_on_path.h"
#include "temp_folder.h"

namespace pelmora_test {

class RecordingPrograms {
 public:
  RecordingPrograms();
  ~RecordingPrograms();
  RecordingPrograms(const RecordingPrograms&) = delete;
  RecordingPrograms& operator=(const RecordingPrograms&) = delete;

  // Puts a recording program of this name on the PATH.
  void Install(const std::string& name);
  // The argument lists (without the program's own name) of the starts of
  // `name` seen so far, in no particular order.
  std::vector<std::vector<std::string>> Starts(const std::string& name) const;
  // Waits until `count` starts of `name` have been recorded, or the time-out.
  std::vector<std::vector<std::string>> WaitForStarts(const std::string& name, std::size_t count,
                                                      std::chrono::milliseconds timeout) const;

 private:
  TempFolder m_folder;
  std::optional<OnlyOnPath> m_path;  // only while the folder exists
};

}  // namespace pelmora_test
