// The main dialog's Mail Composer button and Editor menu item: each press
// makes a further composer, the newest named by g_editor.
#include "app/pelmora_dlg.h"
#include "composer/pelmora_editor.h"

PelmoraEditor* g_editor = nullptr;

namespace {

void MakeComposer(CPelmoraDlg* mainDlg) {
  // Never deleted: a closed composer's window is destroyed, and the object
  // stays to the end, so g_editor never names freed memory.
  auto* editor = new PelmoraEditor(mainDlg);
  g_editor = editor;
  if (editor->Create() == TRUE) editor->ShowWindow(SW_SHOW);
}

}  // namespace

void CPelmoraDlg::OnBnClickedMailComposer() { MakeComposer(this); }

void CPelmoraDlg::OnEditor() { MakeComposer(this); }
