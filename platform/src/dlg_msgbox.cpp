// Message boxes: MessageBoxA, CWnd::MessageBox and AfxMessageBox. A box
// builds a request and hands it to the message boxes' presenter: Qt's box in
// a run (it runs the layer's loop over the thread's queue, so posted messages
// and timer ticks keep being dispatched while it waits), scripted answers in
// tests.
#include "ctl_text.h"
#include "dlg_seam.h"
#include "wnd_internal.h"
#include "wnd_placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <deque>

namespace {

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  UINT type = 0;
  HWND owner = nullptr;
};

using MessageBoxes = dlg::DialogSeam<MessageBoxRequest, int>;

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

// Test mode: the answers and the actions "while open" the test queued.
struct Scripts {
  std::deque<int> answers;
  std::deque<std::function<void()>> whileOpen;
};

Scripts& TheScripts() {
  static Scripts scripts;
  return scripts;
}

int PresentScripted(const MessageBoxRequest& request) {
  Scripts& scripts = TheScripts();
  int result = DefaultAnswer(request.type);
  if (!scripts.answers.empty()) {
    result = scripts.answers.front();
    scripts.answers.pop_front();
  }
  if (!scripts.whileOpen.empty()) {
    std::function<void()> action = std::move(scripts.whileOpen.front());
    scripts.whileOpen.pop_front();
    if (action) action();
  }
  return result;
}

QMessageBox::StandardButtons ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
      return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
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

// A box whose buttons hold no "no thanks" answer (no Cancel, and more than a
// lone OK) must be answered with one of them: Escape does nothing and the
// close box and Alt+F4 are off, where Qt would take them for No or Abort.
bool MustBeAnswered(UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_ABORTRETRYIGNORE;
}

class AnswerRequired : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      return true;
    return QObject::eventFilter(watched, event);
  }
};

// Qt sizes a box to its text and buttons; a window manager then cuts a
// longer caption short, and for some boxes the caption is all they say. The
// box is made wide enough for the caption in a bold title font, within its
// screen's width.
void WidenForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  if (grid == nullptr || screen == nullptr) return;
  QFont title = QApplication::font();
  title.setBold(true);
  const QFontMetrics metrics(title);
  const int width = placement::CaptionWidth(metrics.horizontalAdvance(box.windowTitle()), metrics.height(),
                                            screen->availableGeometry().width());
  const QMargins margins = grid->contentsMargins();
  const int inside = width - margins.left() - margins.right();
  if (inside <= 0) return;
  grid->addItem(new QSpacerItem(inside, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

int PresentWithQt(const MessageBoxRequest& request, const std::function<void(QMessageBox&)>& whenShown) {
  QMessageBox box(IconFor(request.type), ctl::ToQ(request.caption), ctl::ToQ(request.text),
                  ButtonsFor(request.type), dlg::OwnerWidget(request.owner));
  WidenForCaption(box);
  AnswerRequired answerRequired;
  if (MustBeAnswered(request.type)) box.installEventFilter(&answerRequired);
  const std::function<void()> hook =
      whenShown ? std::function<void()>([&] { whenShown(box); }) : std::function<void()>();
  dlg::RunQtDialog(box, request.owner, hook, "a message box");
  QAbstractButton* clicked = box.clickedButton();
  return ResultOf(clicked ? box.standardButton(clicked) : QMessageBox::NoButton, request.type);
}

MessageBoxes& TheSeam() {
  static MessageBoxes seam([](const MessageBoxRequest& r) { return PresentWithQt(r, {}); }, PresentScripted);
  return seam;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRequest request;
  request.text = text ? text : "";
  request.caption = caption ? caption : AfxGetAppName();
  request.type = type;
  request.owner = owner;
  return TheSeam().Present(request);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  HWND owner =
      app && app->m_pMainWnd && IsLiveWindow(app->m_pMainWnd->m_hWnd) ? app->m_pMainWnd->m_hWnd : nullptr;
  return MessageBoxA(owner, text, nullptr, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString prompt;
  prompt.LoadString(promptId);
  return AfxMessageBox(prompt.GetString(), type, helpId);
}

// ------------------------------------------------------------------ seams

void seam::AnswerNextMessageBox(int result) { TheScripts().answers.push_back(result); }

void seam::WhileNextMessageBoxOpen(std::function<void()> action) {
  TheScripts().whileOpen.push_back(std::move(action));
}

void seam::PresentNextMessageBoxWithQt(std::function<void(QMessageBox&)> whenShown) {
  TheSeam().PresentNext(
      [hook = std::move(whenShown)](const MessageBoxRequest& r) { return PresentWithQt(r, hook); });
}

std::vector<seam::MessageBoxRecord> seam::TakeMessageBoxes() {
  std::vector<MessageBoxRecord> records;
  for (const auto& shown : TheSeam().TakePresented()) {
    records.push_back({shown.request.text, shown.request.caption, shown.request.type, shown.request.owner,
                       shown.answered ? shown.answer : 0});
  }
  return records;
}

std::size_t seam::PendingMessageBoxAnswers() { return TheScripts().answers.size(); }

void msgbox::ClearScripts() {
  TheScripts() = {};
  TheSeam().DropQueuedPresenters();
}
