// The real program's run, driven by a script from inside its own dialog
// loop: it starts in the working directory it is given (loading the files
// there are), and once the main window is up it is painted, takes typed
// input, opens the composer when asked (argument "composer"), and is closed
// with the close box and "Yes" to the question. Each step it saw is printed,
// one per line, for the test that started it in a child process; the exit
// code is 0 only when every step held.
//
//   scripted_run [composer]
#include "app/list_item.h"
#include "app/pelmora_app.h"
#include "app/pelmora_dlg.h"
#include "composer/pelmora_editor.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"

#include <platform/test_seams.h>
#include <platform/try_grow.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kTyped[] = "TYPED ON THE KEYBOARD";

bool g_failed = false;

void Step(bool held, const std::string& what) {
  std::printf("%s %s\n", held ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!held) g_failed = true;
}

// The window is on the screen and paints (a picture of it is made, which
// paints every control).
void ShowsAndPaints(HWND window, const char* name) {
  Step(IsWindowVisible(window) != FALSE, std::string(name) + " visible");
  Step(seam::SaveScreenshot(window, std::string(name) + ".png"), std::string(name) + " painted");
}

// Operator typing into a field, through the window system's input queue.
void TakesTyping(HWND dialog, int id, const char* name) {
  seam::QueueOperatorTyping(GetDlgItem(dialog, id), kTyped);
  seam::ProcessPending();
  const std::string text = seam::ControlText(dialog, id);
  Step(text.find(kTyped) != std::string::npos, std::string(name) + " takes typing: " + text);
}

void PrintLastLogItems(const CPelmoraDlg& dlg) {
  const int count = dlg.m_ListLog.GetCount();
  std::array<char, kTextSize> text{};
  for (int i = count > 8 ? count - 8 : 0; i < count; ++i) {
    GetListItem(dlg.m_ListLog, i, text);
    std::printf("log %s\n", text.data());
  }
}

HWND g_main = nullptr;

void Script(HWND dialog, bool composer) {
  g_main = dialog;
  auto* dlg = static_cast<CPelmoraDlg*>(AfxGetApp()->m_pMainWnd);
  Step(dlg != nullptr && dlg->m_hWnd == dialog, "main dialog running");
  if (g_failed) return;
  std::printf("queue %d\n", dlg->m_ListQueue.GetCount());
  ShowsAndPaints(dialog, "main");
  TakesTyping(dialog, IDC_MAIL_FROM, "main");
  if (composer) {
    seam::Click(dialog, IDC_MAIL_COMPOSER);
    Step(g_editor != nullptr, "composer made");
    if (g_editor != nullptr) {
      std::printf("to-list %d\n", g_editor->m_ComboComposeTo.GetCount());
      ShowsAndPaints(g_editor->m_hWnd, "composer");
      TakesTyping(g_editor->m_hWnd, IDC_COMPOSE_SUBJECT, "composer");
    }
  }
  PrintLastLogItems(*dlg);
  std::fflush(stdout);
  seam::AnswerNextMessageBox(IDYES);
  seam::PressCloseBox(dialog);
}

}  // namespace

int main(int argc, char** argv) {
  const bool composer = argc > 1 && std::strcmp(argv[1], "composer") == 0;
  // As the program's own start does, before any thread starts: the capped
  // runs need one heap for all threads.
  win::ShareOneHeapUnderCap();
  seam::StartApplication(&PelmoraResources());
  bool scripted = false;
  seam::AtNextModalDialog([&](HWND dialog) {
    scripted = true;
    Script(dialog, composer);
  });
  theApp.InitInstance();
  Step(scripted, "script ran");
  Step(g_main != nullptr && IsWindow(g_main) == FALSE, "main window closed");
  Step(seam::PendingMessageBoxAnswers() == 0, "question answered");
  return g_failed ? 1 : 0;
}
