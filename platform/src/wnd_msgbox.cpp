// Message boxes: MessageBoxA, CWnd::MessageBox and AfxMessageBox. A box runs
// its own loop over the thread's queue, so posted messages and timer ticks
// keep being dispatched while it waits. In test mode no box appears: each
// takes the next queued answer and is recorded.
#include "wnd_internal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <deque>
#include <memory>

namespace {

// Test-mode state. Answers and while-open actions are queued separately and each is taken one per
// box. Records are shared so a box's result can be written after its record is listed.
struct BoxSeams {
  std::deque<int> answers;
  std::deque<std::function<void()>> whileOpen;
  std::vector<std::shared_ptr<seam::MessageBoxRecord>> shown;
};

BoxSeams& Seams() {
  static BoxSeams seams;
  return seams;
}

// Yes/No boxes answer No, OK/Cancel boxes answer Cancel, and every other type answers OK.
int DefaultAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDNO;
    case MB_OKCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

// The box is recorded before its answer is known. It takes the next queued answer, or the default,
// then runs the next while-open action as if the box were showing, and only then stores the
// result.
int TestModeBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  BoxSeams& seams = Seams();
  auto record = std::make_shared<seam::MessageBoxRecord>();
  record->text = text;
  record->caption = caption;
  record->type = type;
  record->owner = owner;
  seams.shown.push_back(record);
  int result = DefaultAnswer(type);
  if (!seams.answers.empty()) {
    result = seams.answers.front();
    seams.answers.pop_front();
  }
  if (!seams.whileOpen.empty()) {
    std::function<void()> action = std::move(seams.whileOpen.front());
    seams.whileOpen.pop_front();
    if (action) action();
  }
  record->result = result;
  return result;
}

QMessageBox::StandardButtons ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case 0x2:  // MB_ABORTRETRYIGNORE
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
      return QMessageBox::Yes | QMessageBox::No;
    case 0x5:  // MB_RETRYCANCEL
      return QMessageBox::Retry | QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

int ResultOf(QMessageBox::StandardButton button, UINT type) {
  switch (button) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Abort:
      return IDABORT;
    case QMessageBox::Retry:
      return IDRETRY;
    case QMessageBox::Ignore:
      return IDIGNORE;
    default:
      return DefaultAnswer(type);
  }
}

// With an owner the box is window-modal. The owner is disabled only if it was enabled, and is
// enabled again only if it is still live. The layer's loop keeps dispatching until the box
// finishes or hides; a box closed with no button gives DefaultAnswer.
int ShownBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  wnd::DialogWindow* ownerDialog = wnd::DialogOf(owner);
  QWidget* parent = ownerDialog ? ownerDialog->top.data() : nullptr;
  QMessageBox box(IconFor(type), wnd::ToQ(caption), wnd::ToQ(text), ButtonsFor(type), parent);
  if (parent) box.setWindowModality(Qt::WindowModal);
  // The owner takes no input while its box is open.
  const bool disableOwner = ownerDialog && IsWindowEnabled(ownerDialog);
  if (disableOwner) EnableWindow(ownerDialog, FALSE);
  bool finished = false;
  QObject::connect(&box, &QMessageBox::finished, &box, [&finished] { finished = true; });
  box.open();
  wnd::RunLoopUntil([&finished, &box] { return finished || !box.isVisible(); }, "a message box");
  if (disableOwner && IsLiveWindow(ownerDialog)) EnableWindow(ownerDialog, TRUE);
  QAbstractButton* clicked = box.clickedButton();
  return ResultOf(clicked ? box.standardButton(clicked) : QMessageBox::NoButton, type);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  const std::string boxText = text ? text : "";
  const std::string boxCaption = caption ? caption : AfxGetAppName();
  // Without a QCoreApplication no box can be shown, so the test path answers.
  if (wnd::TestMode() || !QCoreApplication::instance()) return TestModeBox(owner, boxText, boxCaption, type);
  return ShownBox(owner, boxText, boxCaption, type);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  // The box is owned by the main window only while that window is live; otherwise it has no owner.
  HWND owner =
      app && app->m_pMainWnd && IsLiveWindow(app->m_pMainWnd->m_hWnd) ? app->m_pMainWnd->m_hWnd : nullptr;
  return MessageBoxA(owner, text, nullptr, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString prompt;
  // The prompt is read from the string resource `promptId`.
  prompt.LoadString(promptId);
  return AfxMessageBox(prompt.GetString(), type, helpId);
}

// ------------------------------------------------------------------ seams

void seam::AnswerNextMessageBox(int result) { Seams().answers.push_back(result); }

void seam::WhileNextMessageBoxOpen(std::function<void()> action) {
  Seams().whileOpen.push_back(std::move(action));
}

std::vector<seam::MessageBoxRecord> seam::TakeMessageBoxes() {
  std::vector<MessageBoxRecord> records;
  // The records are copied out and the list is emptied, so each box is reported once.
  for (const auto& r : Seams().shown) records.push_back(*r);
  Seams().shown.clear();
  return records;
}

std::size_t seam::PendingMessageBoxAnswers() { return Seams().answers.size(); }
