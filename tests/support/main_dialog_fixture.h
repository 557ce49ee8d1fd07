// A gtest fixture for tests of the real main dialog (CPelmoraDlg) on real Qt
// widgets in a fresh temporary working directory.
//
// Every test gets:
//   - its own empty working directory (the process chdirs into it; it is
//     removed afterwards), so Pelmora.INI, servers.ini,
//     servers_additional.ini and the day's log file are the test's own;
//   - the Qt application started in test mode with the program's resource
//     table (message boxes and file dialogs take queued answers, timers tick
//     only through seam::DeliverTimerTicks);
//   - this computer named kHostName (a name that never resolves), so a
//     session greets with "HELO pelmora-test.invalid" on any machine;
//   - the layer's clock fixed at kDefaultClock with local time = UTC, so the
//     day's log file name and the time stamps are known (SetLocalClock moves
//     it);
//   - by default, the main dialog made modeless before the test body runs
//     (Dialog(), Window()). A fixture that must write files first passes
//     DialogAtSetUp::No to the constructor (or overrides
//     PrepareWorkingDirectory) and calls CreateMainDialog itself.
//
// Typical use:
//
//   class StartTest : public pelmora_test::MainDialogFixture {
//    protected:
//     StartTest() : MainDialogFixture(DialogAtSetUp::No) {}
//   };
//   TEST_F(StartTest, Something) {
//     WriteLines("servers.ini", {"Box;127.0.0.1;2525;box;"});
//     CreateMainDialog();                            // OnInitDialog has run
//     seam::Click(Window(), IDC_SEND_NEXT);
//     EXPECT_EQ(LogTexts().back(), "...");           // the on-screen list
//     EXPECT_EQ(LogFileTexts().back(), "...");       // the day's log file
//   }
//
// or, as the program runs it, modally with a script that runs from the
// dialog's own modal loop once its initialisation is complete:
//
//   INT_PTR result = RunMainDialogModal([&](CPelmoraDlg& dlg) {
//     seam::PressKey(dlg.m_hWnd, seam::Key::Escape);
//   });
//
// TearDown destroys the dialog, puts the run-time seams (clock, time zone,
// socket waits) back, drops unanswered message boxes and file dialogs,
// leaves the working directory and removes it.
#pragma once

#include <gtest/gtest.h>

#include <platform/afxwin.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

class CPelmoraDlg;

namespace pelmora_test {

// 2026-03-14 10:00:00, local time: the day's log file is "20260314.log".
inline constexpr int kDefaultClock[6] = {2026, 3, 14, 10, 0, 0};

// The host name gethostname gives during the test; under ".invalid", so no
// resolver is asked and the session's local name is the bare host name.
inline constexpr char kHostName[] = "pelmora-test.invalid";

enum class DialogAtSetUp { Yes, No };

class MainDialogFixture : public ::testing::Test {
 protected:
  explicit MainDialogFixture(DialogAtSetUp atSetUp = DialogAtSetUp::Yes) : m_dialogAtSetUp(atSetUp) {}

  void SetUp() override;
  void TearDown() override;
  // Runs after the working directory and the clock are ready and before
  // the dialog is made at SetUp.
  virtual void PrepareWorkingDirectory() {}

  // ---- the working directory ----
  const std::filesystem::path& WorkDir() const { return m_workDir->Path(); }
  // Writes the bytes as given (write "\r\n" for Windows line ends), making
  // the folders of the path; returns the file's full path.
  std::string WriteFile(const std::string& relativePath, const std::string& bytes) const;
  // Writes each line followed by CR LF, as the program's own files are.
  void WriteLines(const std::string& relativePath, const std::vector<std::string>& lines) const;
  bool FileExists(const std::string& relativePath) const;
  // The file's bytes; empty when it does not exist.
  std::string ReadFile(const std::string& relativePath) const;
  // The file's lines without their line ends (CR LF or LF). A last line
  // without a line end counts too.
  std::vector<std::string> ReadLines(const std::string& relativePath) const;

  // ---- the clock (local time = UTC during the test) ----
  void SetLocalClock(int year, int month, int day, int hour, int minute, int second);
  void AdvanceClock(int seconds);
  static std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second);

  // ---- the dialog ----
  // Builds the dialog modeless (Create(IDD_PELMORA_DIALOG)); OnInitDialog has
  // run when it returns. One dialog per test at a time.
  CPelmoraDlg& CreateMainDialog();
  // The dialog made at SetUp or by CreateMainDialog, and its window.
  CPelmoraDlg& Dialog() const { return *m_dialog; }
  bool HasDialog() const { return m_dialog != nullptr; }
  HWND Window() const;
  // Destroys the dialog's window and object (also done by TearDown).
  void DestroyMainDialog();
  // Runs a new dialog modally, as the application does. `script` runs from
  // the dialog's modal loop once OnInitDialog has returned; tasks that it
  // posts (seam::PostTask) run next, from the same loop while the dialog
  // runs. A dialog still running after them is ended with IDCANCEL.
  // Returns DoModal's result; the dialog object is gone afterwards.
  INT_PTR RunMainDialogModal(const std::function<void(CPelmoraDlg&)>& script);

  // ---- the log ----
  // "YYYYMMDD.log" of the clock's present local date.
  std::string TodaysLogFileName() const;
  // The texts of the day's log file (or `fileName`), each line without its
  // "hh:mm:ss > " stamp and its CR LF.
  std::vector<std::string> LogFileTexts(const std::string& fileName = {}) const;
  // The on-screen log list's items, as shown, and without their stamps
  // (items that carry no stamp, like "Null Received", stay whole).
  std::vector<std::string> LogListItems() const;
  std::vector<std::string> LogTexts() const;
  static std::string WithoutStamp(const std::string& line);
  // Empties the on-screen log list (the log file keeps its lines).
  void ClearLog() const;

 private:
  DialogAtSetUp m_dialogAtSetUp;
  std::optional<TempWorkingDirectory> m_workDir;
  std::unique_ptr<CPelmoraDlg> m_dialog;
};

}  // namespace pelmora_test

// Reaches the dialog's protected handlers and overrides from tests (the
// dialog class names it as a friend).
class MainDialogTestAccess {
 public:
  static void OnOK(CPelmoraDlg& dlg);
  static void OnTimer(CPelmoraDlg& dlg, UINT_PTR id);
  static void OnBnClickedStartMeteredMail(CPelmoraDlg& dlg);
  static void OnCbnSelchangeServer(CPelmoraDlg& dlg);
  static void OnPaint(CPelmoraDlg& dlg);
  static HCURSOR OnQueryDragIcon(CPelmoraDlg& dlg);
};
