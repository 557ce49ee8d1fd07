// How start-up and the composer's opening grow with the lists they load:
//   (a) the main dialog with a Pelmora.INI of N queue items,
//   (b) the main dialog with a servers.ini of N records,
//   (c) a composer with a Vantrel.INI of N remembered recipients (in no
//       order, so the sorted TO list puts each in its place),
// for each N given. Prints a table: wall time and peak resident memory for
// each, and the peak's growth per item. Each case runs in a child process
// of its own, in a fresh working directory, so that its memory figures
// start clean.
//
//   startup_bench [--items N[,N...]] [--only queue|servers|composer]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <platform/test_seams.h>

#include "app/pelmora_dlg.h"
#include "bench/bench_process.h"
#include "composer/pelmora_editor.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::vector<int> counts = {1000, 10000, 100000, 1000000};
  std::string only;
};

using bench::PeakResidentMiB;

// Numbers in no order as i counts up, distinct for every i the benchmark uses.
unsigned Scattered(unsigned i) { return (i * 2654435761u) ^ (i >> 7); }

void WriteLines(const char* name, int count, const std::vector<std::string>& head, std::string (*line)(int)) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  for (const std::string& text : head) out << text << "\r\n";
  for (int i = 0; i < count; ++i) out << line(i) << "\r\n";
}

std::string QueueItem(int i) { return "/home/operator/mail/outgoing/MSG" + std::to_string(i) + ".txt"; }
std::string ServerLine(int i) {
  return "Server " + std::to_string(i) + ";mail" + std::to_string(i % 97) + ".example;25;box" +
         std::to_string(i) + ";";
}
std::string Recipient(int i) { return "W" + std::to_string(Scattered(static_cast<unsigned>(i))) + " RTTY"; }

struct Run {
  double seconds = 0;
  double idleMiB = 0;
  double peakMiB = 0;
};

// Makes the main dialog (its OnInitDialog loads the files there are).
Run StartMainDialog(std::unique_ptr<CPelmoraDlg>& dialog) {
  seam::StartApplication(&PelmoraResources());
  seam::SetTestMode(true);
  Run run;
  run.idleMiB = PeakResidentMiB();
  const auto started = Clock::now();
  dialog = std::make_unique<CPelmoraDlg>();
  dialog->Create(IDD_PELMORA_DIALOG);
  run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.peakMiB = PeakResidentMiB();
  return run;
}

// One row of the table: the case, its items, the wall time, the peak
// resident memory, the resident memory before the case began (idle), the
// peak's growth over idle for each item, and the items the list then held.
constexpr char kColumns[] = "%-44s %8s %9s %9s %9s %11s %8s\n";
constexpr char kRow[] = "%-44s %8d %9.3f %9.1f %9.1f %11.0f %8d\n";

void PrintHeader() {
  std::printf(kColumns, "case", "items", "time s", "peak MiB", "idle MiB", "peak B/item", "listed");
}

void Print(const char* what, int count, int listed, const Run& run) {
  const double perItem = (run.peakMiB - run.idleMiB) * 1024.0 * 1024.0 / std::max(1, count);
  std::printf(kRow, what, count, run.seconds, run.peakMiB, run.idleMiB, perItem, listed);
}

// The main dialog's start with `file` of `count` lines after `head`; the
// items its list `listed` then holds.
int RunStart(const char* what, const char* file, int count, const std::vector<std::string>& head,
             std::string (*line)(int), int (*listed)(CPelmoraDlg&)) {
  WriteLines(file, count, head, line);
  std::unique_ptr<CPelmoraDlg> dialog;
  const Run run = StartMainDialog(dialog);
  const int items = listed(*dialog);
  Print(what, count, items, run);
  dialog->DestroyWindow();
  return items == count ? 0 : 1;
}

int RunQueue(int count) {
  return RunStart("(a) start-up, queue of Pelmora.INI", "Pelmora.INI", count,
                  {"Rovizi", "mail.example", "Default", "K1ABC", "25"}, QueueItem,
                  [](CPelmoraDlg& dlg) { return dlg.m_ListQueue.GetCount(); });
}

int RunServers(int count) {
  return RunStart("(b) start-up, servers.ini", "servers.ini", count, {}, ServerLine,
                  [](CPelmoraDlg& dlg) { return dlg.m_ComboServer.GetCount(); });
}

int RunComposer(int count) {
  WriteLines("Vantrel.INI", count, {"K1ABC", "W1AW", "BULLETIN"}, Recipient);
  std::unique_ptr<CPelmoraDlg> dialog;
  StartMainDialog(dialog);
  Run run;
  run.idleMiB = PeakResidentMiB();
  const auto started = Clock::now();
  seam::Click(dialog->m_hWnd, IDC_MAIL_COMPOSER);
  run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.peakMiB = PeakResidentMiB();
  const int listed = g_editor != nullptr ? g_editor->m_ComboComposeTo.GetCount() : 0;
  Print("(c) composer opening, TO list of Vantrel.INI", count, listed, run);
  dialog->DestroyWindow();
  return listed == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bench::ForEachFlag(argc, argv, [&](const std::string& flag, const std::string& value) {
    if (flag == "--items") {
      options.counts = bench::ParseCounts(value);
    } else if (flag == "--only") {
      options.only = value;
    }
  });
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  struct Case {
    const char* name;
    int (*run)(int);
  };
  const Case cases[] = {{"queue", RunQueue}, {"servers", RunServers}, {"composer", RunComposer}};
  int failures = 0;
  PrintHeader();
  for (const Case& c : cases) {
    if (!options.only.empty() && options.only != c.name) continue;
    for (const int count : options.counts) {
      failures += bench::InChild([&](const std::filesystem::path&) { return c.run(count); }, c.name);
    }
  }
  return failures == 0 ? 0 : 1;
}
