// The composer: construction, controls, message map, opening and closing,
// and the Edit menu's commands and Quit.
#include "composer/pelmora_editor.h"

#include "app/pelmora_dlg.h"
#include "res/resource.h"

IMPLEMENT_DYNAMIC(PelmoraEditor, CDialog)

PelmoraEditor::PelmoraEditor(CWnd* pParent)
    : CDialog(IDD_PELMORA_EDITOR, pParent), m_nID(IDD_PELMORA_EDITOR), m_pParent(pParent) {}

PelmoraEditor::~PelmoraEditor() = default;

BOOL PelmoraEditor::Create() { return CDialog::Create(m_nID, m_pParent); }

void PelmoraEditor::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COMPOSE_MAIL, m_EditComposeMail);
  DDX_Control(pDX, IDC_COMPOSE_SUBJECT, m_EditComposeSubject);
  DDX_Control(pDX, IDC_COMPOSE_FROM, m_EditComposeFrom);
  DDX_Control(pDX, IDC_COMPOSE_TO, m_ComboComposeTo);
}

// IDCANCEL has no entry: it reaches CDialog::OnCancel, which hides the window.
BEGIN_MESSAGE_MAP(PelmoraEditor, CDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(IDOK, &PelmoraEditor::OnBnClickedOk)
ON_COMMAND(ID_FILE_OPEN_FILE, &PelmoraEditor::OnFileOpen)
ON_COMMAND(ID_FILE_SAVE_PAGE_AS, &PelmoraEditor::OnFileSavePageAs)
ON_COMMAND(ID_FILE_QUIT, &PelmoraEditor::OnFileQuit)
ON_COMMAND(ID_FILE_PRINT, &PelmoraEditor::OnFilePrint)
ON_COMMAND(ID_FILE_SAVE_TO_QUEUE, &PelmoraEditor::OnFileSaveToQueue)
ON_COMMAND(ID_EDIT_CLEAR_ALL, &PelmoraEditor::OnEditClearAll)
ON_COMMAND(ID_EDIT_SELECT_ALL, &PelmoraEditor::OnEditSelectAll)
ON_COMMAND(ID_EDIT_COPY_ALL, &PelmoraEditor::OnEditCopyAll)
ON_COMMAND(ID_TOOLS_BAD_WORD_SEARCH, &PelmoraEditor::OnToolsBadWordSearch)
END_MESSAGE_MAP()

BOOL PelmoraEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  return FALSE;
}

int PelmoraEditor::LoadEditorSettings() { return 0; }

void PelmoraEditor::OnClose() { Default(); }

void PelmoraEditor::OnEditClearAll() {}

void PelmoraEditor::OnEditSelectAll() {}

void PelmoraEditor::OnEditCopyAll() {}

void PelmoraEditor::OnFileQuit() { MessageBox("OnFileQuit", "Menu Select", MB_OK); }
