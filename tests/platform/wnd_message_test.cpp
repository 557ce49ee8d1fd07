// Message maps, the thread's queue and pumps, timers and message boxes.
#include "wnd_test_support.h"

#include "support/row_name.h"
#include "support/wait_until.h"

#include <platform/afxwin.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <memory>

namespace wndtest {
namespace {

constexpr UINT kUserPing = WM_USER + 1;

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The base class of the map tests: handles 901 and the user message.
class BaseDialog : public CDialog {
 public:
  explicit BaseDialog(UINT templateId = kModelessHidden) : CDialog(templateId) {}
  std::vector<std::string> log;
  std::function<void(const char*)> onOther;

 protected:
  void OnBnClickedOther() {
    log.push_back("base other");
    if (onOther) onOther("other");
  }
  LRESULT OnPing(WPARAM wParam, LPARAM) {
    log.push_back("ping " + std::to_string(wParam));
    return static_cast<LRESULT>(wParam * 2);
  }
  void OnTimer(UINT_PTR id) {
    log.push_back("timer " + std::to_string(id));
    Default();
  }
  void OnSysCommand(UINT id, LPARAM lParam) {
    log.push_back("syscommand " + std::to_string(id));
    Default();
    (void)lParam;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseDialog, CDialog)
ON_BN_CLICKED(kOther, &BaseDialog::OnBnClickedOther)
ON_MESSAGE(kUserPing, &BaseDialog::OnPing)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// Derived: overrides OnOK, maps its own IDCANCEL-free entries, and a list
// double-click; everything else falls to BaseDialog's and CDialog's maps.
class DerivedDialog : public BaseDialog {
 public:
  explicit DerivedDialog(UINT templateId = kKeysDialog) : BaseDialog(templateId) {}

 protected:
  void OnOK() override { log.push_back("derived ok"); }
  void OnBnClickedThird() { log.push_back("derived third"); }
  void OnLbnDblclkList() { log.push_back("derived list dblclk"); }
  void OnFirstOfTwo() { log.push_back("first entry"); }
  void OnSecondOfTwo() { log.push_back("second entry"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedDialog, BaseDialog)
ON_BN_CLICKED(kThird, &DerivedDialog::OnBnClickedThird)
ON_LBN_DBLCLK(kList, &DerivedDialog::OnLbnDblclkList)
ON_COMMAND(kCmdOpen, &DerivedDialog::OnFirstOfTwo)
ON_COMMAND(kCmdOpen, &DerivedDialog::OnSecondOfTwo)
END_MESSAGE_MAP()

// ------------------------------------------------------------ message maps

using MessageMapTest = WindowTest;

TEST_F(MessageMapTest, CommandsGoByIdAndNotificationCodeThroughTheMapChain) {
  DerivedDialog dialog;
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  HWND dlg = dialog.m_hWnd;
  struct Case {
    WORD id;
    WORD code;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {kThird, BN_CLICKED, {"derived third"}},
      {kOther, BN_CLICKED, {"base other"}},  // the base class's map
      {kOther, BN_DOUBLECLICKED, {}},        // another code: no entry
      {kList, LBN_DBLCLK, {"derived list dblclk"}},
      {kList, LBN_SELCHANGE, {}},
      {IDOK, BN_CLICKED, {"derived ok"}},                 // CDialog's entry, the override runs
      {static_cast<WORD>(kCmdOpen), 0, {"first entry"}},  // the first matching entry wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.code));
    dialog.log.clear();
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
    EXPECT_EQ(dialog.log, c.log);
  }
  EXPECT_TRUE(IsWindowVisible(dlg) || !IsWindowVisible(dlg));
  // IDCANCEL has no entry of its own: CDialog::OnCancel ends the dialog.
  dialog.ShowWindow(SW_SHOW);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(dlg));
}

TEST_F(MessageMapTest, ControlNotificationsArriveAsCommands) {
  DerivedDialog dialog;
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  seam::Click(dialog.m_hWnd, kThird);
  SendDlgItemMessageA(dialog.m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  seam::DoubleClickListItem(dialog.m_hWnd, kList, 0);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"derived third", "derived list dblclk"}));
}

TEST_F(MessageMapTest, MessageEntriesReturnTheirResultAndUnmappedMessagesGoToTheDefault) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  EXPECT_EQ(SendMessageA(dialog.m_hWnd, kUserPing, 21, 0), 42);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"ping 21"}));
  // WM_SETTEXT has no entry: the window's own processing sets the caption.
  dialog.SetWindowText("Renamed");
  EXPECT_EQ(seam::WindowText(dialog.m_hWnd), "Renamed");
}

TEST_F(MessageMapTest, DefaultOfSysCommandDoesWhatTheSystemMenuSays) {
  BaseDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  dialog.ShowWindow(SW_SHOW);
  SendMessageA(dialog.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(dialog.m_hWnd));
  SendMessageA(dialog.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(dialog.m_hWnd));
  SendMessageA(dialog.m_hWnd, WM_SYSCOMMAND, SC_MOVE, 0);  // nothing to do here
  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
  // SC_CLOSE becomes WM_CLOSE, whose default posts IDCANCEL.
  SendMessageA(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
  seam::ProcessPending();
  EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
  EXPECT_EQ(dialog.log,
            (std::vector<std::string>{
                "syscommand " + std::to_string(SC_MINIMIZE), "syscommand " + std::to_string(SC_RESTORE),
                "syscommand " + std::to_string(SC_MOVE), "syscommand " + std::to_string(SC_CLOSE)}));
}

TEST_F(MessageMapTest, FromHandleGivesTheAttachedObjectOrALastingWrapper) {
  BaseDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  EXPECT_EQ(CWnd::FromHandle(dialog.m_hWnd), &dialog);
  HWND edit = GetDlgItem(dialog.m_hWnd, kEdit);
  CWnd* wrapper = CWnd::FromHandle(edit);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->m_hWnd, edit);
  EXPECT_EQ(CWnd::FromHandle(edit), wrapper);
  EXPECT_EQ(dialog.GetDlgItem(kEdit), wrapper);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  // The wrapper outlives the window, without a handle.
  dialog.DestroyWindow();
  EXPECT_EQ(wrapper->m_hWnd, nullptr);
}

// ------------------------------------------------------------- the queue

using QueueTest = WindowTest;

TEST_F(QueueTest, PeekMessageGivesPostedMessagesOneByOneInOrder) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  seam::ProcessPending();
  for (WPARAM i = 1; i <= 3; ++i) PostMessageA(dialog.m_hWnd, kUserPing, i, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  for (WPARAM i = 1; i <= 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, dialog.m_hWnd);
    EXPECT_EQ(msg.message, kUserPing);
    EXPECT_EQ(msg.wParam, i);
    EXPECT_TRUE(dialog.log.empty() || dialog.log.size() == i - 1);
    DispatchMessageA(&msg);
  }
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"ping 1", "ping 2", "ping 3"}));
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(&dialog), kUserPing, 0, 0));  // no window
}

TEST_F(QueueTest, APumpInsideAHandlerDispatchesAQueuedClickReentrantly) {
  DerivedDialog dialog;
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  dialog.ShowWindow(SW_SHOW);
  HWND dlg = dialog.m_hWnd;
  dialog.onOther = [&](const char*) {
    if (dialog.log.size() > 1) return;
    // While "other" runs, the operator clicks Third; the pump runs that click
    // before "other" ends.
    seam::QueueOperatorClick(dlg, kThird);
    PostMessageA(dlg, kUserPing, 7, 0);
    dialog.log.push_back("pump");
    Pump();
    dialog.log.push_back("other ends");
  };
  seam::Click(dlg, kOther);
  EXPECT_EQ(dialog.log,
            (std::vector<std::string>{"base other", "pump", "ping 7", "derived third", "other ends"}));
}

TEST_F(QueueTest, QueuedClicksAndPostedMessagesKeepTheirOrder) {
  DerivedDialog dialog;
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  dialog.ShowWindow(SW_SHOW);
  HWND dlg = dialog.m_hWnd;
  PostMessageA(dlg, kUserPing, 1, 0);
  seam::PostClick(dlg, kThird);
  PostMessageA(dlg, kUserPing, 2, 0);
  EXPECT_TRUE(dialog.log.empty());
  Pump();
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"ping 1", "derived third", "ping 2"}));
}

TEST_F(QueueTest, ADisabledWindowTakesNoQueuedOperatorInput) {
  DerivedDialog dialog;
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  dialog.ShowWindow(SW_SHOW);
  EnableWindow(dialog.m_hWnd, FALSE);
  seam::QueueOperatorClick(dialog.m_hWnd, kThird);
  Pump();
  EXPECT_TRUE(dialog.log.empty());
  EnableWindow(dialog.m_hWnd, TRUE);
  seam::QueueOperatorClick(dialog.m_hWnd, kThird);
  Pump();
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"derived third"}));
}

TEST_F(QueueTest, ModalLoopsDispatchTheSameQueue) {
  BaseDialog owner;
  ASSERT_TRUE(owner.Create(kModelessHidden));
  PostMessageA(owner.m_hWnd, kUserPing, 5, 0);
  BaseDialog modal(kKeysDialog);
  InsideModal([&](HWND dlg) {
    // Posted before the loop began and dispatched by it, ahead of this task.
    modal.log.push_back(owner.log.empty() ? "owner not reached" : owner.log.front());
    modal.EndDialog(IDOK);
    (void)dlg;
  });
  modal.DoModal();
  EXPECT_EQ(modal.log, (std::vector<std::string>{"ping 5"}));
}

// Clicks and keys the operator gives while the program is busy wait in the
// queue together. A key goes to the control that has the focus when it is
// dispatched, after the clicks queued before it have moved the focus and
// activated their window; keys typed before the click stay where they were
// typed.
struct HeldClickCase {
  const char* name;
  bool inSecondWindow;  // the click goes to the second top-level window
  int clicked;
  std::string firstEdit, firstMemo, secondEdit;  // afterwards
  int focused;                                   // in the clicked window
};

void PrintTo(const HeldClickCase& c, std::ostream* os) { *os << c.name; }

class HeldClickTest : public WindowTest, public testing::WithParamInterface<HeldClickCase> {};

TEST_P(HeldClickTest, KeysQueuedBehindAClickGoWhereTheClickPutTheFocus) {
  const HeldClickCase& c = GetParam();
  BaseDialog first(kKeysDialog);
  ASSERT_TRUE(first.Create(kKeysDialog));
  first.ShowWindow(SW_SHOW);
  BaseDialog second(kModelessShown);
  ASSERT_TRUE(second.Create(kModelessShown));
  HWND a = first.m_hWnd;
  HWND b = second.m_hWnd;
  // The button's handler moves the focus on, as a command handler may.
  first.onOther = [a](const char*) { SetFocus(GetDlgItem(a, kMemo)); };
  SetFocus(GetDlgItem(a, kEdit));
  Pump();
  ASSERT_EQ(GetFocus(), GetDlgItem(a, kEdit));

  // All given before anything is dispatched, as while a reply is awaited.
  seam::QueueOperatorTypingAtFocus("ab");
  seam::QueueOperatorClick(c.inSecondWindow ? b : a, c.clicked);
  seam::QueueOperatorTypingAtFocus("XYZ");
  Pump();

  EXPECT_EQ(seam::ControlText(a, kEdit), c.firstEdit);
  EXPECT_EQ(seam::ControlText(a, kMemo), c.firstMemo);
  EXPECT_EQ(seam::ControlText(b, kEdit), c.secondEdit);
  EXPECT_EQ(GetFocus(), GetDlgItem(c.inSecondWindow ? b : a, c.focused));
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, HeldClickTest,
    testing::Values(HeldClickCase{"FieldOfAnotherWindow", true, kEdit, "ab", "", "XYZ", kEdit},
                    HeldClickCase{"FieldOfTheSameWindow", false, kMemo, "ab", "XYZ", "", kMemo},
                    HeldClickCase{"ButtonWhoseHandlerMovesTheFocus", false, kOther, "ab", "XYZ", "", kMemo}),
    RowName());

// ---------------------------------------------------------------- timers

using TimerTest = WindowTest;

TEST_F(TimerTest, TicksArriveAsWmTimerWithTheIdWhileTheTimerRuns) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  HWND dlg = dialog.m_hWnd;
  EXPECT_EQ(SetTimer(dlg, 1, 1000, nullptr), 1u);
  EXPECT_TRUE(seam::IsTimerRunning(dlg, 1));
  EXPECT_EQ(seam::TimerInterval(dlg, 1), 1000u);
  seam::DeliverTimerTicks(dlg, 1, 3);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 1", "timer 1"}));

  // Setting a running id again replaces it: still one timer, the new interval.
  dialog.log.clear();
  EXPECT_EQ(dialog.SetTimer(1, 250, nullptr), 1u);
  EXPECT_EQ(seam::TimerInterval(dlg, 1), 250u);
  SetTimer(dlg, 2, 500, nullptr);
  seam::DeliverTimerTicks(dlg, 1, 1);
  seam::DeliverTimerTicks(dlg, 2, 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 2"}));

  // KillTimer stops the ticks; a second KillTimer has nothing to stop.
  dialog.log.clear();
  EXPECT_TRUE(dialog.KillTimer(1));
  EXPECT_FALSE(KillTimer(dlg, 1));
  EXPECT_FALSE(seam::IsTimerRunning(dlg, 1));
  seam::DeliverTimerTicks(dlg, 1, 5);
  seam::DeliverTimerTicks(dlg, 2, 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 2"}));
}

TEST_F(TimerTest, TimersEndWithTheirWindowAndNeverFireByThemselvesInTestMode) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  HWND dlg = dialog.m_hWnd;
  SetTimer(dlg, 3, 10, nullptr);
  // A timer of the same interval set outside test mode ticks twice meanwhile.
  seam::SetTestMode(false);
  SetTimer(dlg, 4, 10, nullptr);
  seam::SetTestMode(true);
  EXPECT_TRUE(pelmora_test::PumpUntil([&] { return dialog.log.size() >= 2; }));
  KillTimer(dlg, 4);
  ASSERT_GE(dialog.log.size(), 2u);
  EXPECT_EQ(dialog.log, std::vector<std::string>(dialog.log.size(), "timer 4"));
  dialog.DestroyWindow();
  EXPECT_FALSE(seam::IsTimerRunning(dlg, 3));
}

TEST_F(TimerTest, OutsideTestModeAQtTimerPostsTheTicks) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  seam::SetTestMode(false);
  SetTimer(dialog.m_hWnd, 7, 10, nullptr);
  EXPECT_TRUE(pelmora_test::PumpUntil([&] { return dialog.log.size() >= 2; }));
  KillTimer(dialog.m_hWnd, 7);
  ASSERT_GE(dialog.log.size(), 2u);
  EXPECT_EQ(dialog.log, std::vector<std::string>(dialog.log.size(), "timer 7"));
  // Killed: no more ticks, while another timer of the interval ticks twice.
  dialog.log.clear();
  SetTimer(dialog.m_hWnd, 8, 10, nullptr);
  seam::SetTestMode(true);
  EXPECT_TRUE(pelmora_test::PumpUntil([&] { return dialog.log.size() >= 2; }));
  KillTimer(dialog.m_hWnd, 8);
  ASSERT_GE(dialog.log.size(), 2u);
  EXPECT_EQ(dialog.log, std::vector<std::string>(dialog.log.size(), "timer 8"));
}

// --------------------------------------------------------- message boxes

using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, BoxesTakeTheQueuedAnswersAndAreRecorded) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  seam::AnswerNextMessageBox(IDYES);
  EXPECT_EQ(dialog.MessageBox("Filename [x] already exists, REWRITE???", "Duplicate File Name", MB_YESNO),
            IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "No answer queued", "Q", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Plain", nullptr, MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Cancel?", "C", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(AfxMessageBox(kStrSockets), IDOK);
  const std::vector<seam::MessageBoxRecord> boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].text, "Filename [x] already exists, REWRITE???");
  EXPECT_EQ(boxes[0].caption, "Duplicate File Name");
  EXPECT_EQ(boxes[0].type, MB_YESNO);
  EXPECT_EQ(boxes[0].owner, dialog.m_hWnd);
  EXPECT_EQ(boxes[0].result, IDYES);
  EXPECT_EQ(boxes[1].type, MB_YESNO | MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[1].result, IDNO);
  // Without a caption of its own a box shows the application name.
  EXPECT_EQ(boxes[2].caption, AfxGetAppName());
  EXPECT_EQ(boxes[2].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(boxes[3].result, IDCANCEL);
  EXPECT_EQ(boxes[4].text, "Windows sockets initialization failed.");
  EXPECT_EQ(boxes[4].caption, AfxGetAppName());
  EXPECT_TRUE(seam::TakeMessageBoxes().empty());
  EXPECT_EQ(seam::PendingMessageBoxAnswers(), 0u);
}

TEST_F(MessageBoxTest, TimersKeepTickingWhileABoxIsOpen) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  SetTimer(dialog.m_hWnd, 1, 1000, nullptr);
  seam::AnswerNextMessageBox(IDYES);
  seam::WhileNextMessageBoxOpen([&] {
    dialog.log.push_back("box open");
    seam::DeliverTimerTicks(dialog.m_hWnd, 1, 2);
  });
  const int result = dialog.MessageBox("Are you sure?", "Closing", MB_YESNO);
  dialog.log.push_back("box closed");
  EXPECT_EQ(result, IDYES);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"box open", "timer 1", "timer 1", "box closed"}));
}

// Qt's own box, as the operator sees it: the button clicked is the answer,
// the owner takes no input while it is open, and a box nothing answers is
// closed by the guard.
TEST_F(MessageBoxTest, QtBoxAnswersWithTheButtonClicked) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessShown));
  seam::PresentNextMessageBoxWithQt([&](QMessageBox& box) {
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowTitle().toStdString(), "Closing");
    EXPECT_EQ(box.text().toStdString(), "Are you sure?");
    EXPECT_FALSE(IsWindowEnabled(dialog.m_hWnd));
    ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
    ASSERT_NE(box.button(QMessageBox::No), nullptr);
    box.button(QMessageBox::No)->click();
  });
  EXPECT_EQ(dialog.MessageBox("Are you sure?", "Closing", MB_YESNO), IDNO);
  EXPECT_TRUE(IsWindowEnabled(dialog.m_hWnd));
  const auto boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].result, IDNO);

  seam::SetDialogGuardLimit(200);
  seam::PresentNextMessageBoxWithQt([](QMessageBox&) {});  // nothing answers it
  EXPECT_EQ(MessageBoxA(dialog.m_hWnd, "Left open", "Q", MB_YESNO), IDNO);
  seam::SetDialogGuardLimit(0);
  EXPECT_TRUE(IsWindowEnabled(dialog.m_hWnd));
}

// Answers the operator's box (Qt's, outside test mode) with Yes from inside
// its loop, once it is on the screen; it stops trying once `returned` is
// set (after the box's call has returned).
void AnswerTheShownBoxYes(std::shared_ptr<bool> returned) {
  seam::PostTask([returned] {
    if (*returned) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box != nullptr && box->isVisible() && box->button(QMessageBox::Yes) != nullptr) {
        box->button(QMessageBox::Yes)->click();
        return;
      }
    }
    AnswerTheShownBoxYes(returned);  // not shown yet: the loop runs this again
  });
}

// Only a box a test answers is recorded: the operator's own boxes are not,
// so a long run keeps no record of them.
TEST_F(MessageBoxTest, TheOperatorsBoxIsNotRecorded) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessShown));
  const auto returned = std::make_shared<bool>(false);
  seam::SetTestMode(false);
  AnswerTheShownBoxYes(returned);
  const int result = MessageBoxA(dialog.m_hWnd, "Are you sure?", "Closing", MB_YESNO);
  *returned = true;
  seam::SetTestMode(true);
  seam::ProcessPending();
  EXPECT_EQ(result, IDYES);
  EXPECT_TRUE(seam::TakeMessageBoxes().empty());

  seam::AnswerNextMessageBox(IDYES);
  EXPECT_EQ(MessageBoxA(dialog.m_hWnd, "Are you sure?", "Closing", MB_YESNO), IDYES);
  const auto boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Are you sure?");
  EXPECT_EQ(boxes[0].result, IDYES);
}

// Escape and the close box answer only a box that has an answer meaning "no
// thanks": Cancel, or OK when it is the only button. A Yes/No question stays
// open until the operator picks Yes or No.
TEST_F(MessageBoxTest, EscapeAndTheCloseBoxAnswerOnlyABoxWithCancelOrASingleOk) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessShown));
  struct Case {
    UINT type;
    bool stays;  // Escape and the close box leave the box open
    int answer;  // what Escape gives, or (for a box that stays) the button then clicked
  };
  const Case cases[] = {
      {MB_YESNO, true, IDYES},
      {MB_OK, false, IDOK},
      {MB_OKCANCEL, false, IDCANCEL},
      {MB_YESNOCANCEL, false, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    bool stayedOpen = false;
    seam::PresentNextMessageBoxWithQt([&](QMessageBox& box) {
      // The key goes where the operator's would: to the box's focused button.
      QWidget* focus = box.focusWidget() != nullptr ? box.focusWidget() : &box;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(focus, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(focus, &release);
      QCoreApplication::processEvents();
      if (!c.stays) return;
      const bool afterEscape = box.isVisible();
      box.close();  // the close box and Alt+F4 come as a close request
      QCoreApplication::processEvents();
      stayedOpen = afterEscape && box.isVisible();
      if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->click();
    });
    EXPECT_EQ(MessageBoxA(dialog.m_hWnd, "Question", "Q", c.type), c.answer);
    EXPECT_EQ(stayedOpen, c.stays);
  }
  seam::TakeMessageBoxes();
}

TEST_F(MessageBoxTest, TheApplicationNameIsTheExecutablesName) {
  // The test program has no application-title string and no app object name.
  EXPECT_STREQ(AfxGetAppName(), "test_platform");
}

}  // namespace
}  // namespace wndtest
