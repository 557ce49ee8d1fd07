// The print helper: lays out lines on a printer's device context with
// half-inch margins, one fixed font and a header on every page. It knows
// nothing of the composer and prints whatever lines it is handed. One object
// serves one print job; the device context belongs to the caller.
#pragma once

#include <platform/afxwin.h>

class CPrinter {
 public:
  explicit CPrinter(CDC* pDC);
  // Ends the document if it is still open.
  virtual ~CPrinter();
  CPrinter(const CPrinter&) = delete;
  CPrinter& operator=(const CPrinter&) = delete;

  // Selects the font, opens the document, takes the page geometry. 0 when the
  // document could not be opened: then nothing may be printed.
  int BeginPrinting();
  // Prints one line, beginning a page first when needed.
  void PrintLine(const CString& text);
  // Ends the page and the document, then lets the printer font go.
  void EndPrinting();
  // The header of the page just begun: the application name, the page
  // number and a red rule.
  virtual void PrintPageHeader();
  // Creates the printer font and selects it.
  virtual void SelectPrinterFont();

  CDC* m_pDC;
  int m_topMargin;
  int m_leftMargin;
  int m_pageHeight;
  int m_pageWidth;
  int m_yPos;
  int m_lineHeight;
  BOOL m_pageStarted;
  BOOL m_docStarted;
  int m_pageNumber;

 private:
  void BeginPage();

  HFONT m_printerFont = nullptr;  // deleted once the document has ended
};
