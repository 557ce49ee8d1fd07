// The composer's Save to Queue, Send Now, Open File and Save Page As.
#include "composer/pelmora_editor.h"

#include "app/pelmora_dlg.h"
#include "composer/file_name_rules.h"
#include "composer/kept_directory.h"
#include "res/folders_and_programs.h"
#include "smtp/smtp_session.h"
#include "textrules/utf8_fit.h"

#include <platform/commdlg.h>
#include <platform/crt.h>
#include <platform/try_grow.h>

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kTextFileFilter[] = "TXT Files (*.txt)|*.txt|All Files (*.*)|*.*|";
constexpr char kOpenDialogTitle[] = "Open - Load file into editor";
constexpr char kSaveDialogTitle[] = "Save -- Write contents of editor to file";

constexpr char kNoMemoryText[] = "m_EditComposeMail : Not enough memory to allocate CmCompose buffer\n";
constexpr char kDuplicateFormat[] = "Filename [%s] already exists, REWRITE???";
constexpr char kDuplicateCaption[] = "Duplicate File Name";
constexpr char kCannotOpenFormat[] = "OnBnClickedOk : Cannot open <%s> file";
constexpr char kCannotWriteFormat[] = "OnFileSavePageAs : Cannot write <%s> file";
constexpr char kErrorCaption[] = "Error";

// Room for a box text: the longest format above and a 511-byte name.
constexpr std::size_t kBoxTextSize = 600;

// A zeroed text buffer; when memory is short, an empty one, and a box owned
// by `owner` says so.
std::vector<char> TextBuffer(CWnd& owner, std::size_t size) {
  std::vector<char> buffer;
  if (!win::TryGrow(size, [&] { buffer.resize(size); })) owner.MessageBox(kNoMemoryText, nullptr, MB_OK);
  return buffer;
}

std::array<char, kBoxTextSize> BoxText(const char* format, const char* name) {
  std::array<char, kBoxTextSize> text{};
  std::snprintf(text.data(), text.size(), format, name);
  return text;
}

// The open or the save dialog for text files, starting in ./Data; the save
// dialog asks before it lets an existing file be chosen. After OK
// `fileName` holds the chosen full path. Gives the chosen file's name
// without its folder, empty after Cancel.
CString ChooseTextFile(CWnd* parent, BOOL open, std::span<char> fileName, const char* title) {
  CFileDialog dialog(open, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTextFileFilter, parent);
  dialog.GetOFN().lpstrInitialDir = kDataFolder;
  dialog.GetOFN().lpstrFile = fileName.data();
  dialog.GetOFN().nMaxFile = static_cast<DWORD>(fileName.size());
  dialog.GetOFN().lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetFileName();
}

bool WriteAll(win::FILE* file, std::string_view bytes) {
  return bytes.empty() || win::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Writes the bytes and closes the file; true only when every byte reached
// the file and the close succeeded. A replacement not written whole is given
// up, leaving the old file as it was.
bool WriteAndClose(win::FILE* file, std::string_view bytes) {
  if (!WriteAll(file, bytes)) {
    win::fclose_discard(file);
    return false;
  }
  return win::fclose(file) == 0;
}

// Writes the queue file and puts it at the head of the queue as the close
// puts it in place; true when both happened. The queue takes the path before
// the close (nothing runs in between), so that a queue without room for it
// leaves the old file as it was, and a close that fails takes it back out:
// the queue names the file only once it is there.
bool WriteAndQueue(win::FILE* file, std::string_view bytes, const std::string& path) {
  CListBox* queue = g_mainDlg != nullptr ? &g_mainDlg->m_ListQueue : nullptr;
  if (!WriteAll(file, bytes) || (queue != nullptr && queue->InsertString(0, path.c_str()) < 0)) {
    win::fclose_discard(file);
    return false;
  }
  if (win::fclose(file) != 0) {
    if (queue != nullptr) queue->DeleteString(0);
    return false;
  }
  return true;
}

}  // namespace

void PelmoraEditor::OnFileSaveToQueue() {
  // The folder normally exists already; one that cannot be made shows as the
  // file that will not open.
  win::_mkdir(kQueueFolder);
  // The file carries the wraps as they are on screen; the mode stays on.
  m_EditComposeMail.FmtLines(TRUE);

  std::vector<char> text = TextBuffer(*this, kQueueTextSize);
  if (text.empty()) return;
  m_EditComposeMail.GetWindowText(text.data(), static_cast<int>(kQueueTextSize));

  // The SUBJECT shows the title that names the file.
  std::array<char, kQueueTitleSize> subject{};
  m_EditComposeSubject.GetWindowText(subject.data(), static_cast<int>(subject.size()));
  const std::string title = QueueTitle(subject.data());
  m_EditComposeSubject.SetWindowText(title.c_str());
  const std::string path = QueuePath(title);

  if (win::FILE* existing = win::fopen(path.c_str(), "rb")) {
    win::fclose(existing);
    if (MessageBox(BoxText(kDuplicateFormat, title.c_str()).data(), kDuplicateCaption, MB_YESNO) == IDNO)
      return;
  }

  // The file is replaced whole or not at all, and only a file in place goes
  // to the head of the queue: one not written whole, or one the queue has no
  // room for, is reported as one that would not open, leaves an earlier file
  // as it was, and is not queued.
  win::FILE* file = win::fopen_replace(path.c_str(), "wb");
  if (file == nullptr || !WriteAndQueue(file, text.data(), path)) {
    MessageBox(BoxText(kCannotOpenFormat, path.c_str()).data(), kErrorCaption, MB_OK);
  }
}

void PelmoraEditor::OnBnClickedOk() {
  OnFileSaveToQueue();
  // One session at a time: while one runs, Send Now only queues its file and
  // leaves the main dialog's fields alone.
  if (g_mainDlg == nullptr || g_sessionRunning) return;
  CPelmoraDlg& main = *g_mainDlg;

  // Server and Mail From are lent to the session: a save meanwhile writes
  // the operator's own texts, and they are set back on every way out.
  LentField server(main.m_lentFields, main.m_ComboServer);
  LentField mailFrom(main.m_lentFields, main.m_EditMailFrom);

  std::array<char, kSendNowFieldSize> to{};
  std::array<char, kSendNowFromSize> from{};
  m_ComboComposeTo.GetWindowText(to.data(), static_cast<int>(to.size()));
  m_EditComposeFrom.GetWindowText(from.data(), static_cast<int>(from.size()));

  // For one session the recipient stands in for the Server text (no server
  // list names it, so it is the mailbox) and FROM for the Mail From text.
  server.Show(SendNowRecipient(to.data(), server.OwnText()).c_str());
  mailFrom.Show(SendNowSender(from.data()).c_str());
  main.SendNextOnly();
  server.GiveBack();
  mailFrom.GiveBack();
}

void PelmoraEditor::OnFileOpen() {
  const KeptWorkingDirectory kept;  // set back on every way out

  std::array<char, kOpenFileBufferSize> fileName{};
  const CString name = ChooseTextFile(this, TRUE, fileName, kOpenDialogTitle);
  if (name.IsEmpty()) return;

  // The SUBJECT changes before the file is opened, also for a file that
  // will not open.
  m_EditComposeSubject.SetWindowText(OpenFileTitle(name.GetString()).c_str());
  win::FILE* file = win::fopen(fileName.data(), "rb");
  if (file == nullptr) return;

  std::vector<char> text = TextBuffer(*this, kLoadedTextSize);
  if (text.empty()) {
    win::fclose(file);
    return;
  }
  // A file of 64,000 bytes or more shows its first 63,999, cut before a
  // character that would not fit whole, so that the text keeps its NUL.
  const std::size_t got = win::fread(text.data(), 1, kLoadedTextSize, file);
  win::fclose(file);
  if (got == kLoadedTextSize) text[Utf8FitLength(std::string_view(text.data(), got), got - 1)] = '\0';

  // The file's bytes as they are: no soft breaks, no line-end translation.
  m_EditComposeMail.FmtLines(FALSE);
  m_EditComposeMail.SetWindowText(text.data());
}

void PelmoraEditor::OnFileSavePageAs() {
  const KeptWorkingDirectory kept;  // set back on every way out

  std::array<char, kSavePageNameSize> subject{};
  m_EditComposeSubject.GetWindowText(subject.data(), static_cast<int>(subject.size()));
  std::array<char, kSavePageNameSize> fileName{};
  CopyFitted(fileName, SavePageAsDefaultName(subject.data()));

  const CString name = ChooseTextFile(this, FALSE, fileName, kSaveDialogTitle);
  if (name.IsEmpty()) return;

  // The memory first: a save without it touches no file.
  std::vector<char> text = TextBuffer(*this, kSavePageTextSize);
  if (text.empty()) return;
  // The name in the folder chosen in the dialog, which it left as the
  // working directory; a write that fails leaves an existing file as it was.
  win::FILE* file = win::fopen_replace(name.GetString(), "wb");
  if (file == nullptr) return;
  m_EditComposeMail.FmtLines(TRUE);  // stays on
  m_EditComposeMail.GetWindowText(text.data(), static_cast<int>(kSavePageTextSize));
  if (!WriteAndClose(file, text.data()))
    MessageBox(BoxText(kCannotWriteFormat, name.GetString()).data(), kErrorCaption, MB_OK);
}
