// Dialogs from templates: the dialog manager's keys and their ids, the focus
// rule, modal and modeless dialogs, data exchange, plain dialog procedures,
// text calls and dialog units.
#include "wnd_test_support.h"

#include <platform/afxwin.h>

#include <cstring>

namespace wndtest {
namespace {

// A dialog that records what reaches its handlers.
class KeysDialog : public CDialog {
 public:
  // The template id defaults to the keys dialog. Tests that reuse this class for a modeless
  // template pass that template here and pass it again to Create.
  explicit KeysDialog(UINT templateId = kKeysDialog, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

  // Entries are added in the order the handlers run ("init", "ok", "other", "third", "close").
  // Tests compare the whole vector, so an extra or missing entry fails them.
  std::vector<std::string> log;
  // OnInitDialog returns this value. TRUE lets the dialog manager focus the first tab stop, which
  // is IDOK in the keys template. FALSE keeps whatever focus OnInitDialog set.
  BOOL initResult = TRUE;
  int focusInInit = 0;  // control to focus in OnInitDialog (with FALSE)
  // When false, OnOK only logs. The dialog stays open, so a test can see Enter's command arrive
  // and then end the dialog with Escape.
  bool endOnOk = true;
  // DoDataExchange attaches these two to the template's controls. Once the modal dialog ends,
  // their m_hWnd is null again.
  CEdit m_edit;
  CButton m_other;

 protected:
  // The base exchange runs first, then both controls are attached. After that, CWnd::FromHandle on
  // the edit's window returns m_edit itself, not a temporary object.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kEdit, m_edit);
    DDX_Control(pDX, kOther, m_other);
  }
  BOOL OnInitDialog() override {
    // The base runs before anything is logged or focused, so its own set-up, such as the attached
    // controls, is in place first.
    CDialog::OnInitDialog();
    log.push_back("init");
    // Zero leaves the focus alone. A control id moves the focus there, and it only lasts if
    // initResult is FALSE.
    if (focusInInit) ::SetFocus(::GetDlgItem(m_hWnd, focusInInit));
    return initResult;
  }
  void OnOK() override {
    log.push_back("ok");
    // The entry is logged before the check, so "ok" shows up even when the dialog is kept open.
    // The base OnOK ends the dialog with IDOK.
    if (endOnOk) CDialog::OnOK();
  }
  void OnBnClickedOther() { log.push_back("other"); }
  void OnBnClickedThird() { log.push_back("third"); }
  // The entry is logged and then default handling runs. The tests show that default handling posts
  // the cancel command, so the dialog ends with IDCANCEL only once that command is dispatched.
  // OnCancel is not overridden, so no "cancel" entry ever appears.
  void OnClose() {
    log.push_back("close");
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

// Only the clicks of kOther and kThird have entries here. IDOK and the cancel command reach the
// virtual OnOK and OnCancel instead.
BEGIN_MESSAGE_MAP(KeysDialog, CDialog)
ON_BN_CLICKED(kOther, &KeysDialog::OnBnClickedOther)
ON_BN_CLICKED(kThird, &KeysDialog::OnBnClickedThird)
ON_WM_CLOSE()
END_MESSAGE_MAP()

using KeysTest = WindowTest;

// Each row describes one key scenario and its expected outcome.
struct KeyCase {
  const char* name;
  int focus;  // control given the focus first (0: as the dialog opened)
  seam::Key key;
  INT_PTR result;  // what DoModal returns
  std::vector<std::string> log;
};

// Each case presses one key in a freshly opened dialog; keys that do not end
// the dialog are followed by Escape.
TEST_F(KeysTest, KeysIssueTheDialogManagersIds) {
  // Enter goes to the default button unless the focus is on another push button, which gets the
  // click, or on an ES_WANTRETURN edit, which takes the new line. Rows that leave the dialog open
  // end with IDCANCEL because of the Escape pressed afterwards.
  const std::vector<KeyCase> cases = {
      {"Enter on the default button", 0, seam::Key::Enter, IDOK, {"init", "ok"}},
      {"Enter in a single-line edit", kEdit, seam::Key::Enter, IDOK, {"init", "ok"}},
      {"Enter in a list box", kList, seam::Key::Enter, IDOK, {"init", "ok"}},
      {"Enter in a multi-line edit without ES_WANTRETURN",
       kMultiNoReturn,
       seam::Key::Enter,
       IDOK,
       {"init", "ok"}},
      {"Enter on another push button", kOther, seam::Key::Enter, IDCANCEL, {"init", "other"}},
      {"Enter on a third push button", kThird, seam::Key::Enter, IDCANCEL, {"init", "third"}},
      {"Enter in an ES_WANTRETURN edit", kMemo, seam::Key::Enter, IDCANCEL, {"init"}},
      {"Escape", 0, seam::Key::Escape, IDCANCEL, {"init"}},
      {"Escape in an edit", kEdit, seam::Key::Escape, IDCANCEL, {"init"}},
      {"Alt+F4", 0, seam::Key::AltF4, IDCANCEL, {"init", "close"}},
  };
  // Each case gets a fresh dialog, because DoModal destroys the previous window.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeysDialog dialog;
    InsideModal([&c](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      if (c.focus) SetFocus(GetDlgItem(dlg, c.focus));
      // With no focus given, the key goes to the dialog window itself.
      seam::PressKey(c.focus ? GetDlgItem(dlg, c.focus) : dlg, c.key);
      // If the key only posted a command, this dispatches it while this dialog is still the
      // current modal one. The checks keep it from running for a destroyed or a different dialog.
      if (IsWindow(dlg) && seam::CurrentModalDialog() == dlg) {
        seam::ProcessPending();  // what the key posted
      }
      // Escape is pressed only if the dialog is still showing. Rows where the key already ended
      // the dialog skip it.
      if (IsWindow(dlg) && IsWindowVisible(dlg)) seam::PressKey(dlg, seam::Key::Escape);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.log, c.log);
  }
}

// A multi-line edit with ES_WANTRETURN keeps Enter for itself and inserts CR LF, so "first"
// becomes "first\r\n" and OnOK never runs.
TEST_F(KeysTest, EnterInAWantReturnEditStartsALine) {
  KeysDialog dialog;
  std::string memo;
  InsideModal([&memo](HWND dlg) {
    seam::Type(dlg, kMemo, "first");
    seam::PressKey(GetDlgItem(dlg, kMemo), seam::Key::Enter);
    memo = seam::ControlText(dlg, kMemo);
    seam::PressKey(dlg, seam::Key::Escape);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(memo, "first\r\n");
}

// With IDOK disabled, Enter from the edit produces no "ok", not even after pending messages are
// dispatched.
TEST_F(KeysTest, EnterWithADisabledDefaultButtonDoesNothing) {
  KeysDialog dialog;
  InsideModal([](HWND dlg) {
    EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
    seam::PressKey(GetDlgItem(dlg, kEdit), seam::Key::Enter);
    seam::ProcessPending();
    seam::PressKey(dlg, seam::Key::Escape);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init"}));
}

// The close box reaches OnClose at once, so the copied log already holds "close". The cancel
// command is only posted, so the dialog is still visible inside the action.
TEST_F(KeysTest, CloseBoxSendsCloseWhoseDefaultCancels) {
  KeysDialog dialog;
  std::vector<std::string> logAfterClose;
  InsideModal([&](HWND dlg) {
    seam::PressCloseBox(dlg);
    logAfterClose = dialog.log;
    // The cancel command is posted: the dialog is still there until it is dispatched.
    EXPECT_TRUE(IsWindowVisible(dlg));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(logAfterClose, (std::vector<std::string>{"init", "close"}));
}

// The focused id is recorded before each of the eight Tab presses. Seven tab stops plus one wrap
// give IDOK at both ends of the list.
TEST_F(KeysTest, TabFollowsTemplateOrderOverTabStops) {
  KeysDialog dialog;
  std::vector<int> order;
  InsideModal([&order](HWND dlg) {
    // Statics and disabled controls are no tab stops; the order wraps.
    for (int i = 0; i < 8; ++i) {
      order.push_back(GetDlgCtrlID(GetFocus()));
      seam::PressKey(dlg, seam::Key::Tab);
    }
    seam::PressKey(dlg, seam::Key::Escape);
  });
  dialog.DoModal();
  EXPECT_EQ(order, (std::vector<int>{IDOK, kOther, kEdit, kMemo, kList, kThird, kMultiNoReturn, IDOK}));
}

// With TRUE the first tab stop gets the focus, which is IDOK, as the tab order test also shows.
TEST_F(KeysTest, OnInitDialogTrueFocusesTheFirstTabStop) {
  KeysDialog dialog;
  int focused = 0;
  InsideModal([&focused](HWND dlg) {
    focused = GetDlgCtrlID(GetFocus());
    seam::PressKey(dlg, seam::Key::Escape);
  });
  dialog.DoModal();
  EXPECT_EQ(focused, IDOK);
}

// FALSE together with a focus set in OnInitDialog leaves kMemo focused instead of IDOK.
TEST_F(KeysTest, OnInitDialogFalseKeepsTheFocusItSet) {
  KeysDialog dialog;
  dialog.initResult = FALSE;
  dialog.focusInInit = kMemo;
  int focused = 0;
  InsideModal([&focused](HWND dlg) {
    focused = GetDlgCtrlID(GetFocus());
    seam::PressKey(dlg, seam::Key::Escape);
  });
  dialog.DoModal();
  EXPECT_EQ(focused, kMemo);
}

// Queued keys are not sent at once, so the log is unchanged until DoModal's loop dispatches them.
// Enter on kOther logs "other", and Escape then ends the dialog with IDCANCEL.
TEST_F(KeysTest, QueuedOperatorKeysReachTheDialogManagerWhenDispatched) {
  KeysDialog dialog;
  dialog.endOnOk = false;
  std::vector<std::string> beforeDispatch;
  InsideModal([&](HWND dlg) {
    seam::QueueOperatorKey(GetDlgItem(dlg, kOther), seam::Key::Enter);
    seam::QueueOperatorKey(dlg, seam::Key::Escape);
    beforeDispatch = dialog.log;  // nothing happens before a loop dispatches them
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(beforeDispatch, (std::vector<std::string>{"init"}));
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "other"}));
}

// The program's own pump (PeekMessageA / DispatchMessageA) hands the
// operator's keys to the control as plain keys: Tab, Enter, Escape and Alt+F4
// move no focus, press no OK or Cancel and close nothing, while typed
// characters and clicks still land. Afterwards the modal loop gives the same
// keys their meaning again.
TEST_F(KeysTest, AProgramsOwnPumpAppliesNoDialogManagerKeys) {
  // endOnOk is false so the Enter queued for the modal loop logs "ok" without ending the dialog.
  // The Escape after it then returns IDCANCEL, giving the final log {"init", "other", "ok"}.
  KeysDialog dialog;
  dialog.endOnOk = false;
  std::vector<std::string> afterPump;
  std::string focusAfterPump;
  int focusedAfterPump = 0;
  bool openAfterPump = false;
  InsideModal([&](HWND dlg) {
    // "ab", then four keys, then "c" are typed into the edit. The text ends as "abc", which shows
    // the keys added nothing to it.
    seam::QueueOperatorTyping(GetDlgItem(dlg, kEdit), "ab");
    for (const seam::Key key : {seam::Key::Enter, seam::Key::Escape, seam::Key::Tab, seam::Key::AltF4})
      seam::QueueOperatorKey(GetDlgItem(dlg, kEdit), key);
    seam::QueueOperatorTyping(GetDlgItem(dlg, kEdit), "c");
    // The click logs "other" and moves the focus to kOther.
    seam::QueueOperatorClick(dlg, kOther);
    MSG msg;
    // This plain pump, with TranslateMessage, is the program's own loop and not the dialog
    // manager's.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    afterPump = dialog.log;
    focusAfterPump = seam::ControlText(dlg, kEdit);
    focusedAfterPump = GetDlgCtrlID(GetFocus());
    // The dialog is still the current modal one and visible, so neither Escape nor Alt+F4 closed
    // it.
    openAfterPump = seam::CurrentModalDialog() == dlg && IsWindowVisible(dlg);
    // The same keys queued for the modal loop keep their meaning.
    seam::QueueOperatorKey(GetDlgItem(dlg, kEdit), seam::Key::Enter);
    seam::QueueOperatorKey(GetDlgItem(dlg, kEdit), seam::Key::Escape);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(afterPump, (std::vector<std::string>{"init", "other"}));
  EXPECT_EQ(focusAfterPump, "abc");
  EXPECT_EQ(focusedAfterPump, kOther);  // the click moved it, no key did
  EXPECT_TRUE(openAfterPump);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "other", "ok"}));
}

// ------------------------------------------------------------ modal dialogs

using ModalTest = WindowTest;

// Whatever EndDialog passes (1234 here) comes back from DoModal. By then the window is destroyed
// and m_hWnd is null.
TEST_F(ModalTest, DoModalReturnsTheEndDialogResultAndDestroysTheWindow) {
  KeysDialog dialog;
  HWND seen = nullptr;
  bool visibleInside = false;
  InsideModal([&](HWND dlg) {
    seen = dlg;
    visibleInside = IsWindowVisible(dlg) != FALSE;
    dialog.EndDialog(1234);
  });
  EXPECT_EQ(dialog.DoModal(), 1234);
  EXPECT_TRUE(visibleInside);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  // The attached controls let go of their windows with it.
  EXPECT_EQ(dialog.m_edit.m_hWnd, nullptr);
}

// The check runs inside the modal loop, while the attached controls still hold their windows.
TEST_F(ModalTest, DataExchangeAttachesTheControls) {
  KeysDialog dialog;
  bool attached = false;
  InsideModal([&](HWND dlg) {
    attached = dialog.m_edit.m_hWnd == GetDlgItem(dlg, kEdit) &&
               dialog.m_other.m_hWnd == GetDlgItem(dlg, kOther) &&
               CWnd::FromHandle(GetDlgItem(dlg, kEdit)) == &dialog.m_edit;
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  EXPECT_TRUE(attached);
}

// The owner is a shown modeless dialog. It is disabled only while the modal dialog runs and is
// enabled again once DoModal returns.
TEST_F(ModalTest, TheOwnerIsDisabledWhileAModalDialogRuns) {
  KeysDialog owner(kModelessShown);
  ASSERT_TRUE(owner.Create(kModelessShown));
  KeysDialog modal(kKeysDialog, &owner);
  BOOL ownerEnabledInside = TRUE;
  InsideModal([&](HWND) {
    ownerEnabledInside = IsWindowEnabled(owner.m_hWnd);
    modal.EndDialog(IDOK);
  });
  modal.DoModal();
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner.m_hWnd));
}

// With no template there is no window at all: DoModal returns -1 and OnInitDialog never runs.
TEST_F(ModalTest, AMissingTemplateGivesMinusOne) {
  KeysDialog dialog(kMissingTemplate);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(dialog.log.empty());
}

// The inner action is registered inside the outer one, so it fires for the inner dialog. After the
// inner DoModal returns, the outer dialog is current again, and Enter there ends it with IDOK.
TEST_F(ModalTest, NestedModalLoopsEndInnermostFirst) {
  KeysDialog outer;
  KeysDialog inner;
  std::vector<HWND> modalSeen;
  INT_PTR innerResult = 0;
  InsideModal([&](HWND outerDlg) {
    modalSeen.push_back(outerDlg);
    InsideModal([&](HWND innerDlg) {
      modalSeen.push_back(innerDlg);
      seam::PressKey(innerDlg, seam::Key::Escape);
    });
    innerResult = inner.DoModal();
    modalSeen.push_back(seam::CurrentModalDialog());
    seam::PressKey(outerDlg, seam::Key::Enter);
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  ASSERT_EQ(modalSeen.size(), 3u);
  EXPECT_NE(modalSeen[0], modalSeen[1]);
  EXPECT_EQ(modalSeen[2], modalSeen[0]);
  EXPECT_EQ(seam::CurrentModalDialog(), nullptr);
}

// Actions run first in, first out, one per dialog. A pump with no dialog open consumes none of
// them.
TEST_F(ModalTest, ActionsForTheNextModalDialogsWaitPastPumpsOnePerDialog) {
  std::vector<HWND> seen;
  seam::AtNextModalDialog([&](HWND dlg) {
    seen.push_back(dlg);
    seam::PressKey(dlg, seam::Key::Enter);
  });
  seam::AtNextModalDialog([&](HWND dlg) {
    seen.push_back(dlg);
    seam::PressKey(dlg, seam::Key::Escape);
  });
  // A pump before the dialog opens leaves them waiting.
  seam::ProcessPending();
  EXPECT_TRUE(seen.empty());
  KeysDialog first;
  KeysDialog second;
  EXPECT_EQ(first.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 1u);
  // By the time DoModal returns, the first dialog's window no longer exists.
  EXPECT_FALSE(IsWindow(seen[0]));
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(seen.size(), 2u);
  // One action is left unused. Dropping returns the count removed, 1 here, and a second drop finds
  // 0.
  seam::AtNextModalDialog([](HWND) {});
  EXPECT_EQ(seam::DropModalDialogActions(), 1u);
  EXPECT_EQ(seam::DropModalDialogActions(), 0u);
}

// --------------------------------------------------------- modeless dialogs

using ModelessTest = WindowTest;

// Visibility follows the template's WS_VISIBLE, and OnInitDialog runs even for the hidden dialog.
// A second Create on a dialog that already has a window fails.
TEST_F(ModelessTest, CreateShowsATemplateWithWsVisible) {
  KeysDialog shown(kModelessShown);
  KeysDialog hidden(kModelessHidden);
  ASSERT_TRUE(shown.Create(kModelessShown));
  ASSERT_TRUE(hidden.Create(kModelessHidden));
  EXPECT_TRUE(IsWindowVisible(shown.m_hWnd));
  EXPECT_FALSE(IsWindowVisible(hidden.m_hWnd));
  EXPECT_EQ(hidden.log, (std::vector<std::string>{"init"}));
  hidden.ShowWindow(SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(hidden.m_hWnd));
  EXPECT_FALSE(shown.Create(kModelessShown));  // it has a window already
}

// Escape hides a modeless dialog without destroying it. The close box posts cancel, so the dialog
// only disappears after the pending messages are processed.
TEST_F(ModelessTest, CancelHidesAModelessDialogAndCloseDoesSoThroughCancel) {
  KeysDialog dialog(kModelessShown);
  ASSERT_TRUE(dialog.Create(kModelessShown));
  seam::PressKey(dialog.m_hWnd, seam::Key::Escape);
  EXPECT_TRUE(IsWindow(dialog.m_hWnd));
  EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));

  dialog.ShowWindow(SW_SHOW);
  seam::PressCloseBox(dialog.m_hWnd);
  EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));  // the cancel command is posted
  seam::ProcessPending();
  EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "close"}));
}

// Destroying the owner also destroys the owned dialog and clears its m_hWnd. The owned dialog's
// log stays {"init"}, so no close message reached it.
TEST_F(ModelessTest, DestroyingTheOwnerDestroysOwnedWindowsWithoutClosingThem) {
  KeysDialog owner(kModelessShown);
  ASSERT_TRUE(owner.Create(kModelessShown));
  KeysDialog owned(kModelessShown, &owner);
  ASSERT_TRUE(owned.Create(kModelessShown, &owner));
  HWND ownedWindow = owned.m_hWnd;
  EXPECT_EQ(GetParent(ownedWindow), owner.m_hWnd);
  owner.DestroyWindow();
  EXPECT_FALSE(IsWindow(ownedWindow));
  EXPECT_EQ(owned.m_hWnd, nullptr);
  EXPECT_EQ(owned.log, (std::vector<std::string>{"init"}));
}

// --------------------------------------------------- plain dialog procedures

struct PlainRecord {
  // This is filled in by PlainProc, which has no object of its own. Each test resets it with
  // g_plain = {}.
  std::vector<std::string> messages;
  LPARAM initParam = 0;
  HWND window = nullptr;
};
PlainRecord g_plain;

// WM_COMMAND records the id, and only kOther ends the dialog, with 42. WM_CLOSE ends it with 1.
// Every other message returns FALSE, which leaves it to the default handling.
INT_PTR PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_plain.window = dialog;
      g_plain.initParam = lParam;
      g_plain.messages.push_back("init");
      return TRUE;
    case WM_COMMAND:
      g_plain.messages.push_back("command " + std::to_string(LOWORD(wParam)));
      if (LOWORD(wParam) == kOther) EndDialog(dialog, 42);
      return TRUE;  // Enter and Escape end nothing
    case WM_CLOSE:
      g_plain.messages.push_back("close");
      EndDialog(dialog, 1);
      return FALSE;
    default:
      return FALSE;
  }
}

using PlainDialogTest = WindowTest;

// Enter records command 1 (IDOK) and Escape records command 2 (IDCANCEL). Neither ends the dialog,
// because the procedure returns TRUE without calling EndDialog. The click records kOther's id and
// ends the dialog with 42. 0x1234 arrives as WM_INITDIALOG's lParam.
TEST_F(PlainDialogTest, InitDialogCarriesTheParameterAndEndDialogGivesTheResult) {
  g_plain = {};
  InsideModal([](HWND dlg) {
    seam::PressKey(dlg, seam::Key::Enter);
    seam::PressKey(dlg, seam::Key::Escape);
    EXPECT_TRUE(IsWindowVisible(dlg));
    seam::Click(dlg, kOther);
  });
  const INT_PTR result =
      DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kPlainDialog), nullptr, PlainProc, 0x1234);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(g_plain.initParam, 0x1234);
  EXPECT_EQ(g_plain.messages, (std::vector<std::string>{"init", "command 1", "command 2", "command 901"}));
  EXPECT_FALSE(IsWindow(g_plain.window));
}

// The instance handle is read from the owner window. Alt+F4 sends WM_CLOSE, which ends the dialog
// with 1 and records no command. The owner is disabled inside the dialog and enabled again
// afterwards.
TEST_F(PlainDialogTest, CloseEndsWithTheProceduresResultAndReenablesTheOwner) {
  g_plain = {};
  KeysDialog owner(kModelessShown);
  ASSERT_TRUE(owner.Create(kModelessShown));
  HWND instance =
      reinterpret_cast<HWND>(static_cast<std::intptr_t>(GetWindowLongA(owner.m_hWnd, GWL_HINSTANCE)));
  BOOL ownerEnabledInside = TRUE;
  int focusedInside = 0;
  InsideModal([&](HWND dlg) {
    ownerEnabledInside = IsWindowEnabled(owner.m_hWnd);
    focusedInside = GetDlgCtrlID(GetFocus());
    seam::PressKey(dlg, seam::Key::AltF4);
  });
  const INT_PTR result = DialogBoxParamA(reinterpret_cast<HINSTANCE>(instance),
                                         MAKEINTRESOURCEA(kPlainDialog), owner.m_hWnd, PlainProc, 0);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(focusedInside, IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner.m_hWnd));
  EXPECT_EQ(g_plain.messages, (std::vector<std::string>{"init", "close"}));
}

// A missing template gives -1 even with a null instance.
TEST_F(PlainDialogTest, AMissingTemplateFails) {
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kMissingTemplate), nullptr, PlainProc, 0), -1);
}

// ---------------------------------------------------------- texts and sizes

using WindowTextTest = WindowTest;

// The text to set, the count passed as the buffer size, the expected buffer contents, and the
// expected return value.
struct CountCase {
  const char* text;
  int count;
  const char* expected;
  int copied;
};

// The buffer is pre-filled with 'x' to catch writes past the NUL. "Pelmora 21.0" has 12 bytes: a
// count of 13 fits all of them plus the NUL, while 12 copies 11. With 4, there is room for 3
// bytes, but the third would split a two-byte character, so only "Gr" (2) is copied. With 5, there
// is room for 4 bytes, which take one whole two-byte character.
TEST_F(WindowTextTest, TextCallsCopyAtMostCountMinusOneAndANul) {
  KeysDialog dialog(kModelessHidden);
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  const std::vector<CountCase> cases = {
      {"Pelmora 21.0", 256, "Pelmora 21.0", 12},
      {"Pelmora 21.0", 13, "Pelmora 21.0", 12},
      {"Pelmora 21.0", 12, "Pelmora 21.", 11},
      {"Pelmora 21.0", 1, "", 0},
      {"", 10, "", 0},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       4, "Gr", 2},  // never half a character
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       5, "Gr\xC3\xBC", 4},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.count));
    SetWindowTextA(dialog.m_hWnd, c.text);
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowTextA(dialog.m_hWnd, buffer, c.count), c.copied);
    EXPECT_STREQ(buffer, c.expected);
    // This is the byte right after the NUL; it must still hold 'x'.
    EXPECT_EQ(buffer[c.copied + 1], 'x');  // nothing past the NUL
  }
  // A count of 0 writes nothing and returns 0, so "abc" survives. The window keeps the last text
  // that was set, in full.
  char untouched[4] = {'a', 'b', 'c', '\0'};
  EXPECT_EQ(GetWindowTextA(dialog.m_hWnd, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(seam::WindowText(dialog.m_hWnd),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
}

// A 4-byte buffer gets "hel" and a return of 3. A missing control id returns 0 and leaves an empty
// string. "12x" is not a number, so the call returns 0 and sets ok to FALSE.
TEST_F(WindowTextTest, DialogItemCallsReachTheControls) {
  KeysDialog dialog(kModelessHidden);
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  EXPECT_TRUE(SetDlgItemTextA(dialog.m_hWnd, kEdit, "hello"));
  char buffer[4];
  EXPECT_EQ(GetDlgItemTextA(dialog.m_hWnd, kEdit, buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "hel");
  EXPECT_EQ(GetDlgItemTextA(dialog.m_hWnd, kMissingTemplate, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  SetDlgItemInt(dialog.m_hWnd, kEdit, static_cast<UINT>(-17), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog.m_hWnd, kEdit, &ok, TRUE)), -17);
  EXPECT_TRUE(ok);
  SetDlgItemTextA(dialog.m_hWnd, kEdit, "12x");
  EXPECT_EQ(GetDlgItemInt(dialog.m_hWnd, kEdit, &ok, FALSE), 0u);
  EXPECT_FALSE(ok);
  CString text;
  dialog.GetDlgItem(kEdit)->GetWindowText(text);
  EXPECT_STREQ(text, "12x");
}

// The proportions are compared cross-multiplied. A tolerance of kKeysWidth allows the edit to be
// off by one pixel.
TEST_F(WindowTextTest, SizesFollowTheDialogUnitsOfTheTemplateFont) {
  KeysDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  RECT client{};
  RECT edit{};
  ASSERT_TRUE(GetClientRect(dialog.m_hWnd, &client));
  ASSERT_TRUE(GetClientRect(GetDlgItem(dialog.m_hWnd, kEdit), &edit));
  // Same font, so the pixel sizes keep the dialog-unit proportions (within rounding).
  EXPECT_NEAR(client.right * kEditWidth, edit.right * kKeysWidth, kKeysWidth);
  EXPECT_NEAR(client.bottom * kEditHeight, edit.bottom * kKeysHeight, kKeysHeight);
  // An 8-point sans-serif gives a few pixels per dialog unit, as on Windows.
  EXPECT_GT(client.right, kKeysWidth);
  EXPECT_LT(client.right, kKeysWidth * 3);
}

}  // namespace
}  // namespace wndtest
