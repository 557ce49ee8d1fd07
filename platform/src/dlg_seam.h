// The common dialogs' presenter seam (file dialogs, message boxes, print
// dialogs). A dialog builds a request of what it asks the operator and hands
// it to Present(); the presenter in charge answers it:
//   1. a one-shot presenter queued with PresentNext (oldest first, one per
//      dialog): a test that drives Qt's real dialog queues one of these;
//   2. otherwise, when dialogs are scripted (test mode, or no Qt application
//      to show one), the kind's scripted presenter: it takes the answers that
//      tests queue and gives the kind's default when none is queued;
//   3. otherwise the kind's Qt presenter: Qt's dialog, run by RunQtDialog.
// Every request that 1. or 2. answers is recorded with its answer, so a test
// reads what was asked; the operator's dialogs (3.) are not recorded.
// The caller (DoModal, MessageBoxA) only builds the request and applies the
// answer: it never knows who answered.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <platform/windef.h>

class QDialog;
class QWidget;

namespace dlg {

// True when no real dialog may be shown: test mode, or no Qt application.
bool Scripted();

template <class Request, class Answer>
class DialogSeam {
 public:
  using Presenter = std::function<Answer(const Request&)>;
  struct Presented {
    Request request;
    Answer answer{};
    bool answered = false;  // false while the dialog is still open
  };

  DialogSeam(Presenter qt, Presenter scripted) : m_qt(std::move(qt)), m_scripted(std::move(scripted)) {}

  Answer Present(const Request& request) {
    auto shown = std::make_shared<Presented>();
    shown->request = request;
    Presenter presenter;
    if (!m_next.empty()) {
      presenter = std::move(m_next.front());
      m_next.pop_front();
    }
    // Only a dialog a test answers is recorded: the operator's own dialogs
    // would grow the record for the whole run, with no one to read it.
    if (presenter || Scripted()) m_presented.push_back(shown);
    if (!presenter) presenter = Scripted() ? m_scripted : m_qt;
    shown->answer = presenter(request);
    shown->answered = true;
    return shown->answer;
  }

  void PresentNext(Presenter presenter) { m_next.push_back(std::move(presenter)); }

  // Requests presented since the last call, oldest first (an open one with
  // its answer not yet given).
  std::vector<Presented> TakePresented() {
    std::vector<Presented> out;
    for (const auto& p : m_presented) out.push_back(*p);
    m_presented.clear();
    return out;
  }

  void DropQueuedPresenters() { m_next.clear(); }

 private:
  Presenter m_qt;
  Presenter m_scripted;
  std::deque<Presenter> m_next;
  std::vector<std::shared_ptr<Presented>> m_presented;
};

// Shows Qt's `dialog` for `owner` and runs the layer's loop until it ends
// (posted messages and timer ticks keep being dispatched meanwhile); the
// owner takes no input while it is open. Gives QDialog::result().
// `whenShown` (tests only) runs once, right after the dialog is shown, and
// drives it. With a hook the dialog is a test's, so a guard is armed: every
// Qt dialog still open after the guard's limit (seam::SetDialogGuardLimit) is
// rejected (also one that the hook opened in a nested loop), a line on
// stderr says so, and the dialog never outlives this call.
int RunQtDialog(QDialog& dialog, HWND owner, const std::function<void()>& whenShown, const char* what);

// The top-level Qt widget of a live owner window, or nullptr.
QWidget* OwnerWidget(HWND owner);

}  // namespace dlg

// Each kind drops its queued answers and one-shot presenters
// (seam::ClearDialogScripts).
namespace filedlg {
void ClearScripts();
}
namespace msgbox {
void ClearScripts();
}
namespace printdlg {
void ClearScripts();
}
