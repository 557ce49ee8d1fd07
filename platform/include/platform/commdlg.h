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

// ------------------------------------------------------------ print dialog

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// The parts of the Windows PRINTDLG record that callers set and read.
struct PRINTDLGA {
  HWND hwndOwner = nullptr;
  // With PD_RETURNDC, after OK: a printer context for the chosen printer and
  // settings. It belongs to the caller, who deletes it with DeleteDC.
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 0;
  WORD nToPage = 0;
  WORD nMinPage = 0;
  WORD nMaxPage = 0;
  WORD nCopies = 1;  // the copies asked for (with PD_USEDEVMODECOPIES the printer makes them)
};
using PRINTDLG = PRINTDLGA;

class CPrintDialog : public CDialog {
 public:
  // printSetupOnly: the printer setup dialog instead of the print dialog.
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  ~CPrintDialog() override;

  // IDOK or IDCANCEL. Qt's print dialog offers the system's printers and
  // printing to a PDF file; after OK with PD_RETURNDC, m_pd.hDC holds the
  // chosen printer's context. Printing to a file stays offered even with
  // PD_HIDEPRINTTOFILE, as a PDF file may be the only printer there is.
  INT_PTR DoModal() override;
  HDC GetPrinterDC() const { return m_pd.hDC; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintAll() const { return (m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0; }
  int GetCopies() const { return m_pd.nCopies; }

  PRINTDLGA m_pd;
  BOOL m_bPrintSetupOnly;
};
