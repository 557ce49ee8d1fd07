// The mail composer: a modeless window with FROM, TO (and its list of
// remembered recipients), SUBJECT and the message text on a 72-column
// ruler. Any number of composers may exist. A closed composer gives its
// window back (nothing shows it again); the small object stays, as
// g_editor or a command still running may name it.
#pragma once

#include <platform/afxwin.h>

#include <cstdint>

class PelmoraEditor : public CDialog {
  DECLARE_DYNAMIC(PelmoraEditor)

 public:
  explicit PelmoraEditor(CWnd* pParent = nullptr);
  ~PelmoraEditor() override;

  // Makes the hidden modeless window from template m_nID; the caller shows it.
  BOOL Create();
  // Fills FROM, TO, SUBJECT and the TO list from Vantrel.INI, or the TO
  // defaults without one. Always 0.
  int LoadEditorSettings();

  // The bad-word table's index of the word the running search is showing;
  // set by that search before each prompt.
  std::int32_t m_badWordIndex = 0;
  UINT m_nID;
  CWnd* m_pParent;
  CEdit m_EditComposeMail;
  CEdit m_EditComposeSubject;
  CEdit m_EditComposeFrom;
  // Its edit field holds the TO text, its list the remembered recipients.
  CComboBox m_ComboComposeTo;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Escape, and the close after OnClose's save: the window and all it holds
  // are destroyed, not only hidden.
  void OnCancel() override;

  void OnClose();
  void OnBnClickedOk();
  void OnFileOpen();
  void OnFileSavePageAs();
  void OnFileQuit();
  void OnFilePrint();
  void OnFileSaveToQueue();
  void OnEditClearAll();
  void OnEditSelectAll();
  void OnEditCopyAll();
  void OnToolsBadWordSearch();

  DECLARE_MESSAGE_MAP()

  friend class EditorTestAccess;
};

// The newest composer, set by the main dialog's two commands that make one.
extern PelmoraEditor* g_editor;
