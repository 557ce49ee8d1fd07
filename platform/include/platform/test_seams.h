// Test seams of the window half: drive windows as an operator would, answer
// message boxes and file dialogs, deliver timer ticks without waiting.
// Tests only; the program never calls these.
//
// Using them (test code needs no Qt header; everything runs on Qt's
// offscreen platform, no display is ever needed):
// - seam::StartApplication(&resources) once per test (SetUp): it makes the Qt
//   application on first use (offscreen unless QT_QPA_PLATFORM says
//   otherwise), installs the resource table and turns test mode on.
// - Nothing here waits for an operator. In test mode message boxes and file
//   dialogs never appear: each takes the next queued answer (or the default
//   named below) and is recorded, unless the test asked for Qt's real dialog
//   with a hook (see "common dialogs" below); timers never fire by
//   themselves, only DeliverTimerTicks ticks them.
// - A modal dialog (DoModal, DialogBoxParamA) runs its loop on the calling
//   thread; drive it with tasks posted before (PostTask) or from its
//   OnInitDialog: they run from inside the loop, in order, and may press
//   keys, click, answer boxes and post further tasks. A test-mode modal
//   loop that has nothing left to dispatch for 10 seconds gives up: its
//   DoModal returns -1 and a line on stderr names the dialog, so a test that
//   forgets to end its dialog fails instead of hanging.
// - The calls below are synchronous unless named Post... or Queue...: the
//   handler has run when they return. Posted messages, queued input and
//   posted tasks wait in the thread's one queue until a pump, a modal loop
//   or ProcessPending dispatches them, in posting order.
// - Handles may be stale: every seam ignores a window that no longer exists.
// - PostTask and PostMessageA may be called from any thread (a scripted
//   server's thread, say); every other call belongs to the test's thread.
#pragma once

#include <platform/windef.h>

#include <functional>
#include <string>
#include <vector>

struct ResourceTable;
class QFileDialog;
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
class QMessageBox;
class QPrintDialog;

namespace seam {

// Makes the Qt application (offscreen in tests) and installs the resources,
// as AfxWinMain does, without running the application object. Idempotent.
void StartApplication(const ResourceTable* resources);

// Test mode: message boxes and file dialogs never appear or wait; they take
// the queued answers below. Timers never fire by themselves; only
// DeliverTimerTicks ticks them. On by StartApplication.
void SetTestMode(bool on);

// ---- common dialogs: the presenter seam ----
// Every common dialog (message boxes, the open and save file dialogs, the
// print dialog) asks through one seam: the dialog builds a
// request of what it would ask the operator (the structs below) and hands it
// to a presenter, which gives the answer; DoModal / MessageBoxA only build
// the request and apply the answer, with no test-mode branch of their own.
// Who presents, for each dialog:
//   1. a one-shot presenter queued for the next dialog of its kind, oldest
//      first: Present...WithQt below shows Qt's real dialog and runs the
//      test's hook on it at once, when it is shown; nothing polls for it;
//   2. otherwise in test mode the scripted presenter: it takes the next
//      answer queued with Answer... / Cancel... or gives the default named
//      below; nothing appears, nothing waits;
//   3. otherwise (a real run) Qt's dialog for the operator.
// Every request that 1. or 2. answers is recorded with its answer (Take...
// give them); the operator's dialogs (3.) are not, so a long run does not
// grow by them.
// A Qt dialog shown for a test is guarded: if it is still open 10 s after it
// appeared (SetDialogGuardLimit) (the hook did not end it, or a warning box of Qt's opened in a
// nested loop), every Qt dialog still open is rejected and a line on stderr
// says so; the dialog then answers Cancel, so the test fails in seconds
// instead of hanging. The dialog never outlives its DoModal / MessageBoxA.
// A hook that was queued but never used would drive some later test's
// dialog: end the test with ClearDialogScripts().
// Adding a kind (platform/src/dlg_seam.h): a request and answer struct here,
// a dlg::DialogSeam<Request, Answer> built from a Qt presenter (which runs
// Qt's dialog with dlg::RunQtDialog) and a scripted presenter, the seam calls
// below for it, and the kind's queue in ClearDialogScripts.

// Drops every queued answer and one-shot presenter of every common dialog.
void ClearDialogScripts();
// The guard's limit for a Qt dialog shown for a test (10 000 ms; 0 or less
// puts that back).
void SetDialogGuardLimit(int milliseconds);

// ---- message boxes ----
struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;  // MB_* bits as given
  HWND owner = nullptr;
  int result = 0;  // what the box returned (0 while it is still open)
};
// The next box returns `result`. Without a queued answer a box returns IDOK
// for MB_OK, IDNO for MB_YESNO / MB_YESNOCANCEL, IDCANCEL for MB_OKCANCEL.
void AnswerNextMessageBox(int result);
// While a box is "open" the test can run code inside its loop (e.g. deliver
// timer ticks), as happens while a real box waits for the operator.
void WhileNextMessageBoxOpen(std::function<void()> action);
// The next box is Qt's real message box; `whenShown` runs as soon as it is
// shown and ends it (a button's click(), say). The box's answer is the
// button clicked, as for the operator.
void PresentNextMessageBoxWithQt(std::function<void(QMessageBox&)> whenShown);
std::vector<MessageBoxRecord> TakeMessageBoxes();  // boxes shown since the last call
std::size_t PendingMessageBoxAnswers();

// ---- file dialogs ----
// What an open or save dialog asks (from CFileDialog and its OPENFILENAMEA).
struct FileDialogRequest {
  bool open = true;
  HWND owner = nullptr;
  std::string title;
  std::string initialDir;
  std::string filter;  // as given to the class ("Name|pattern|...|")
  DWORD filterIndex = 1;
  DWORD flags = 0;
  DWORD bufferSize = 0;
  std::string defExt;
  std::string fileName;  // initial file name
};
using FileDialogRecord = FileDialogRequest;
// The operator's answer: OK with the chosen paths (relative ones are taken
// from the working directory), or Cancel.
struct FileDialogAnswer {
  bool ok = false;
  std::vector<std::string> paths;
};
// The next file dialog ends with OK and these full paths (several only with
// OFN_ALLOWMULTISELECT, all in one folder); before it ends it changes the
// working directory to `browseTo` when given, as browsing does.
void AnswerNextFileDialog(std::vector<std::string> paths, std::string browseTo = {});
// The next file dialog ends with Cancel (after browsing to `browseTo`).
// Without a queued answer a file dialog is cancelled.
void CancelNextFileDialog(std::string browseTo = {});
// The next file dialog is Qt's real one, set up from the request; `whenShown`
// runs as soon as it is shown and ends it (accept() or reject(), as its
// buttons do). Browsing in it moves the working directory.
void PresentNextFileDialogWithQt(std::function<void(QFileDialog&)> whenShown);
std::vector<FileDialogRecord> TakeFileDialogs();

// ---- print dialogs ----
// What a print dialog asks (from CPrintDialog and its PRINTDLGA).
struct PrintDialogRequest {
  HWND owner = nullptr;
  DWORD flags = 0;  // PD_* bits as given
  bool setupOnly = false;
};
using PrintDialogRecord = PrintDialogRequest;
// The operator's answer: OK with the chosen printer's context (given only
// when the request has PD_RETURNDC), the range chosen (PD_SELECTION or
// PD_PAGENUMS, else all pages) and the copies; or Cancel.
struct PrintDialogAnswer {
  bool ok = false;
  HDC dc = nullptr;
  DWORD range = 0;
  int copies = 1;
};
// The next print dialog ends with OK on the printer of `dc` (a context from
// MakeRecordingDC or MakePdfDC, gdi_test_seams.h); the dialog hands it on
// with PD_RETURNDC and deletes it otherwise. `range`: PD_SELECTION when the
// operator chose the selection.
void AnswerNextPrintDialog(HDC dc, DWORD range = 0);
// The next print dialog ends with Cancel. Without a queued answer a print
// dialog is cancelled.
void CancelNextPrintDialog();
// The next print dialog is Qt's real one, set up from the request;
// `whenShown` runs as soon as it is shown and ends it (accept() or reject()).
void PresentNextPrintDialogWithQt(std::function<void(QPrintDialog&)> whenShown);
std::vector<PrintDialogRecord> TakePrintDialogs();

// ---- driving windows (all synchronous unless named Post...) ----
// A click on control `id` of `dialog`, as the mouse gives it: check boxes
// toggle, the parent gets BN_CLICKED. Disabled or hidden controls ignore it.
void Click(HWND dialog, int id);
// The same click, queued: dispatched by the next pump or modal loop.
void PostClick(HWND dialog, int id);
// Replaces the text of an edit or combo box as typing does (edit styles
// apply: ES_NUMBER drops non-digits, ES_UPPERCASE / CBS_UPPERCASE upper-case).
void Type(HWND dialog, int id, const std::string& text);
// List box: select item `index` as a click does (extended selection: alone,
// or added with Ctrl when `add`); the item becomes the current item.
void SelectListItem(HWND dialog, int id, int index, bool add = false);
void DoubleClickListItem(HWND dialog, int id, int index);
// Combo box: choose item `index` from the list (CBN_SELCHANGE to the parent).
void ChooseComboItem(HWND dialog, int id, int index);
void Focus(HWND dialog, int id);
enum class Key { Enter, Escape, AltF4, AltSpace, Tab };
// A key press given to the window with the focus (or to the dialog itself).
void PressKey(HWND window, Key key);
// The same click and key as the window system delivers them: Qt input that
// arrives through Qt's event loop and waits in the thread's queue until a
// pump or a loop dispatches it. A loop of the layer's (modal dialogs, boxes,
// file dialogs, ProcessPending, DeliverTimerTicks) gives the dialog manager's
// keys (Tab, Enter, Escape, Alt+F4, Alt+Space) their meaning; a pump of the
// program's own (PeekMessageA / DispatchMessageA) delivers them as plain
// keys, which the controls ignore.
void QueueOperatorClick(HWND dialog, int id);
void QueueOperatorKey(HWND window, Key key);
// Characters typed by the operator into the window with the focus (or
// `window` first given the focus), queued the same way.
void QueueOperatorTyping(HWND window, const std::string& text);
// Characters typed as the window system hands them on: to the widget that has
// the focus as they arrive, whatever clicks wait in the queue before them.
void QueueOperatorTypingAtFocus(const std::string& text);
// A menu command chosen by the operator from the window's menu bar.
void ChooseMenuCommand(HWND window, UINT id);
// A command chosen from the window's system menu (WM_SYSCOMMAND).
void ChooseSystemCommand(HWND window, UINT id);
// The close box of the title bar.
void PressCloseBox(HWND window);
// The texts of the system menu pop-up now shown for the window (Alt+Space),
// or empty when none is shown. Choosing from it: ChooseSystemCommand.
std::vector<std::string> OpenSystemMenuTexts(HWND window);

// ---- timers ----
// Delivers `count` ticks of timer `id` of `window`, one after the other, as
// the queue would (each a WM_TIMER dispatched, pending messages pumped between
// ticks). A tick is delivered only while the timer runs.
void DeliverTimerTicks(HWND window, UINT_PTR id, int count);
bool IsTimerRunning(HWND window, UINT_PTR id);
UINT TimerInterval(HWND window, UINT_PTR id);

// ---- painting ----
// A window asks to be repainted at most once per display frame: a request
// within one frame of the last paint waits until the frame is over (a pump
// or an idle loop then paints it, and so does a socket wait of this thread
// that is still waiting then). The frame clock can be held still and moved
// on by hand, from any thread (a scripted server's, say); releasing it (on
// the test's thread) paints what waits.
void HoldFrameClock();
void AdvanceFrameClock(int milliseconds);  // holds it first when it runs
void ReleaseFrameClock();
int DisplayFrameMilliseconds();
// Runs `action` (on the windows' thread) each time the content of `window`
// (a control or a window) is painted; an empty action stops it.
void WhenPainted(HWND window, std::function<void()> action);

// ---- the loop ----
// Runs `task` from the message loop at the next pump or inside the next modal
// loop, in posting order; used to drive a modal dialog from a test.
void PostTask(std::function<void()> task);
// Dispatches everything pending (Qt events and posted messages) once, as the
// modal loop would.
void ProcessPending();
// Runs `action` from inside the loop of the next modal dialog that opens
// (DoModal, DialogBoxParamA), once it is initialised and shown, with its
// handle. Actions queue up, one for each modal dialog in turn; a pump before
// the dialog opens does not run them, so code that pumps and then opens a
// dialog can be driven without polling for the dialog.
void AtNextModalDialog(std::function<void(HWND dialog)> action);
// Drops the actions that no dialog has taken yet; returns how many there were.
std::size_t DropModalDialogActions();
// The modal dialog whose loop runs innermost, or nullptr.
HWND CurrentModalDialog();
// Every top-level window that exists (main dialog, composer, boxes excluded).
std::vector<HWND> TopLevelWindows();
// Every window handle alive now (top-level windows and controls), and every
// widget the windows hold: a window given back on destruction leaves both
// as they were before it was made.
std::size_t LiveWindowCount();
std::size_t LiveWidgetCount();

// ---- inspection ----
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);
bool ControlReadOnly(HWND dialog, int id);
std::vector<std::string> ListItems(HWND dialog, int id);  // list box or combo list
std::vector<int> SelectedListItems(HWND dialog, int id);
// Comparisons that sorted list and combo boxes have made so far to find
// the places of the items added to them.
long long SortedListComparisons();
std::vector<std::string> MenuBarTexts(HWND window);  // texts of the menu bar's items
// Saves a picture of the window (PNG) for a person to look at.
bool SaveScreenshot(HWND window, const std::string& pngPath);

// ---- the clipboard ----
// The system clipboard's text (UTF-8, line ends as the clipboard holds
// them: LF), e.g. what WM_COPY put there; SetClipboardText replaces it.
std::string ClipboardText();
void SetClipboardText(const std::string& text);

// One DrawIcon call: the window painted (null outside a paint), the
// position and the icon.
struct IconDrawRecord {
  HWND window = nullptr;
  int x = 0;
  int y = 0;
  HICON icon = nullptr;
};
// Records the DrawIcon calls made while it lives; none is recorded while
// no recorder lives, so a long run does not grow by them. A recorder made
// while another lives takes the calls until it ends.
class IconDrawRecorder {
 public:
  IconDrawRecorder();
  ~IconDrawRecorder();
  IconDrawRecorder(const IconDrawRecorder&) = delete;
  IconDrawRecorder& operator=(const IconDrawRecorder&) = delete;
  // The calls since it was made or since the last Take.
  std::vector<IconDrawRecord> Take();

 private:
  friend BOOL(::DrawIcon)(HDC dc, int x, int y, HICON icon);
  IconDrawRecorder* m_previous;
  std::vector<IconDrawRecord> m_draws;
};

}  // namespace seam
