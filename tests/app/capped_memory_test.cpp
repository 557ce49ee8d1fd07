// Loads larger than memory allows, under an address-space cap (ulimit -v):
// the program is started in a child process with the cap, in a working
// directory holding the large file, and must still show and paint its
// window with the cut line logged, take typing, and end normally when its
// close box is clicked and the question answered Yes.
#include "support/sanitizer_build.h"
#include "support/row_name.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ulimit -v 300000 (the cap is in KiB). The budget keeps the same reserve
// free below any cap, so the window system's room does not depend on the
// cap's size; an operator's 400000 leaves the lists more room and the same
// reserve, and a smaller cap only stops the load sooner and keeps the test
// short.
constexpr rlim_t kAddressSpaceCap = rlim_t{300000} * 1024;
constexpr std::size_t kBigFileBytes = std::size_t{100} << 20;
// Short lines are read only up to the cut, which comes at the latest at
// the list's 1,048,576 items: a file of a few more lines than that loads
// exactly as 100 MB of them would, and is written in a fraction of the time.
constexpr std::size_t kMoreThanAListHolds = 1100000;

// Writes `head` and then lines made by `line` (numbered from 0) until the
// file holds at least `bytes`, or `count` lines when that is given; each
// line ends in CR LF, as the program's own files do. Gives the number of
// lines after the head.
std::size_t WriteBigFile(const fs::path& path, const std::vector<std::string>& head, std::size_t bytes,
                         std::size_t count, const std::function<std::string(std::size_t)>& line) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& text : head) out << text << "\r\n";
  std::string chunk;
  std::size_t written = 0;
  std::size_t lines = 0;
  while (count != 0 ? lines < count : written < bytes) {
    chunk += line(lines++);
    chunk += "\r\n";
    if (chunk.size() >= (std::size_t{1} << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      written += chunk.size();
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return lines;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The day's log file of the run: the only .log file it made.
std::string LogFileOf(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".log") return ReadWhole(entry.path());
  }
  return {};
}

// The number printed on the run's line "`what` N"; -1 when there is none.
long CountOf(const std::string& report, const std::string& what) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(what + " ", 0) == 0) return std::strtol(line.c_str() + what.size() + 1, nullptr, 10);
  }
  return -1;
}

struct CappedRun {
  int status = -1;
  std::string report;  // what the run printed, a step a line
  std::string errors;
  std::string log;  // the day's log file
};

// The scripted program run in `dir`, under the cap, as a child process.
CappedRun RunCapped(const fs::path& dir, bool composer) {
  const std::string reportPath = (dir / "report.txt").string();
  const std::string errorsPath = (dir / "errors.txt").string();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe after a fork in a threaded process until exec.
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int out = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    const rlimit cap{kAddressSpaceCap, kAddressSpaceCap};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(PELMORA_SCRIPTED_RUN, PELMORA_SCRIPTED_RUN, composer ? "composer" : "main",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  CappedRun run;
  if (child < 0) return run;
  int status = 0;
  if (waitpid(child, &status, 0) == child) run.status = status;
  run.report = ReadWhole(reportPath);
  run.errors = ReadWhole(errorsPath);
  run.log = LogFileOf(dir);
  return run;
}

struct CappedCase {
  const char* name;
  const char* file;
  std::vector<std::string> head;
  std::size_t bytes;  // the file's size, or
  std::size_t count;  // its number of lines after the head
  std::string (*line)(std::size_t);
  bool composer;          // the list is the composer's TO list, not the queue
  const char* cutFormat;  // the log line of a cut list, before its number
};

const std::vector<std::string> kSettingsHead = {"Rovizi", "mail.example", "Default", "K1ABC", "25"};

std::string ShortLine(std::size_t i) { return "MSG" + std::to_string(i) + ".TXT"; }
std::string QueuePath(std::size_t i) {
  return "/home/operator/mail/outgoing/MSG" + std::to_string(i) + ".txt";
}
// The TO list is sorted: each value finds its place by a binary search of
// about twenty comparisons. Values that agree in all their 255 bytes make
// each comparison read them whole, which was most of the run in a Debug
// build. Each 255-byte value of these lines begins with its own number,
// rising, so a comparison is decided in its first bytes and every value
// goes to the end; the list still holds as many bytes as before.
constexpr std::size_t kRecipientLength = 9999;
constexpr std::size_t kValueLength = 255;
std::string LongRecipient(std::size_t i) {
  std::string line;
  line.reserve(kRecipientLength + kValueLength);
  for (std::size_t value = 0; line.size() < kRecipientLength; ++value) {
    std::array<char, 32> number{};
    std::snprintf(number.data(), number.size(), "W%07zu-%02zu ", i, value);
    std::string piece = number.data();
    piece.resize(kValueLength, 'R');
    line += piece;
  }
  line.resize(kRecipientLength);
  return line;
}

class CappedRunTest : public testing::TestWithParam<CappedCase> {};

TEST_P(CappedRunTest, ShowsItsWindowTakesInputAndClosesNormally) {
  if (pelmora_test::kUnderAddressSanitizer) {
    GTEST_SKIP() << "the sanitizer reserves far more address space than the cap allows";
  }
  const CappedCase& c = GetParam();
  pelmora_test::TempFolder dir("pelmora-capped");
  ASSERT_FALSE(dir.Path().empty());
  const std::size_t lines = WriteBigFile(dir.Path() / c.file, c.head, c.bytes, c.count, c.line);
  // The TO list holds a 9,999-character line as values of at most 255 bytes.
  const std::size_t items =
      c.composer ? lines * ((kRecipientLength + kValueLength - 1) / kValueLength) : lines;

  const CappedRun run = RunCapped(dir.Path(), c.composer);
  const std::string seen = "report:\n" + run.report + "errors:\n" + run.errors;
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << seen;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << seen;
  for (const char* step : {"ok main painted", "ok main takes typing", "ok main window closed"}) {
    EXPECT_NE(run.report.find(step), std::string::npos) << step << "\n" << seen;
  }
  if (c.composer) {
    for (const char* step : {"ok composer painted", "ok composer takes typing"}) {
      EXPECT_NE(run.report.find(step), std::string::npos) << step << "\n" << seen;
    }
  }
  const long listed = CountOf(run.report, c.composer ? "to-list" : "queue");
  ASSERT_GT(listed, 0) << seen;
  // A list the cap leaves no room for whole is cut, and the cut is logged
  // where it happened, in the day's file and in the on-screen list.
  if (static_cast<std::size_t>(listed) < items) {
    const std::string cut = std::string(c.cutFormat) + std::to_string(listed + 1);
    EXPECT_NE(run.log.find(cut + "\r\n"), std::string::npos) << cut << "\nlog:\n" << run.log;
    EXPECT_NE(run.report.find(cut + "\n"), std::string::npos) << cut << "\n" << seen;
  } else {
    EXPECT_EQ(static_cast<std::size_t>(listed), items) << seen;
  }
}

// The files as an operator might have them: short queue lines, more than
// a list may hold, a queue of a million paths, and 100 MB of 9,999-character
// recipients for the composer's TO list.
INSTANTIATE_TEST_SUITE_P(
    Files, CappedRunTest,
    testing::Values(CappedCase{"ShortQueueLines", "Pelmora.INI", kSettingsHead, 0, kMoreThanAListHolds,
                               ShortLine, false, "Queue of \"Pelmora.INI\" cut at item "},
                    CappedCase{"MillionQueueItems", "Pelmora.INI", kSettingsHead, 0, 1000000, QueuePath,
                               false, "Queue of \"Pelmora.INI\" cut at item "},
                    CappedCase{"LongRecipients",
                               "Vantrel.INI",
                               {"K1ABC", "W1AW", "BULLETIN"},
                               kBigFileBytes,
                               0,
                               LongRecipient,
                               true,
                               "TO list of \"Vantrel.INI\" cut at item "}),
    RowName());

}  // namespace
