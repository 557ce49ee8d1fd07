// Opening and closing the composer and the picture editor again and again,
// as an operator does all day, and the resident memory that costs: shared
// by the memory test and the cycles benchmark.
#pragma once

#include <platform/windef.h>

#include <functional>

namespace pelmora_test {

// The process's resident memory now, in KiB (/proc/self/statm).
long ResidentKiB();

// How a composer cycle ends.
enum class ComposerEnd { Escape, CloseBox };

// Mail Composer pressed on the main dialog `mainWindow`, a line typed into
// the message text, then Escape in the text or the close box; the queue is
// dispatched afterwards, so whatever the close leaves for later is done.
void ComposerCycle(HWND mainWindow, ComposerEnd end);

// File > Open File Using > Picture Editor on `mainWindow`, then its close
// box from inside the editor's loop.
void PictureEditorCycle(HWND mainWindow);

struct CycleGrowth {
  long warmKiB = 0;  // after the warm-up cycles
  long endKiB = 0;   // after the measured cycles
  int cycles = 0;    // measured cycles
  double PerCycleKiB() const { return cycles > 0 ? static_cast<double>(endKiB - warmKiB) / cycles : 0.0; }
};

// Runs `cycle` `warmup` times unmeasured (caches, fonts and pools fill up),
// then `cycles` times measured.
CycleGrowth MeasureCycles(int warmup, int cycles, const std::function<void()>& cycle);

}  // namespace pelmora_test
