// CFileDialog: it builds a request from its OPENFILENAMEA, hands it to the
// file dialogs' presenter (Qt's file dialog in a run, scripted answers in
// tests) and writes the answer into the caller's buffer.
#include "dlg_file_rules.h"
#include "dlg_seam.h"

#include <platform/commdlg.h>
#include <platform/test_seams.h>

#include "ctl_text.h"
#include "wnd_internal.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

using FileDialogs = dlg::DialogSeam<seam::FileDialogRequest, seam::FileDialogAnswer>;

// The working directory as the system names it, byte for byte (Qt's own
// name for it would lose a byte that is not UTF-8).
std::string CurrentFolder() {
  std::error_code error;
  return std::filesystem::current_path(error).native();
}

void SetCurrentFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::current_path(folder, error);
}

// Paths as this platform writes them; a relative one is taken from the
// working directory. Every byte of the path is kept.
std::string Absolute(const std::string& path) {
  std::string full = path;
  std::replace(full.begin(), full.end(), '\\', '/');
  if (full.empty() || full.front() != '/') full = CurrentFolder() + "/" + full;
  return ctl::FromQ(QDir::cleanPath(ctl::ToQ(full)));
}

// Qt's file dialog, set up from the request. Browsing in it moves the
// working directory, as the Windows dialog does.
seam::FileDialogAnswer PresentWithQt(const seam::FileDialogRequest& request,
                                     const std::function<void(QFileDialog&)>& whenShown) {
  const bool multi = request.open && (request.flags & OFN_ALLOWMULTISELECT) != 0;
  QFileDialog dialog(dlg::OwnerWidget(request.owner));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(!request.title.empty()
                            ? ctl::ToQ(request.title)
                            : (request.open ? QStringLiteral("Open") : QStringLiteral("Save As")));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open ? (multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                                  : QFileDialog::AnyFile);
  if ((request.flags & OFN_OVERWRITEPROMPT) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters;
  for (const std::string& f : filedlg::QtNameFilters(request.filter)) filters << ctl::ToQ(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const auto index = static_cast<qsizetype>(request.filterIndex > 0 ? request.filterIndex - 1 : 0);
    if (index < filters.size()) dialog.selectNameFilter(filters.at(index));
  }
  dialog.setDirectory(ctl::ToQ(!request.initialDir.empty() ? Absolute(request.initialDir) : CurrentFolder()));
  if (!request.fileName.empty()) dialog.selectFile(ctl::ToQ(request.fileName));
  if (!request.defExt.empty()) dialog.setDefaultSuffix(ctl::ToQ(request.defExt));
  if ((request.flags & OFN_NOCHANGEDIR) == 0) {
    QObject::connect(&dialog, &QFileDialog::directoryEntered,
                     [](const QString& folder) { QDir::setCurrent(folder); });
  }
  const std::function<void()> hook =
      whenShown ? std::function<void()>([&] { whenShown(dialog); }) : std::function<void()>();
  seam::FileDialogAnswer answer;
  answer.ok = dlg::RunQtDialog(dialog, request.owner, hook, "a file dialog") == QDialog::Accepted;
  if (answer.ok) {
    for (const QString& path : dialog.selectedFiles()) answer.paths.push_back(ctl::FromQ(path));
  }
  return answer;
}

// Test mode: the answers the test queued, each with the folder it browses to.
struct Scripted {
  seam::FileDialogAnswer answer;
  std::string browseTo;
};

std::deque<Scripted>& ScriptedAnswers() {
  static std::deque<Scripted> answers;
  return answers;
}

seam::FileDialogAnswer PresentScripted(const seam::FileDialogRequest&) {
  Scripted next;  // none queued: the dialog is cancelled
  if (!ScriptedAnswers().empty()) {
    next = std::move(ScriptedAnswers().front());
    ScriptedAnswers().pop_front();
  }
  if (!next.browseTo.empty()) SetCurrentFolder(Absolute(next.browseTo));
  return next.answer;
}

FileDialogs& TheSeam() {
  static FileDialogs seam([](const seam::FileDialogRequest& r) { return PresentWithQt(r, {}); },
                          PresentScripted);
  return seam;
}

// The text in the caller's buffer up to its first NUL, within its size.
std::string BufferText(const OPENFILENAMEA& ofn) {
  if (ofn.lpstrFile == nullptr || ofn.nMaxFile == 0) return {};
  const char* end = static_cast<const char*>(std::memchr(ofn.lpstrFile, '\0', ofn.nMaxFile));
  return std::string(ofn.lpstrFile,
                     end != nullptr ? static_cast<std::size_t>(end - ofn.lpstrFile) : ofn.nMaxFile);
}

}  // namespace

// ------------------------------------------------------------ test seams

namespace seam {

void AnswerNextFileDialog(std::vector<std::string> paths, std::string browseTo) {
  ScriptedAnswers().push_back({{true, std::move(paths)}, std::move(browseTo)});
}

void CancelNextFileDialog(std::string browseTo) {
  ScriptedAnswers().push_back({{false, {}}, std::move(browseTo)});
}

void PresentNextFileDialogWithQt(std::function<void(QFileDialog&)> whenShown) {
  TheSeam().PresentNext(
      [hook = std::move(whenShown)](const FileDialogRequest& r) { return PresentWithQt(r, hook); });
}

std::vector<FileDialogRecord> TakeFileDialogs() {
  std::vector<FileDialogRecord> records;
  for (auto& presented : TheSeam().TakePresented()) records.push_back(std::move(presented.request));
  return records;
}

}  // namespace seam

namespace filedlg {

void ClearScripts() {
  ScriptedAnswers().clear();
  TheSeam().DropQueuedPresenters();
}

}  // namespace filedlg

// ------------------------------------------------------------ CFileDialog

namespace {

constexpr DWORD kOwnFileBuffer = MAX_PATH;  // the class's buffer until the caller sets one

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent, DWORD, BOOL)
    : m_bOpenFileDialog(openFileDialog) {
  m_pParentWnd = parent;
  m_ownFileBuffer.assign(kOwnFileBuffer, '\0');
  if (fileName != nullptr)
    std::memcpy(m_ownFileBuffer.data(), fileName,
                std::min<std::size_t>(std::strlen(fileName), kOwnFileBuffer - 1));
  m_ofn.lpstrFile = m_ownFileBuffer.data();
  m_ofn.nMaxFile = kOwnFileBuffer;
  m_ofn.Flags = flags;
  m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  if (defExt != nullptr) {
    m_defExt = defExt;
    m_ofn.lpstrDefExt = m_defExt.c_str();
  }
  if (filter != nullptr) {
    // "Name|pattern|...|" becomes "Name\0pattern\0...\0\0".
    m_filterStorage = filter;
    std::replace(m_filterStorage.begin(), m_filterStorage.end(), '|', '\0');
    m_filterStorage.push_back('\0');
    m_ofn.lpstrFilter = m_filterStorage.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  m_chosenName.clear();
  m_chosenPath.clear();
  const std::string before = CurrentFolder();
  const bool multi = m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;

  seam::FileDialogRequest request;
  request.open = m_bOpenFileDialog != FALSE;
  request.owner = m_ofn.hwndOwner != nullptr ? m_ofn.hwndOwner
                                             : (m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
  request.title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : "";
  request.initialDir = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
  request.filter = filedlg::FilterAsGiven(m_ofn.lpstrFilter);
  request.filterIndex = m_ofn.nFilterIndex;
  request.flags = m_ofn.Flags;
  request.bufferSize = m_ofn.nMaxFile;
  request.defExt = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : "";
  request.fileName = BufferText(m_ofn);
  const seam::FileDialogAnswer answer = TheSeam().Present(request);

  std::vector<std::string> chosen;
  if (answer.ok) {
    for (const std::string& path : answer.paths) chosen.push_back(Absolute(path));
  }
  if (chosen.empty()) {
    if (m_ofn.Flags & OFN_NOCHANGEDIR) SetCurrentFolder(before);
    return IDCANCEL;
  }
  if (!multi) chosen.resize(1);
  const std::string bytes = filedlg::AnswerBytes(chosen, multi);
  // An answer that does not fit the caller's buffer fails the dialog; nothing is written.
  if (m_ofn.lpstrFile == nullptr || bytes.size() > m_ofn.nMaxFile) {
    if (m_ofn.Flags & OFN_NOCHANGEDIR) SetCurrentFolder(before);
    return IDCANCEL;
  }
  std::memcpy(m_ofn.lpstrFile, bytes.data(), bytes.size());
  if (multi && chosen.size() == 1 && bytes.size() < m_ofn.nMaxFile) m_ofn.lpstrFile[bytes.size()] = '\0';
  if (chosen.size() == 1) {
    m_chosenPath = chosen.front();
    m_chosenName = filedlg::NameOf(chosen.front());
  } else {
    m_chosenPath = filedlg::FolderOf(chosen.front());
  }
  // The Windows dialog leaves the working directory at the chosen file's folder.
  if (m_ofn.Flags & OFN_NOCHANGEDIR)
    SetCurrentFolder(before);
  else
    SetCurrentFolder(filedlg::FolderOf(chosen.front()));
  return IDOK;
}

CString CFileDialog::GetFileName() const { return CString(m_chosenName); }
CString CFileDialog::GetPathName() const { return CString(m_chosenPath); }
CString CFileDialog::GetFileExt() const {
  const auto dot = m_chosenName.rfind('.');
  return CString(dot == std::string::npos ? std::string() : m_chosenName.substr(dot + 1));
}
