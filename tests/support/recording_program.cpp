/*
 * Installs small shell scripts under given names in a temporary folder that, for the object's
 * life, is the only folder on PATH. Each run of a script writes its arguments, one per line, to a
 * record file of its own. Starts reads back the complete records, and WaitForStarts polls until
 * enough have appeared. Call Install before the code under test looks for the program.
 */
#include "recording_program.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace pelmora_test {

namespace {

std::vector<std::string> ReadArguments(const fs::path& file) {
  std::vector<std::string> arguments;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) arguments.push_back(line);
  return arguments;
}

}  // namespace

RecordingPrograms::RecordingPrograms() : m_folder("pelmora-programs") {
  // m_path is made only when the temporary folder was created.
  if (!m_folder.Path().empty()) m_path.emplace(m_folder.Path());
}

RecordingPrograms::~RecordingPrograms() = default;

void RecordingPrograms::Install(const std::string& name) {
  const fs::path program = m_folder.Path() / name;
  const fs::path records = m_folder.Path() / (name + ".records");
  std::error_code error;
  fs::create_directories(records, error);
  // Written to a temporary name first, so a record is complete when it appears.
  std::ofstream out(program, std::ios::binary | std::ios::trunc);
  // $$ gives each run its own record name, so concurrent runs never share one. mv makes the .done
  // file appear only once it is complete.
  out << "#!/bin/sh\n"
      << "record='" << (records / "start").string() << ".'$$\n"
      << ": > \"$record.tmp\"\n"
      << "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$record.tmp\"; done\n"
      << "/bin/mv \"$record.tmp\" \"$record.done\"\n";
  out.close();
  // The script must be executable by its owner for the program under test to start it.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, error);
  ASSERT_FALSE(error) << "cannot install " << program;
}

std::vector<std::vector<std::string>> RecordingPrograms::Starts(const std::string& name) const {
  std::vector<std::vector<std::string>> starts;
  std::error_code error;
  const fs::path records = m_folder.Path() / (name + ".records");
  // A program that has never run has no records folder; the error then ends the loop with no
  // starts. Records come back in directory order, not in the order the program started.
  for (fs::directory_iterator it(records, error), end; !error && it != end; it.increment(error)) {
    // Files still named .tmp belong to runs that are still writing, and are left out.
    if (it->path().extension() == ".done") starts.push_back(ReadArguments(it->path()));
  }
  return starts;
}

std::vector<std::vector<std::string>> RecordingPrograms::WaitForStarts(
    const std::string& name, std::size_t count, std::chrono::milliseconds timeout) const {
  std::vector<std::vector<std::string>> starts;
  // On time-out, the last read is returned even if it holds fewer than `count` starts.
  WaitUntil(
      [&] {
        starts = Starts(name);
        return starts.size() >= count;
      },
      timeout);
  return starts;
}

}  // namespace pelmora_test
