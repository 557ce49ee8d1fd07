/*
 * Drives the composer and the picture editor through open-and-close cycles with the platform's
 * test seams, and reads resident memory from /proc/self/statm around a run of such cycles.
 */
#include "editor_cycles.h"

#include "composer/pelmora_editor.h"
#include "res/resource.h"

#include <platform/afxwin.h>
#include <platform/test_seams.h>

#include <unistd.h>

#include <cstdio>

namespace pelmora_test {

long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  if (read != 2) return 0;
  // statm's second field is the count of resident pages. With 4096-byte pages each page is 4 KiB,
  // so 1000 pages give 4000 KiB. A failed open or read gives 0.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ComposerCycle(HWND mainWindow, ComposerEnd end) {
  PelmoraEditor* before = g_editor;
  seam::Click(mainWindow, IDC_MAIL_COMPOSER);
  // Without a new editor, the click opened nothing, so the cycle ends without typing or closing.
  if (g_editor == nullptr || g_editor == before) return;
  HWND composer = g_editor->m_hWnd;
  seam::Type(composer, IDC_COMPOSE_MAIL, "CQ CQ CQ DE K1ABC K1ABC K1ABC PSE K");
  if (end == ComposerEnd::Escape) {
    seam::PressKey(GetDlgItem(composer, IDC_COMPOSE_MAIL), seam::Key::Escape);
  } else {
    seam::PressCloseBox(composer);
  }
  seam::ProcessPending();
}

void PictureEditorCycle(HWND mainWindow) {
  // Registered first because the picture editor runs a modal loop; the handler closes it from
  // inside that loop, while the menu command is still running.
  seam::AtNextModalDialog([](HWND editor) { seam::PressCloseBox(editor); });
  seam::ChooseMenuCommand(mainWindow, ID_OPEN_PICTURE_EDITOR);
  seam::ProcessPending();
}

CycleGrowth MeasureCycles(int warmup, int cycles, const std::function<void()>& cycle) {
  for (int i = 0; i < warmup; ++i) cycle();
  CycleGrowth growth;
  growth.cycles = cycles;
  // Measured only after the warm-up, so one-time growth stays outside the difference that
  // PerCycleKiB divides.
  growth.warmKiB = ResidentKiB();
  for (int i = 0; i < cycles; ++i) cycle();
  growth.endKiB = ResidentKiB();
  return growth;
}

}  // namespace pelmora_test
