/*
 * Prints lines through a device context that belongs to the caller. BeginPrinting selects the
 * font, opens the document, and reads the margins, line advance and page size. PrintLine starts a
 * page, with its header, on first use or once m_yPos passes the bottom margin, then draws the line
 * and moves down. EndPrinting closes the page and the document and frees the font. BeginPrinting
 * has to come first, because PrintLine depends on the geometry it sets. The destructor calls
 * EndPrinting only while m_docStarted is set.
 */
#include "composer/printer.h"

#include "composer/print_layout.h"

#include <cstring>
#include <string_view>

namespace {

// The printer font: 60 dots high and wide on every printer, whatever its resolution.
constexpr int kPrinterFontHeight = 60;
constexpr int kPrinterFontWidth = 60;
constexpr char kPrinterFontFace[] = "Courier";

}  // namespace

CPrinter::CPrinter(CDC* pDC)
    : m_pDC(pDC),
      m_topMargin(0),
      m_leftMargin(0),
      m_pageHeight(0),
      m_pageWidth(0),
      m_yPos(0),
      m_lineHeight(0),
      m_pageStarted(FALSE),
      m_docStarted(FALSE),
      m_pageNumber(0) {}

CPrinter::~CPrinter() {
  if (m_docStarted) EndPrinting();
}

int CPrinter::BeginPrinting() {
  DOCINFOA docInfo{};
  docInfo.cbSize = sizeof(DOCINFOA);
  docInfo.lpszDocName = AfxGetAppName();
  docInfo.lpszOutput = nullptr;
  docInfo.lpszDatatype = nullptr;
  docInfo.fwType = 0;

  // The font is selected before the metrics are read, so the line height below comes from this
  // font and not the device's default.
  SelectPrinterFont();

  const int job = StartDocA(m_pDC->m_hDC, &docInfo);
  m_docStarted = TRUE;

  TEXTMETRICA metrics{};
  GetTextMetricsA(m_pDC->m_hDC, &metrics);
  // For example, a 60-dot cell with 8 dots of internal leading gives a 68-dot line advance.
  m_lineHeight = print_layout::LineAdvance(metrics.tmHeight, metrics.tmInternalLeading);
  m_topMargin = print_layout::HalfInch(GetDeviceCaps(m_pDC->m_hDC, LOGPIXELSY));
  m_leftMargin = print_layout::HalfInch(GetDeviceCaps(m_pDC->m_hDC, LOGPIXELSX));
  m_pageHeight = GetDeviceCaps(m_pDC->m_hDC, VERTRES);
  m_pageWidth = GetDeviceCaps(m_pDC->m_hDC, HORZRES);
  m_yPos = m_topMargin;

  // A document that did not open prints nothing.
  return job > 0 ? 1 : 0;
}

void CPrinter::PrintLine(const CString& text) {
  if (!m_pageStarted) {
    BeginPage();
  } else if (print_layout::PageIsFull(m_yPos, m_pageHeight, m_topMargin)) {
    m_pDC->EndPage();
    BeginPage();
  }
  // The closing line feed is not drawn: it would show as a glyph.
  const std::string_view drawn =
      print_layout::DrawnPart(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
  m_pDC->TextOut(m_leftMargin, m_yPos, drawn.data(), static_cast<int>(drawn.size()));
  m_yPos += m_lineHeight;
}

void CPrinter::BeginPage() {
  m_pDC->StartPage();
  m_pageNumber += 1;
  m_pageStarted = TRUE;
  // Each page restarts at the top margin, and the header is drawn above it.
  m_yPos = m_topMargin;
  PrintPageHeader();
}

void CPrinter::EndPrinting() {
  m_pDC->EndPage();
  m_pDC->EndDoc();
  m_docStarted = FALSE;
  // The font may go only once something else is selected in its place.
  if (m_printerFont != nullptr) {
    m_pDC->SelectObject(GetStockObject(DEVICE_DEFAULT_FONT));
    DeleteObject(m_printerFont);
    m_printerFont = nullptr;
  }
}

void CPrinter::PrintPageHeader() {
  const int headerY = print_layout::HeaderTextY(m_topMargin, m_lineHeight);
  const int ruleY = print_layout::RuleY(m_topMargin, m_lineHeight);

  // Saving the state lets the header's pen and colour go back before the page's lines are drawn.
  // RestoreDC also deselects the pen, so the DeleteObject at the end does not delete a pen that is
  // still selected.
  const int savedState = m_pDC->SaveDC();
  m_pDC->SetTextColor(RGB(0, 0, 0));
  CPen rulePen(PS_SOLID, print_layout::RulePenWidth(m_pDC->GetDeviceCaps(LOGPIXELSX)), RGB(255, 0, 0));
  m_pDC->SelectObject(&rulePen);

  const char* appName = AfxGetAppName();
  m_pDC->TextOut(m_leftMargin, headerY, appName, static_cast<int>(std::strlen(appName)));

  CString pageNumber;
  pageNumber.Format("%d", m_pageNumber);
  SIZE extent{0, 0};
  // The number's width in dots in the current font places its right end exactly at the right
  // margin.
  GetTextExtentPoint32A(m_pDC->m_hDC, pageNumber, pageNumber.GetLength(), &extent);
  m_pDC->TextOut(print_layout::PageNumberX(m_pageWidth, m_leftMargin, extent.cx), headerY, pageNumber);

  m_pDC->MoveTo(m_leftMargin, ruleY);
  m_pDC->LineTo(print_layout::RightEdge(m_pageWidth, m_leftMargin), ruleY);

  m_pDC->RestoreDC(savedState);
  rulePen.DeleteObject();
}

void CPrinter::SelectPrinterFont() {
  HFONT font = CreateFontA(kPrinterFontHeight, kPrinterFontWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_MODERN, kPrinterFontFace);
  // If creation fails, the device keeps its current font and m_printerFont stays null, so
  // EndPrinting deletes nothing.
  if (font != nullptr) {
    m_pDC->SelectObject(font);
    m_printerFont = font;
  }
}
