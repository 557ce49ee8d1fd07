/*
 * The prompt for one bad-word hit. On opening, it fills the replacement box with the entry at the
 * composer's current index, selected whole. Replace writes the box's text over the composer's
 * current selection. Every button ends the dialog with its own result code, which the composer
 * acts on.
 */
#include "composer/search_bad_words.h"

#include "composer/bad_word_rules.h"
#include "composer/bad_words.h"
#include "res/resource.h"
#include "textrules/text_size.h"

#include <array>
#include <string>

IMPLEMENT_DYNAMIC(SearchBadWords, CDialog)

SearchBadWords::SearchBadWords(CWnd* pParent, const int& badWordIndex, CEdit& composeMail)
    : CDialog(IDD_SEARCH_BAD_WORDS, pParent),
      m_searchingBadWordIndex(badWordIndex),
      m_searchingComposeMail(composeMail) {}

SearchBadWords::~SearchBadWords() = default;

void SearchBadWords::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BAD_WORD_REPLACEMENT, m_EditReplacement);
}

BEGIN_MESSAGE_MAP(SearchBadWords, CDialog)
ON_BN_CLICKED(IDOK, &SearchBadWords::OnBnClickedReplace)
ON_BN_CLICKED(IDCANCEL, &SearchBadWords::OnBnClickedCancel)
ON_BN_CLICKED(IDC_BAD_WORD_ACCEPT, &SearchBadWords::OnBnClickedAccept)
END_MESSAGE_MAP()

BOOL SearchBadWords::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string entry(BadWordAt(m_searchingBadWordIndex));
  m_EditReplacement.SetWindowText(entry.c_str());
  // Selecting the whole entry lets the operator's first keystroke overwrite it.
  m_EditReplacement.SendMessage(EM_SETSEL, 0, -1);
  m_EditReplacement.SendMessage(EM_SCROLLCARET);
  m_EditReplacement.SetFocus();
  // The focus was set here.
  return FALSE;
}

void SearchBadWords::OnBnClickedReplace() {
  std::array<char, kTextSize> replacement{};
  m_EditReplacement.GetWindowText(replacement.data(), kTextSize);
  // FALSE makes the replacement impossible to undo in the composer's edit control.
  m_searchingComposeMail.ReplaceSel(replacement.data(), FALSE);
  EndDialog(kBadWordReplace);
}

void SearchBadWords::OnBnClickedAccept() { EndDialog(kBadWordAccept); }

void SearchBadWords::OnBnClickedCancel() { EndDialog(kBadWordCancel); }
