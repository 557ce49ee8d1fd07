// Common dialogs: the open and save file dialogs.
#pragma once

#include <platform/wnd.h>

#include <string>

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// The parts of the Windows OPENFILENAME record that callers set.
struct OPENFILENAMEA {
  HWND hwndOwner = nullptr;
  const char* lpstrFilter = nullptr;  // "Name\0pattern\0...\0\0" (built from the class's filter)
  DWORD nFilterIndex = 1;
  char* lpstrFile = nullptr;  // the caller's file buffer
  DWORD nMaxFile = 0;         // its size in bytes
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  const char* lpstrDefExt = nullptr;
};

class CFileDialog : public CDialog {
 public:
  // filter: "Name|pattern|Name|pattern;pattern|...|" (several patterns of one
  // entry separated by ';').
  CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  ~CFileDialog() override;

  OPENFILENAMEA& GetOFN() { return m_ofn; }
  // IDOK or IDCANCEL. After OK the caller's buffer (m_ofn.lpstrFile) holds the
  // chosen full path, or for several files in open mode with
  // OFN_ALLOWMULTISELECT the folder, a NUL, each name and a NUL, and a final
  // NUL. When the answer does not fit nMaxFile the dialog fails (IDCANCEL).
  // After OK the working directory is the chosen file's folder.
  INT_PTR DoModal() override;
  // The chosen file's name with extension; empty after a multiple choice.
  CString GetFileName() const;
  CString GetPathName() const;  // full path of a single choice
  CString GetFileExt() const;

  BOOL m_bOpenFileDialog;
  OPENFILENAMEA m_ofn;

 private:
  std::string m_filterStorage;  // m_ofn.lpstrFilter points into it
  std::string m_ownFileBuffer;  // used until the caller sets lpstrFile
  std::string m_defExt;
  std::string m_chosenName;
  std::string m_chosenPath;
};
