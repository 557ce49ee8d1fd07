#include "picture/picture_editor.h"

#include "picture/picture_file.h"
#include "res/folders_and_programs.h"
#include "res/resource.h"

#include <platform/crt.h>

#include <cstdio>
#include <cstring>

std::array<char, kTextSize> g_pictureFile{};

namespace {

// The name box is read with this count: at most 254 characters.
constexpr int kNameReadCount = 255;
// The save name is read with this count: at most 255 characters.
constexpr int kSavePathReadCount = 256;
constexpr char kSaveSuffix[] = ".mod";
// A name of the box with ".mod": at most 258 characters.
constexpr std::size_t kSaveNameSize = kNameReadCount - 1 + sizeof(kSaveSuffix);

// The name box lists the folder where the composer keeps its saved messages.
constexpr char kEveryEntry[] = "/*.*";
constexpr std::size_t kListedPathSize = sizeof(kQueueFolder) + kNameReadCount;

using NameText = std::array<char, kNameReadCount>;

NameText ReadName(HWND dialog) {
  NameText name{};
  GetDlgItemTextA(dialog, IDC_PICTURE_FILE_NAME, name.data(), kNameReadCount);
  return name;
}

void ProposeSaveName(HWND dialog, const char* name) {
  std::array<char, kSaveNameSize> saveName{};
  std::snprintf(saveName.data(), saveName.size(), "%s%s", name, kSaveSuffix);
  SetWindowTextA(GetDlgItem(dialog, IDC_SAVE_NAME), saveName.data());
}

// Every entry of AutoStartMail whose name does not begin with a dot, as its
// bare name, into the name box's list (which sorts them).
void ListAutoStartFolder(HWND dialog) {
  std::array<char, sizeof(kQueueFolder) + sizeof(kEveryEntry)> pattern{};
  std::snprintf(pattern.data(), pattern.size(), "%s%s", kQueueFolder, kEveryEntry);
  win::WIN32_FIND_DATAA entry{};
  win::HANDLE find = win::FindFirstFileA(pattern.data(), &entry);
  if (find == win::INVALID_HANDLE_VALUE) return;
  // A folder of more names than the list can hold lists those found first.
  bool listed = true;
  do {
    if (entry.cFileName[0] != '.') {
      listed = SendDlgItemMessageA(dialog, IDC_PICTURE_FILE_NAME, CB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(entry.cFileName)) >= 0;
    }
  } while (listed && win::FindNextFileA(find, &entry));
  win::FindClose(find);
}

void StartEditor(HWND dialog) {
  SetWindowTextA(GetDlgItem(dialog, IDC_PICTURE_FILE_NAME), g_pictureFile.data());
  const NameText name = ReadName(dialog);
  LoadPictureFile(dialog, name.data());
  ProposeSaveName(dialog, name.data());
  ListAutoStartFolder(dialog);
}

void SaveUnderSaveName(HWND dialog) {
  std::array<char, kSavePathReadCount> path{};
  GetWindowTextA(GetDlgItem(dialog, IDC_SAVE_NAME), path.data(), kSavePathReadCount);
  SavePictureFile(dialog, path.data());
}

bool Opens(const char* path) {
  win::FILE* file = win::fopen(path, "rb");
  if (file == nullptr) return false;
  win::fclose(file);
  return true;
}

void LoadNamedFile(HWND dialog) {
  SetWindowTextA(GetDlgItem(dialog, IDC_PICTURE), "");
  const NameText name = ReadName(dialog);
  // The list holds bare names of AutoStartMail: a name without a folder that
  // is not in the working directory is looked for there.
  std::array<char, kListedPathSize> path{};
  std::snprintf(path.data(), path.size(), "%s", name.data());
  if (!Opens(path.data()) && std::strchr(name.data(), '/') == nullptr) {
    std::array<char, kListedPathSize> listed{};
    std::snprintf(listed.data(), listed.size(), "%s/%s", kQueueFolder, name.data());
    if (Opens(listed.data())) path = listed;
  }
  LoadPictureFile(dialog, path.data());
  ProposeSaveName(dialog, name.data());
}

}  // namespace

INT_PTR RunModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                       LPARAM parameter) {
  return DialogBoxParamA(instance, templateName, owner, procedure, parameter);
}

INT_PTR PictureEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      StartEditor(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SAVE_FILE) SaveUnderSaveName(dialog);
      if (LOWORD(wParam) == IDC_LOAD_FILE) LoadNamedFile(dialog);
      // Everything else, the Enter key's default button and the Escape
      // key's IDCANCEL among it, neither saves nor closes the editor.
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 1);
      return FALSE;
    default:
      return FALSE;
  }
}
