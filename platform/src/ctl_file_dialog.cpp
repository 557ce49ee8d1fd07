// CFileDialog on Qt's file dialog, and the file-dialog test seams. In test
// mode the dialog never appears: it takes the answer queued by the test and
// records what it was asked.
#include "ctl_file_dialog.h"

#include <platform/commdlg.h>
#include <platform/test_seams.h>

#include "wnd_internal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

namespace filedlg {
namespace {

// Pairs of (name, patterns) of an OPENFILENAME filter.
std::vector<std::pair<std::string, std::string>> FilterPairs(const char* filter) {
  // NUL-ended strings up to an empty one, taken two by two.
  std::vector<std::string> strings;
  // Stops at the first empty string, so a null filter, or one that starts with NUL, gives no
  // pairs.
  for (const char* p = filter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) strings.emplace_back(p);
  std::vector<std::pair<std::string, std::string>> pairs;
  // An odd count leaves the last name with an empty pattern list.
  for (std::size_t i = 0; i < strings.size(); i += 2)
    pairs.emplace_back(strings[i], i + 1 < strings.size() ? strings[i + 1] : std::string());
  return pairs;
}

// Trims spaces only; tabs stay, and an all-space string becomes empty.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> QtNameFilters(const char* ofnFilter) {
  std::vector<std::string> filters;
  for (const auto& [given, patterns] : FilterPairs(ofnFilter)) {
    std::string name = Trim(given);
    if (!name.empty() && name.back() == ')') {
      const auto open = name.rfind('(');
      if (open != std::string::npos) name = Trim(name.substr(0, open));
    }
    std::string list;
    std::size_t start = 0;
    // The <= lets an empty pattern string pass once; empty pieces, such as the one after a
    // trailing semicolon, are skipped.
    while (start <= patterns.size()) {
      const auto semicolon = patterns.find(';', start);
      std::string pattern = Trim(
          patterns.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
      // Qt's match-all pattern, so names without a dot match too.
      if (pattern == "*.*") pattern = "*";
      if (!pattern.empty()) list += (list.empty() ? "" : " ") + pattern;
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    // A pair with no usable pattern lists every file.
    if (list.empty()) list = "*";
    filters.push_back(name + " (" + list + ")");
  }
  return filters;
}

// Rebuilds the pipe form for the test record: the pair (Text, *.txt) gives "Text|*.txt|".
std::string FilterAsGiven(const char* ofnFilter) {
  std::string out;
  for (const auto& [name, patterns] : FilterPairs(ofnFilter)) out += name + "|" + patterns + "|";
  return out;
}

// /a/b.txt gives /a, /b.txt gives /, and a bare name gives an empty folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the lpstrFile answer. A single path, or any answer without multi-select, is written as
// path NUL. Several paths with multi-select are written as folder NUL name NUL ... NUL, so /d/a
// and /d/b give "/d NUL a NUL b NUL NUL". The folder comes from the first path only.
std::string AnswerBytes(const std::vector<std::string>& paths, bool multiSelect) {
  std::string out;
  if (paths.empty()) return out;
  if (paths.size() == 1 || !multiSelect) {
    out = paths.front();
    out.push_back('\0');
    return out;
  }
  out = FolderOf(paths.front());
  out.push_back('\0');
  for (const std::string& path : paths) {
    out += NameOf(path);
    out.push_back('\0');
  }
  out.push_back('\0');
  return out;
}

}  // namespace filedlg

// ------------------------------------------------------------ test seams

namespace {

// A default-constructed answer is a cancel that leaves the working directory alone.
struct QueuedAnswer {
  bool ok = false;
  std::vector<std::string> paths;
  std::string browseTo;
};

// Answers queued by tests, taken front first, one for each dialog shown in test mode; the queue is
// shared by every CFileDialog.
std::deque<QueuedAnswer>& Answers() {
  static std::deque<QueuedAnswer> answers;
  return answers;
}

std::vector<seam::FileDialogRecord>& Records() {
  static std::vector<seam::FileDialogRecord> records;
  return records;
}

// Paths as this platform writes them; a relative folder is taken from the
// working directory.
QString Absolute(const std::string& path) {
  // Backslashes become slashes before the path is resolved against the current directory and
  // cleaned of . and .. parts.
  QString q = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  q.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QDir::current().absoluteFilePath(q));
}

std::string Utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The text in the caller's buffer up to its first NUL, within its size.
std::string BufferText(const OPENFILENAMEA& ofn) {
  // The scan is bounded by nMaxFile; a buffer without a NUL is taken whole.
  if (ofn.lpstrFile == nullptr || ofn.nMaxFile == 0) return {};
  const char* end = static_cast<const char*>(std::memchr(ofn.lpstrFile, '\0', ofn.nMaxFile));
  return std::string(ofn.lpstrFile,
                     end != nullptr ? static_cast<std::size_t>(end - ofn.lpstrFile) : ofn.nMaxFile);
}

}  // namespace

namespace seam {

void AnswerNextFileDialog(std::vector<std::string> paths, std::string browseTo) {
  Answers().push_back({true, std::move(paths), std::move(browseTo)});
}

void CancelNextFileDialog(std::string browseTo) { Answers().push_back({false, {}, std::move(browseTo)}); }

// Hands back every record so far and leaves the list empty.
std::vector<FileDialogRecord> TakeFileDialogs() { return std::exchange(Records(), {}); }

}  // namespace seam

// ------------------------------------------------------------ CFileDialog

namespace {

constexpr DWORD kOwnFileBuffer = MAX_PATH;  // the class's buffer until the caller sets one

}  // namespace

// The two unnamed trailing parameters are ignored. m_ofn points into members, which keep its
// strings alive.
CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent, DWORD, BOOL)
    : m_bOpenFileDialog(openFileDialog) {
  m_pParentWnd = parent;
  m_ownFileBuffer.assign(kOwnFileBuffer, '\0');
  // The buffer is zero-filled first and the copy is kept to MAX_PATH-1 bytes, so the name stays
  // NUL-ended.
  if (fileName != nullptr)
    std::memcpy(m_ownFileBuffer.data(), fileName,
                std::min<std::size_t>(std::strlen(fileName), kOwnFileBuffer - 1));
  m_ofn.lpstrFile = m_ownFileBuffer.data();
  m_ofn.nMaxFile = kOwnFileBuffer;
  m_ofn.Flags = flags;
  m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  if (defExt != nullptr) {
    // Copied into a member so that lpstrDefExt stays valid after the caller's string is gone.
    m_defExt = defExt;
    m_ofn.lpstrDefExt = m_defExt.c_str();
  }
  if (filter != nullptr) {
    // "Name|pattern|...|" becomes "Name\0pattern\0...\0\0".
    m_filterStorage = filter;
    // "Text|*.txt|" becomes Text NUL *.txt NUL; the pushed NUL and the string's own terminator
    // then form the empty string that ends the list.
    std::replace(m_filterStorage.begin(), m_filterStorage.end(), '|', '\0');
    m_filterStorage.push_back('\0');
    m_ofn.lpstrFilter = m_filterStorage.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // Cleared first so that a cancelled call leaves the getters empty.
  m_chosenName.clear();
  m_chosenPath.clear();
  // Kept so that OFN_NOCHANGEDIR can restore the working directory on every exit.
  const QString before = QDir::currentPath();
  // Multi-select applies to open dialogs only.
  const bool multi = m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
  // Read before any answer is written; it is the file name offered at the start.
  const std::string initialName = BufferText(m_ofn);
  std::vector<std::string> chosen;
  bool ok = false;

  // With no Qt application object the seam path is taken as well, so no dialog is shown.
  if (wnd::TestMode() || QCoreApplication::instance() == nullptr) {
    seam::FileDialogRecord record;
    record.open = m_bOpenFileDialog != FALSE;
    record.title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : "";
    record.initialDir = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
    record.filter = filedlg::FilterAsGiven(m_ofn.lpstrFilter);
    record.flags = m_ofn.Flags;
    record.bufferSize = m_ofn.nMaxFile;
    record.defExt = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : "";
    record.fileName = initialName;
    Records().push_back(record);
    QueuedAnswer answer;  // none queued: the dialog is cancelled
    if (!Answers().empty()) {
      answer = std::move(Answers().front());
      Answers().pop_front();
    }
    // Browsing moves the working directory, as the Windows dialog does.
    if (!answer.browseTo.empty()) QDir::setCurrent(Absolute(answer.browseTo));
    ok = answer.ok && !answer.paths.empty();
    // Answer paths are resolved after the browse, so relative paths are taken from the browsed
    // folder.
    for (const std::string& path : answer.paths) chosen.push_back(Utf8(Absolute(path)));
  } else {
    HWND owner = m_ofn.hwndOwner != nullptr ? m_ofn.hwndOwner
                                            : (m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
    // An owner that IsLiveWindow rejects leaves the dialog without a parent; otherwise the owner's
    // top-level window is the parent.
    QWidget* ownerWidget = IsLiveWindow(owner) ? owner->Widget() : nullptr;
    if (ownerWidget != nullptr) ownerWidget = ownerWidget->window();
    QFileDialog dialog(ownerWidget);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(m_ofn.lpstrTitle != nullptr
                              ? QString::fromUtf8(m_ofn.lpstrTitle)
                              : (m_bOpenFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As")));
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog ? (multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                                         : QFileDialog::AnyFile);
    // Without OFN_OVERWRITEPROMPT, saving over an existing file asks nothing.
    if ((m_ofn.Flags & OFN_OVERWRITEPROMPT) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const std::string& f : filedlg::QtNameFilters(m_ofn.lpstrFilter))
      filters << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // nFilterIndex counts from 1, and 0 picks the first filter. An index past the list leaves
      // the dialog's default.
      const auto index = static_cast<qsizetype>(m_ofn.nFilterIndex > 0 ? m_ofn.nFilterIndex - 1 : 0);
      if (index < filters.size()) dialog.selectNameFilter(filters.at(index));
    }
    // A missing or empty initial folder opens the dialog at the current directory.
    dialog.setDirectory(m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != '\0'
                            ? Absolute(m_ofn.lpstrInitialDir)
                            : before);
    if (!initialName.empty())
      dialog.selectFile(QString::fromUtf8(initialName.data(), static_cast<qsizetype>(initialName.size())));
    if (m_ofn.lpstrDefExt != nullptr) dialog.setDefaultSuffix(QString::fromUtf8(m_ofn.lpstrDefExt));
    if ((m_ofn.Flags & OFN_NOCHANGEDIR) == 0) {
      // Each folder entered becomes the working directory at once.
      QObject::connect(&dialog, &QFileDialog::directoryEntered,
                       [](const QString& folder) { QDir::setCurrent(folder); });
    }
    ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
      for (const QString& path : dialog.selectedFiles()) chosen.push_back(Utf8(QDir::cleanPath(path)));
    }
  }

  if (!ok || chosen.empty()) {
    // Without OFN_NOCHANGEDIR a cancel keeps whatever folder browsing moved to.
    if (m_ofn.Flags & OFN_NOCHANGEDIR) QDir::setCurrent(before);
    return IDCANCEL;
  }
  // A single-select answer keeps only the first path.
  if (!multi) chosen.resize(1);
  const std::string bytes = filedlg::AnswerBytes(chosen, multi);
  // An answer that does not fit the caller's buffer fails the dialog; nothing is written.
  if (m_ofn.lpstrFile == nullptr || bytes.size() > m_ofn.nMaxFile) {
    if (m_ofn.Flags & OFN_NOCHANGEDIR) QDir::setCurrent(before);
    return IDCANCEL;
  }
  std::memcpy(m_ofn.lpstrFile, bytes.data(), bytes.size());
  // AnswerBytes gives a lone path only one NUL, so a multi-select caller gets a second NUL to end
  // the list when the buffer has room.
  if (multi && chosen.size() == 1 && bytes.size() < m_ofn.nMaxFile) m_ofn.lpstrFile[bytes.size()] = '\0';
  if (chosen.size() == 1) {
    m_chosenPath = chosen.front();
    m_chosenName = filedlg::NameOf(chosen.front());
  } else {
    // With several files the path name is their folder and the file name stays empty.
    m_chosenPath = filedlg::FolderOf(chosen.front());
  }
  // The Windows dialog leaves the working directory at the chosen file's folder.
  if (m_ofn.Flags & OFN_NOCHANGEDIR)
    QDir::setCurrent(before);
  else
    QDir::setCurrent(QString::fromUtf8(filedlg::FolderOf(chosen.front()).c_str()));
  return IDOK;
}

CString CFileDialog::GetFileName() const { return CString(m_chosenName); }
CString CFileDialog::GetPathName() const { return CString(m_chosenPath); }
CString CFileDialog::GetFileExt() const {
  // Takes the text after the last dot: a.tar.gz gives gz, and a name without a dot gives an empty
  // string.
  const auto dot = m_chosenName.rfind('.');
  return CString(dot == std::string::npos ? std::string() : m_chosenName.substr(dot + 1));
}
