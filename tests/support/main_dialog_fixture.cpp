/*
 * Gives each test of the main dialog a fresh working directory, fixed seams and clock, and a
 * dialog made modeless or run modally. SetUp builds the directory first, then starts the
 * application and resets its seams, sets the clock, runs PrepareWorkingDirectory and finally makes
 * the dialog; TearDown undoes this in reverse. The file helpers resolve paths against WorkDir. The
 * log helpers read either the day's file or the on-screen list and strip the time stamp from each
 * line. MainDialogTestAccess forwards calls to the dialog's protected handlers.
 */
#include "main_dialog_fixture.h"

#include "app/pelmora_dlg.h"
#include "composer/pelmora_editor.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <platform/crt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace pelmora_test {

void MainDialogFixture::SetUp() {
  m_workDir.emplace();
  // A failed ASSERT returns from SetUp at once, so nothing later runs without a working directory.
  ASSERT_FALSE(WorkDir().empty());

  seam::StartApplication(&PelmoraResources());
  seam::SetTestMode(true);
  seam::TakeMessageBoxes();
  seam::TakeFileDialogs();
  seam::DropModalDialogActions();
  seam::ResetRuntimeSeams();
  seam::SetHostName(kHostName);
  // The clock is set before any dialog exists, so the first log lines are stamped and filed under
  // kDefaultClock.
  SetLocalClock(kDefaultClock[0], kDefaultClock[1], kDefaultClock[2], kDefaultClock[3], kDefaultClock[4],
                kDefaultClock[5]);
  // The globals are cleared so that no pointer left over from an earlier test survives into this
  // one.
  g_mainDlg = nullptr;
  g_editor = nullptr;

  PrepareWorkingDirectory();
  // A fatal failure in PrepareWorkingDirectory stops SetUp before the dialog is made.
  if (HasFatalFailure()) return;
  if (m_dialogAtSetUp == DialogAtSetUp::Yes) CreateMainDialog();
}

void MainDialogFixture::TearDown() {
  // The dialog goes first, while the seams and the directory still exist, because its destruction
  // may post messages or write the log.
  DestroyMainDialog();
  seam::ProcessPending();
  seam::TakeMessageBoxes();
  seam::TakeFileDialogs();
  seam::ClearDialogScripts();
  seam::DropModalDialogActions();
  seam::ResetRuntimeSeams();
  g_mainDlg = nullptr;
  g_editor = nullptr;
  // The working directory is removed last, after everything that could write into it is gone.
  m_workDir.reset();
}

// ---- files ----

std::string MainDialogFixture::WriteFile(const std::string& relativePath, const std::string& bytes) const {
  const fs::path path = WorkDir() / relativePath;
  std::error_code error;
  // Errors from making the folders are ignored here; the write then fails and the EXPECT below
  // reports it.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  EXPECT_FALSE(out.fail()) << "cannot write " << relativePath;
  return path.string();
}

void MainDialogFixture::WriteLines(const std::string& relativePath,
                                   const std::vector<std::string>& lines) const {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  WriteFile(relativePath, bytes);
}

bool MainDialogFixture::FileExists(const std::string& relativePath) const {
  std::error_code error;
  return fs::exists(WorkDir() / relativePath, error);
}

std::string MainDialogFixture::ReadFile(const std::string& relativePath) const {
  std::ifstream in(WorkDir() / relativePath, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> MainDialogFixture::ReadLines(const std::string& relativePath) const {
  const std::string bytes = ReadFile(relativePath);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For example, "a\r\n\nb" gives {"a", "", "b"}. A final line end adds no empty line, because
  // start then equals the size.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// ---- the clock ----

std::int64_t MainDialogFixture::UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  // Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
  const int y = year - (month <= 2 ? 1 : 0);
  // For a negative y, the subtraction makes the division round toward minus infinity, so each era
  // spans exactly 400 years.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  // Years are counted from March, so February's leap day falls at the end of the year. For
  // 2026-03-14, y=2026, era=5, yearOfEra=26 and dayOfYear=13, which gives 20526 days and
  // 1773482400 seconds at 10:00:00.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = std::int64_t{era} * 146097 + dayOfEra - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

void MainDialogFixture::SetLocalClock(int year, int month, int day, int hour, int minute, int second) {
  // An offset of zero makes local time equal UTC, so the value given is also the local time.
  seam::SetLocalOffsetSeconds(0);
  seam::SetClock(UtcSeconds(year, month, day, hour, minute, second));
}

void MainDialogFixture::AdvanceClock(int seconds) { seam::AdvanceClock(seconds); }

// ---- the dialog ----

CPelmoraDlg& MainDialogFixture::CreateMainDialog() {
  EXPECT_EQ(m_dialog, nullptr) << "one main dialog per test at a time";
  // Any dialog that is still there is destroyed even after the EXPECT fails, so at most one
  // exists. The reference returned is valid even when Create failed.
  DestroyMainDialog();
  m_dialog = std::make_unique<CPelmoraDlg>();
  const BOOL made = m_dialog->Create(IDD_PELMORA_DIALOG);
  EXPECT_TRUE(made) << "the main dialog could not be made";
  return *m_dialog;
}

HWND MainDialogFixture::Window() const { return m_dialog ? m_dialog->m_hWnd : nullptr; }

void MainDialogFixture::DestroyMainDialog() {
  if (!m_dialog) return;
  // The window may already be gone, for instance if the dialog ended itself, so DestroyWindow is
  // called only on a live window.
  if (m_dialog->m_hWnd != nullptr && IsWindow(m_dialog->m_hWnd)) m_dialog->DestroyWindow();
  m_dialog.reset();
  // Messages posted while the dialog was being destroyed run now, not during the next step of the
  // test.
  seam::ProcessPending();
}

namespace {

// The real main dialog, which posts a task once its initialisation is
// complete: the start's log lines pump messages while OnInitDialog runs, so
// a task posted before DoModal would run in the middle of the start.
class ScriptedMainDialog : public CPelmoraDlg {
 public:
  explicit ScriptedMainDialog(std::function<void()> afterInit) : m_afterInit(std::move(afterInit)) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CPelmoraDlg::OnInitDialog();
    // The task is posted only after the base initialisation has returned; the modal loop then runs
    // it.
    if (m_afterInit) seam::PostTask(m_afterInit);
    return result;
  }

 private:
  std::function<void()> m_afterInit;
};

}  // namespace

INT_PTR MainDialogFixture::RunMainDialogModal(const std::function<void(CPelmoraDlg&)>& script) {
  DestroyMainDialog();
  // `ended` is shared with the posted tasks, so a task still queued after DoModal returns sees
  // true and does nothing, rather than touching the destroyed dialog or `script`.
  auto ended = std::make_shared<bool>(false);
  CPelmoraDlg* running = nullptr;
  ScriptedMainDialog dlg([&script, &running, ended]() {
    if (*ended) return;
    script(*running);
    // Posted after whatever the script posted: a dialog still running then
    // is ended, so that DoModal returns.
    seam::PostTask([running, ended]() {
      // The dialog is ended only if it is still the current modal dialog. If a message box or
      // another modal dialog is on top, it is left alone.
      if (!*ended && running->m_hWnd != nullptr && seam::CurrentModalDialog() == running->m_hWnd) {
        running->EndDialog(IDCANCEL);
      }
    });
  });
  running = &dlg;
  const INT_PTR result = dlg.DoModal();
  *ended = true;
  // The global is cleared because `dlg` is destroyed when this method returns.
  g_mainDlg = nullptr;
  return result;
}

// ---- the log ----

std::string MainDialogFixture::TodaysLogFileName() const {
  // The date comes from the layer's clock, which follows SetLocalClock and AdvanceClock;
  // kDefaultClock gives "20260314.log".
  const win::__time64_t now = win::_time64(nullptr);
  const std::tm* local = win::_localtime64(&now);
  if (local == nullptr) return {};
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d%02d.log", local->tm_year + 1900, local->tm_mon + 1,
                local->tm_mday);
  return name;
}

std::string MainDialogFixture::WithoutStamp(const std::string& line) {
  // "hh:mm:ss > text"
  if (line.size() >= 11 && line[2] == ':' && line[5] == ':' && line.compare(8, 3, " > ") == 0) {
    return line.substr(11);
  }
  return line;
}

std::vector<std::string> MainDialogFixture::LogFileTexts(const std::string& fileName) const {
  std::vector<std::string> texts;
  // An empty name means the day's log file; a missing file gives no texts.
  for (const std::string& line : ReadLines(fileName.empty() ? TodaysLogFileName() : fileName)) {
    texts.push_back(WithoutStamp(line));
  }
  return texts;
}

std::vector<std::string> MainDialogFixture::LogListItems() const {
  // Without a dialog window, the list is empty.
  if (Window() == nullptr) return {};
  return seam::ListItems(Window(), IDC_LOG);
}

std::vector<std::string> MainDialogFixture::LogTexts() const {
  std::vector<std::string> texts;
  for (const std::string& item : LogListItems()) texts.push_back(WithoutStamp(item));
  return texts;
}

void MainDialogFixture::ClearLog() const {
  // Does nothing when no dialog exists.
  if (m_dialog) m_dialog->m_ListLog.ResetContent();
}

}  // namespace pelmora_test

// ---- protected handlers ----

void MainDialogTestAccess::OnOK(CPelmoraDlg& dlg) { dlg.OnOK(); }
void MainDialogTestAccess::OnTimer(CPelmoraDlg& dlg, UINT_PTR id) { dlg.OnTimer(id); }
void MainDialogTestAccess::OnBnClickedStartMeteredMail(CPelmoraDlg& dlg) {
  dlg.OnBnClickedStartMeteredMail();
}
void MainDialogTestAccess::OnCbnSelchangeServer(CPelmoraDlg& dlg) { dlg.OnCbnSelchangeServer(); }
void MainDialogTestAccess::OnPaint(CPelmoraDlg& dlg) { dlg.OnPaint(); }
HCURSOR MainDialogTestAccess::OnQueryDragIcon(CPelmoraDlg& dlg) { return dlg.OnQueryDragIcon(); }
