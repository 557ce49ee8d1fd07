// What opening and closing the editors costs in resident memory over a long
// run: 50 composers each typed into and left with Escape, then 50 closed
// with the close box, then 50 picture editor openings, all in one process
// against the real main dialog. Prints the resident memory after a few
// warm-up cycles and after the rest, and the growth per cycle.
//
//   editor_cycles_bench [--cycles N] [--warmup N]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <platform/test_seams.h>

#include "app/pelmora_dlg.h"
#include "bench/bench_process.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"
#include "support/editor_cycles.h"

namespace {

using pelmora_test::ComposerEnd;
using pelmora_test::CycleGrowth;

void Print(const char* what, const CycleGrowth& growth) {
  std::printf("%-40s %4d cycles: RSS %8.1f -> %8.1f MiB, %8.1f KiB per cycle\n", what, growth.cycles,
              static_cast<double>(growth.warmKiB) / 1024.0, static_cast<double>(growth.endKiB) / 1024.0,
              growth.PerCycleKiB());
}

int Run(int cycles, int warmup) {
  seam::StartApplication(&PelmoraResources());
  seam::SetTestMode(true);
  {
    std::ofstream picture("PICTURE.txt", std::ios::binary);
    picture << "RYRYRYRYRY\r\nTHE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789\r\n";
  }
  auto dialog = std::make_unique<CPelmoraDlg>();
  if (!dialog->Create(IDD_PELMORA_DIALOG)) return 1;
  dialog->ShowWindow(SW_SHOW);
  dialog->m_ListQueue.AddString("PICTURE.txt");
  dialog->m_ListQueue.SetCurSel(0);
  HWND main = dialog->m_hWnd;
  std::printf("start: RSS %.1f MiB\n", static_cast<double>(pelmora_test::ResidentKiB()) / 1024.0);
  Print("composer: open, type a line, Escape", pelmora_test::MeasureCycles(warmup, cycles - warmup, [main] {
          pelmora_test::ComposerCycle(main, ComposerEnd::Escape);
        }));
  Print("composer: open, type a line, close box",
        pelmora_test::MeasureCycles(warmup, cycles - warmup,
                                    [main] { pelmora_test::ComposerCycle(main, ComposerEnd::CloseBox); }));
  Print("picture editor: open, close box", pelmora_test::MeasureCycles(warmup, cycles - warmup, [main] {
          pelmora_test::PictureEditorCycle(main);
        }));
  dialog->DestroyWindow();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 50;
  int warmup = 5;
  bench::ForEachFlag(argc, argv, [&](const std::string& flag, const std::string& value) {
    if (flag == "--cycles") cycles = std::max(2, std::atoi(value.c_str()));
    if (flag == "--warmup") warmup = std::max(0, std::atoi(value.c_str()));
  });
  warmup = std::min(warmup, cycles - 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return bench::InChild([&](const std::filesystem::path&) { return Run(cycles, warmup); }, "editor-cycles");
}
