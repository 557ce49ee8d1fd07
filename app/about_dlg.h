// The About box: the program's name and version.
#pragma once

#include <platform/afxwin.h>

inline constexpr char kProgramNameAndVersion[] = "Pelmora 21.0";

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
};
