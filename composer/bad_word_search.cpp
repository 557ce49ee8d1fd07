// The bad-word search over the composer's text.
#include "app/activity_log.h"
#include "composer/bad_word_rules.h"
#include "composer/bad_words.h"
#include "composer/pelmora_editor.h"
#include "composer/search_bad_words.h"

#include <string>

void PelmoraEditor::OnToolsBadWordSearch() {
  // Without soft line breaks the text's character positions are the edit's.
  m_EditComposeMail.SendMessage(EM_FMTLINES, FALSE);
  CString text;
  m_EditComposeMail.GetWindowText(text);
  std::string searched = text.str();

  const int offered =
      OfferBadWords(searched, kBadWords, [this](const BadWordMatch& match, std::string& current) {
        m_EditComposeMail.SetFocus();
        m_EditComposeMail.SendMessage(EM_SETSEL, static_cast<WPARAM>(match.position),
                                      static_cast<LPARAM>(match.position + match.length));
        m_EditComposeMail.SendMessage(EM_SCROLLCARET);
        // The selection is drawn before the prompt opens.
        PumpMessages();
        // A composer closed meanwhile has no text left to search.
        if (!::IsWindow(m_hWnd)) return AfterBadWord::Stop;

        m_badWordIndex = match.slot;
        SearchBadWords prompt(nullptr, m_badWordIndex, m_EditComposeMail);
        const INT_PTR result = prompt.DoModal();
        if (result == kBadWordReplace) {
          // The prompt replaced the selection: search on in the text as it is now.
          CString replaced;
          m_EditComposeMail.GetWindowText(replaced);
          current = replaced.str();
        }
        if (!::IsWindow(m_hWnd)) return AfterBadWord::Stop;
        return AfterPromptResult(static_cast<int>(result));
      });

  if (offered == 0) MessageBox("No bad words found", "Bad Word Search Results", MB_OK);
}
