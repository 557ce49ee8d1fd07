// Test seams of GDI printing: a recording printer context that reports given
// device values and font metrics and records every call made on it.
// Tests only; the program never calls these.
#pragma once

#include <platform/gdi.h>

#include <string>
#include <vector>

namespace seam {

// What a recording context reports.
struct PrinterValues {
  int dotsPerInchX = 600;  // LOGPIXELSX
  int dotsPerInchY = 600;  // LOGPIXELSY
  int width = 4800;        // HORZRES
  int height = 6600;       // VERTRES
  // Metrics of every font, the default one included.
  int tmHeight = 60;
  int tmInternalLeading = 8;
  int charWidth = 60;  // GetTextExtentPoint32A: cx is this times the bytes
  bool startDocFails = false;
};

// One call on a recording context, with the state it met.
struct GdiCall {
  // "StartDocA", "StartPage", "EndPage", "EndDoc", "DeleteDC", "SelectObject",
  // "GetDeviceCaps", "GetTextMetricsA", "TextOut", "GetTextExtentPoint32A",
  // "SetTextColor", "SaveDC", "RestoreDC", "MoveTo", "LineTo".
  std::string call;
  int x = 0;  // TextOut, MoveTo, LineTo: the point given
  int y = 0;
  int fromX = 0;  // LineTo: the position the line starts at
  int fromY = 0;
  // TextOut and GetTextExtentPoint32A: the text in its given length;
  // StartDocA: the document name; SelectObject: "font" or "pen".
  std::string text;
  // GetDeviceCaps: the index; SaveDC: its result; RestoreDC: its argument;
  // StartDocA, StartPage, EndPage, EndDoc: the result.
  int value = 0;
  COLORREF color = 0;  // TextOut: the text colour; SetTextColor: the colour given
  LOGFONTA font{};     // the font selected after the call (the selected one for SelectObject)
  int penStyle = 0;    // the pen selected after the call
  int penWidth = 0;
  COLORREF penColor = 0;
  int page = 0;  // pages begun in the document so far
  bool docOpen = false;
};

// A new recording context. Delete it with DeleteDC (or a CDC that holds it).
HDC MakeRecordingDC(const PrinterValues& values = {});
// A real printer context (Qt's printer) that writes a PDF file: US Letter
// paper with a quarter-inch margin left and right and none at top and bottom,
// so at 600 dots per inch the printable area is 4800 x 6600. The file is
// written when the document ends. Needs the Qt application.
HDC MakePdfDC(const std::string& path, int dotsPerInch = 600);
// What a printer context made by the print dialog tells its printer about
// which pages to print: empty for every page, otherwise each limit ("page
// range", "pages 2-3", "page-ranges=2-2", a print server's job option).
// Empty for any other context.
std::string PrinterPageChoice(HDC dc);
// Every call recorded on any recording context since the last call, in order.
std::vector<GdiCall> TakeGdiCalls();
// Fonts and pens that exist (stock objects excluded): a test checks that a job
// leaves none behind.
int LiveGdiObjects();

}  // namespace seam
