// The composer: construction, controls, message map, opening and closing,
// the settings file, the Edit menu's commands and Quit.
#include "composer/pelmora_editor.h"

#include "app/list_item.h"
#include "app/pelmora_dlg.h"
#include "composer/editor_rules.h"
#include "res/resource.h"

#include <platform/crt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Pixels beside the message text; with the border and the scroll bar they
// leave the text area 72 columns of the dialog's font wide.
constexpr UINT kTextLeftMargin = 2;
constexpr UINT kTextRightMargin = 28;
// Read size of the settings file.
constexpr int kSettingsReadChunk = 4096;

using Text = std::array<char, kTextSize>;

Text ReadText(const CWnd& window) {
  Text text{};
  window.GetWindowText(text.data(), kTextSize);
  return text;
}

// The main dialog's Mail From text, read now.
Text MainMailFrom() {
  if (g_mainDlg == nullptr) return Text{};
  return ReadText(g_mainDlg->m_EditMailFrom);
}

}  // namespace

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

// IDCANCEL has no entry: it reaches CDialog's, which calls OnCancel.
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
  // Binds the four controls.
  CDialog::OnInitDialog();

  m_EditComposeMail.SetMargins(kTextLeftMargin, kTextRightMargin);
  // Text read from the message carries no wrap breaks until a save asks for them.
  m_EditComposeMail.FmtLines(FALSE);

  // FROM and SUBJECT from the main dialog's Mail From; the settings file
  // replaces them when it has their lines.
  const Text mailFrom = MainMailFrom();
  m_EditComposeFrom.SetWindowText(mailFrom.data());
  m_EditComposeSubject.SetWindowText(DefaultSubject(mailFrom.data()).c_str());
  LoadEditorSettings();

  // Each field's whole text selected, ready to be typed over.
  m_EditComposeFrom.SetSel(0, -1);
  m_ComboComposeTo.SetEditSel(0, -1);
  m_EditComposeSubject.SetSel(0, -1);

  // The composer opens with the focus in SUBJECT.
  m_EditComposeSubject.SetFocus();
  return FALSE;
}

int PelmoraEditor::LoadEditorSettings() {
  win::FILE* file = win::fopen(kEditorSettingsFileName, "r");
  if (file == nullptr) {
    // No settings file: the TO text from the main dialog's Server text.
    const Text server = g_mainDlg != nullptr ? ReadText(g_mainDlg->m_ComboServer) : Text{};
    const DefaultRecipients defaults = DefaultRecipientsFor(server.data());
    m_ComboComposeTo.SetWindowText(defaults.to.c_str());
    for (const std::string& item : defaults.items) m_ComboComposeTo.AddString(item.c_str());
    return 0;
  }
  // The values in file order: FROM, TO and SUBJECT when their lines are
  // there, then the TO list. The file is read a piece at a time (NUL bytes
  // included: a NUL ends the value it stands in, never its line), and a TO
  // list the combo box cannot hold is cut, the items read so far kept.
  std::array<CWnd*, 3> fields = {&m_EditComposeFrom, &m_ComboComposeTo, &m_EditComposeSubject};
  std::size_t fieldsSet = 0;
  std::size_t items = 0;
  bool cut = false;
  const EditorSettingsValues::Take take = [&](std::string value) {
    if (fieldsSet < fields.size()) {
      fields[fieldsSet++]->SetWindowText(value.c_str());  // the TO field's text only, not its list
      return true;
    }
    // Empty lines are empty items.
    cut = m_ComboComposeTo.AddString(value.c_str()) < 0;
    if (!cut) ++items;
    return !cut;
  };
  EditorSettingsValues values;
  std::array<char, kSettingsReadChunk> chunk{};
  std::size_t got = 0;
  bool more = true;
  while (more && (got = win::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    more = values.Feed(std::string_view(chunk.data(), got), take);
  }
  if (more) values.Finish(take);
  win::fclose(file);
  if (cut && g_mainDlg != nullptr) {
    char message[kTextSize];
    std::snprintf(message, sizeof message, kToListCutFormat, kEditorSettingsFileName, items + 1);
    g_mainDlg->WriteLog(message);
  }
  return 0;
}

void PelmoraEditor::OnClose() {
  // The fields as they stand now, into Vantrel.INI.
  const Text from = ReadText(m_EditComposeFrom);
  const Text to = ReadText(m_ComboComposeTo);
  const Text subject = ReadText(m_EditComposeSubject);
  const bool toListed = m_ComboComposeTo.FindStringExact(-1, ReadText(m_ComboComposeTo).data()) != CB_ERR;
  const int count = m_ComboComposeTo.GetCount();

  // A file that cannot be written is not reported; it is replaced whole or
  // not at all, so a failed save leaves the old values for the next composer.
  // The lines go straight from the list into the file, one at a time: the
  // save needs no more memory for a long list than for a short one.
  if (win::FILE* file = win::fopen_replace(kEditorSettingsFileName, "w")) {
    Text item{};
    const auto listItem = [&](std::size_t index) {
      GetComboItem(m_ComboComposeTo, static_cast<int>(index), item);
      return std::string_view(item.data());
    };
    const auto putLine = [file](std::string_view line) {
      return win::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.data()) >= 0;
    };
    const bool written =
        PutEditorSettingsLines(from.data(), to.data(), subject.data(),
                               static_cast<std::size_t>(std::max(count, 0)), listItem, toListed, putLine);
    if (written) {
      win::fclose(file);
    } else {
      win::fclose_discard(file);
    }
  }

  // For a dialog the default processing is the cancel command (OnCancel),
  // which destroys this window.
  Default();
}

void PelmoraEditor::OnCancel() {
  CDialog::OnCancel();
  // Nothing ever shows a closed composer again, so its window, widgets and
  // texts are only memory: they go now. A command of this composer that is
  // still running (pumping) finds its controls without a window, and every
  // call on them does nothing.
  DestroyWindow();
}

void PelmoraEditor::OnEditClearAll() {
  m_EditComposeMail.SetFocus();
  m_EditComposeMail.SetSel(0, -1);
  m_EditComposeMail.Clear();

  const Text mailFrom = MainMailFrom();
  m_EditComposeFrom.SetWindowText(mailFrom.data());
  m_EditComposeSubject.SetWindowText(DefaultSubject(mailFrom.data()).c_str());
  m_EditComposeSubject.SetSel(0, -1);

  m_ComboComposeTo.SetWindowText(kGeneralDeliveryShown);
  m_ComboComposeTo.SetEditSel(0, -1);
}

void PelmoraEditor::OnEditSelectAll() {
  m_EditComposeMail.SetFocus();
  m_EditComposeMail.SetSel(0, -1);
}

void PelmoraEditor::OnEditCopyAll() {
  OnEditSelectAll();
  m_EditComposeMail.Copy();
}

void PelmoraEditor::OnFileQuit() { MessageBox("OnFileQuit", "Menu Select", MB_OK); }
