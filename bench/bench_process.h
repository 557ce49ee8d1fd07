// What the benchmark programs share: each case in a child process of its
// own (so its memory figures start clean), its peak resident memory, and
// the flags and lists of counts given on the command line.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// "N[,N...]" as counts of at least 1.
inline std::vector<int> ParseCounts(const std::string& value) {
  std::vector<int> counts;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t comma = std::min(value.find(',', at), value.size());
    counts.push_back(std::max(1, std::atoi(value.substr(at, comma - at).c_str())));
    at = comma + 1;
  }
  return counts;
}

// Calls `take(flag, value)` for each "--flag value" pair of the command line.
inline void ForEachFlag(int argc, char** argv,
                        const std::function<void(const std::string&, const std::string&)>& take) {
  for (int i = 1; i + 1 < argc; i += 2) take(argv[i], argv[i + 1]);
}

// Runs one case in a child process, in a fresh working directory that is
// removed afterwards; its result (0 for success).
inline int InChild(const std::function<int(const std::filesystem::path&)>& run, const std::string& name) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("pelmora-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const int result = run(dir);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(dir, ignored);
    _exit(result);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace bench
