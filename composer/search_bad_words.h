// The bad-word search's prompt: shows the entry found, preset for editing,
// and replaces the selection of the searching composer's text with what the
// operator typed (Replace), leaves it (Accept) or ends the search (Cancel).
#pragma once

#include <platform/afxwin.h>

class SearchBadWords : public CDialog {
  DECLARE_DYNAMIC(SearchBadWords)

 public:
  // `badWordIndex` and `composeMail` belong to the composer that runs the
  // search, so that each composer's prompt reads its own slot number and
  // replaces in its own text.
  SearchBadWords(CWnd* pParent, const int& badWordIndex, CEdit& composeMail);
  ~SearchBadWords() override;

  CEdit m_EditReplacement;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnBnClickedReplace();
  void OnBnClickedCancel();
  void OnBnClickedAccept();

  DECLARE_MESSAGE_MAP()

 private:
  const int& m_searchingBadWordIndex;
  CEdit& m_searchingComposeMail;
};
