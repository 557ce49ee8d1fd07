// Running Qt's common dialogs inside the layer's loop, and the guard that
// ends a test-driven dialog left open.
#include "dlg_seam.h"

#include "wnd_internal.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>

namespace {

// How long a test's Qt dialog may stay open before the guard closes it.
constexpr int kDefaultGuardLimitMs = 10000;
int g_guardLimitMs = kDefaultGuardLimitMs;

}  // namespace

namespace dlg {

bool Scripted() { return wnd::TestMode() || QCoreApplication::instance() == nullptr; }

QWidget* OwnerWidget(HWND owner) {
  wnd::DialogWindow* dialog = wnd::DialogOf(owner);
  return dialog != nullptr && dialog->top ? dialog->top.data() : nullptr;
}

int RunQtDialog(QDialog& dialog, HWND owner, const std::function<void()>& whenShown, const char* what) {
  wnd::DialogWindow* ownerDialog = wnd::DialogOf(owner);
  const bool disableOwner = ownerDialog != nullptr && IsWindowEnabled(ownerDialog);
  if (disableOwner) EnableWindow(ownerDialog, FALSE);
  if (dialog.windowModality() == Qt::NonModal)
    dialog.setWindowModality(dialog.parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

  bool finished = false;
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished] { finished = true; });
  // A test's dialog cannot wait for ever: the guard's timer also fires inside
  // a nested loop the hook may have started (a warning box of the dialog).
  QTimer guard;
  if (whenShown) {
    guard.setInterval(g_guardLimitMs);
    QObject::connect(&guard, &QTimer::timeout, [what] {
      std::fprintf(stderr, "test: %s is still open after %d ms; closing every dialog left open\n",
                   what != nullptr ? what : "a dialog", g_guardLimitMs);
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* open = qobject_cast<QDialog*>(top); open != nullptr && open->isVisible()) open->reject();
      }
    });
    guard.start();
  }
  dialog.show();
  if (whenShown) whenShown();
  if (!finished && dialog.isVisible())
    wnd::RunLoopUntil([&finished, &dialog] { return finished || !dialog.isVisible(); }, what);
  // Whatever ended the loop, the dialog does not stay open behind it.
  if (dialog.isVisible()) dialog.reject();
  guard.stop();
  if (disableOwner && IsLiveWindow(ownerDialog)) {
    EnableWindow(ownerDialog, TRUE);
    if (ownerDialog->top && ownerDialog->top->isVisible()) ownerDialog->top->activateWindow();
  }
  return dialog.result();
}

}  // namespace dlg

void seam::SetDialogGuardLimit(int milliseconds) {
  g_guardLimitMs = milliseconds > 0 ? milliseconds : kDefaultGuardLimitMs;
}

void seam::ClearDialogScripts() {
  filedlg::ClearScripts();
  msgbox::ClearScripts();
  printdlg::ClearScripts();
}
