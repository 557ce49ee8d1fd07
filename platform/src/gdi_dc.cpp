// The GDI calls on a printer's device context and the class library's CDC:
// selection, saved states, the position, document and page brackets. The
// device behind the context draws, measures and reports its values.
#include "gdi_internal.h"

#include <cstring>

namespace gdi {
namespace {

// Gives an empty view for null text or a count of 0 or less, so callers can draw and record
// without checking. Otherwise it is exactly `count` bytes, with no search for a terminator.
std::string_view TextOf(LPCSTR text, int count) {
  if (text == nullptr || count <= 0) return {};
  return std::string_view(text, static_cast<std::size_t>(count));
}

}  // namespace

// A new context starts with the stock font and pen selected, so Font() and Pen() have an object
// from the first call.
PrinterContext::PrinterContext() {
  state.font = DefaultFont();
  state.pen = DefaultPen();
}

PrinterContext::~PrinterContext() = default;

const FontObject& PrinterContext::Font() const {
  // When the handle held in the state is no longer live, the stock font stands in, so callers
  // always get an object to read.
  const FontObject* font = LiveFont(state.font);
  return font != nullptr ? *font : *DefaultFont();
}

const PenObject& PrinterContext::Pen() const {
  const PenObject* pen = LivePen(state.pen);
  return pen != nullptr ? *pen : *DefaultPen();
}

// Snapshots the font, pen, page count and document flag at the moment of the call; each caller
// adds its own arguments before handing the record to Note.
seam::GdiCall PrinterContext::Call(const char* name) const {
  seam::GdiCall call;
  call.call = name;
  call.font = Font().spec;
  call.penStyle = Pen().style;
  call.penWidth = Pen().width;
  call.penColor = Pen().color;
  call.page = pages;
  call.docOpen = docOpen;
  return call;
}

// The handle registry is asked first, so a dead or foreign pointer is turned away before the cast.
PrinterContext* LivePrinter(HDC dc) {
  if (!handles::IsLive(dc, handles::Kind::DeviceContext)) return nullptr;
  return dynamic_cast<PrinterContext*>(dc);
}

bool SelectedAnywhere(HGDIOBJ object) {
  // Walks every live device context; DeleteObject refuses and orphans wait while this returns
  // true.
  for (void* handle : handles::LiveOf(handles::Kind::DeviceContext)) {
    const PrinterContext* context = LivePrinter(static_cast<HDC>(handle));
    if (context == nullptr) continue;
    if (static_cast<HGDIOBJ>(context->state.font) == object ||
        static_cast<HGDIOBJ>(context->state.pen) == object)
      return true;
  }
  return false;
}

}  // namespace gdi

using gdi::LivePrinter;

// ---------------------------------------------------- documents and pages

int StartDocA(HDC dc, const DOCINFOA* info) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return SP_ERROR;
  const std::string name = info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : "";
  const std::string output = info != nullptr && info->lpszOutput != nullptr ? info->lpszOutput : "";
  int result = SP_ERROR;
  // Fails with SP_ERROR on a dead handle, on a document already open, or when the device cannot
  // begin one. On success it resets the page bracket and count, and returns a job number that
  // rises by one per document on this context: the first gives 1, the second 2.
  if (!p->docOpen && p->BeginDocument(name, output)) {
    p->docOpen = true;
    p->pageOpen = false;
    p->pages = 0;
    result = ++p->jobNumber;
  }
  // The call is recorded whether or not it succeeded, with its result, so a test sees failed
  // starts too.
  seam::GdiCall call = p->Call("StartDocA");
  call.text = name;
  call.value = result;
  p->Note(std::move(call));
  return result;
}

int StartPage(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return 0;
  int result = 0;
  // A page opens only inside an open document and not while another page is open. The count rises
  // only when the device began the page.
  if (p->docOpen && !p->pageOpen && p->BeginPage()) {
    p->pageOpen = true;
    ++p->pages;
    result = 1;
  }
  seam::GdiCall call = p->Call("StartPage");
  call.value = result;
  p->Note(std::move(call));
  return result;
}

int EndPage(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return 0;
  int result = 0;
  // pageOpen is cleared before FinishPage, so even a failed page is closed and the next StartPage
  // can open one.
  if (p->pageOpen) {
    p->pageOpen = false;
    result = p->FinishPage() ? 1 : 0;
  }
  seam::GdiCall call = p->Call("EndPage");
  call.value = result;
  p->Note(std::move(call));
  return result;
}

int EndDoc(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return SP_ERROR;
  int result = SP_ERROR;
  if (p->docOpen) {
    // An open page is finished first and its result ignored; the call's result comes from
    // FinishDocument alone.
    if (p->pageOpen) p->FinishPage();
    p->pageOpen = false;
    p->docOpen = false;
    result = p->FinishDocument() ? 1 : SP_ERROR;
  }
  seam::GdiCall call = p->Call("EndDoc");
  call.value = result;
  p->Note(std::move(call));
  return result;
}

BOOL DeleteDC(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return FALSE;
  // A context deleted with a document still open abandons the document rather than finishing it.
  if (p->docOpen) p->AbandonDocument();
  p->docOpen = false;
  p->Note(p->Call("DeleteDC"));
  delete p;
  // Orphaned objects are checked again once this context is gone.
  gdi::CollectOrphans();
  return TRUE;
}

// ------------------------------------------------------ state and values

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return nullptr;
  HGDIOBJ previous = nullptr;
  const char* kind = nullptr;
  // Only live fonts and pens can be selected. Any other handle returns null and leaves both the
  // state and the record untouched.
  if (gdi::FontObject* font = gdi::LiveFont(object)) {
    previous = p->state.font;
    p->state.font = font;
    kind = "font";
  } else if (gdi::PenObject* pen = gdi::LivePen(object)) {
    previous = p->state.pen;
    p->state.pen = pen;
    kind = "pen";
  }
  if (kind == nullptr) return nullptr;
  seam::GdiCall call = p->Call("SelectObject");
  call.text = kind;
  p->Note(std::move(call));
  // The object just replaced may be an orphan waiting on this context; collecting now deletes it
  // if no other context selects it.
  gdi::CollectOrphans();
  return previous;
}

int GetDeviceCaps(HDC dc, int index) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return 0;
  const int result = p->DeviceCaps(index);
  seam::GdiCall call = p->Call("GetDeviceCaps");
  // The record keeps the index asked for, not the value returned.
  call.value = index;
  p->Note(std::move(call));
  return result;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr || metrics == nullptr) return FALSE;
  const LOGFONTA& font = p->Font().spec;
  const gdi::FontCell cell = p->Cell(font);
  *metrics = TEXTMETRICA{};
  metrics->tmHeight = cell.height;
  metrics->tmAscent = cell.ascent;
  metrics->tmDescent = cell.descent;
  metrics->tmInternalLeading = cell.internalLeading;
  metrics->tmAveCharWidth = cell.averageWidth;
  metrics->tmMaxCharWidth = cell.maxWidth;
  // FW_DONTCARE is reported as FW_NORMAL.
  metrics->tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  metrics->tmDigitizedAspectX = p->DeviceCaps(LOGPIXELSX);
  metrics->tmDigitizedAspectY = p->DeviceCaps(LOGPIXELSY);
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font.lfItalic;
  metrics->tmUnderlined = font.lfUnderline;
  metrics->tmStruckOut = font.lfStrikeOut;
  // GDI's bit says "variable pitch" despite its name.
  const bool fixed = cell.maxWidth == cell.averageWidth;
  // A face whose widest character equals its average width counts as fixed, and then
  // TMPF_FIXED_PITCH stays clear. The upper four bits keep the family of the request.
  metrics->tmPitchAndFamily = static_cast<BYTE>((font.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                                (fixed ? 0 : TMPF_FIXED_PITCH));
  metrics->tmCharSet = font.lfCharSet;
  p->Note(p->Call("GetTextMetricsA"));
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  gdi::PrinterContext* p = LivePrinter(dc);
  // A null text is accepted only with a count of 0, which draws and records an empty string.
  if (p == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const std::string_view drawn = gdi::TextOf(text, count);
  p->DrawText(x, y, drawn, p->Font().spec, p->state.textColor);
  seam::GdiCall call = p->Call("TextOut");
  call.x = x;
  call.y = y;
  call.text = std::string(drawn);
  call.color = p->state.textColor;
  p->Note(std::move(call));
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const std::string_view measured = gdi::TextOf(text, count);
  *size = p->Extent(measured, p->Font().spec);
  seam::GdiCall call = p->Call("GetTextExtentPoint32A");
  call.text = std::string(measured);
  p->Note(std::move(call));
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return 0xFFFFFFFF;  // CLR_INVALID
  const COLORREF previous = p->state.textColor;
  // The top byte is dropped, so only the RGB value is stored and later returned.
  p->state.textColor = color & 0x00FFFFFF;
  seam::GdiCall call = p->Call("SetTextColor");
  call.color = p->state.textColor;
  p->Note(std::move(call));
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  return p != nullptr ? p->state.textColor : 0xFFFFFFFF;
}

int SaveDC(HDC dc) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return 0;
  // The level returned is the stack depth after the push: the first SaveDC on a context gives 1.
  p->saved.push_back(p->state);
  const int level = static_cast<int>(p->saved.size());
  seam::GdiCall call = p->Call("SaveDC");
  call.value = level;
  p->Note(std::move(call));
  return level;
}

BOOL RestoreDC(HDC dc, int savedDC) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return FALSE;
  const long count = static_cast<long>(p->saved.size());
  // A positive savedDC is a 1-based level; a negative one counts back from the newest. With three
  // saved states, 2 and -2 both pick index 1, and the resize then drops that state and every newer
  // one, leaving one.
  const long index = savedDC < 0 ? count + savedDC : static_cast<long>(savedDC) - 1;
  BOOL result = FALSE;
  // 0, or a level outside the stack, fails and changes nothing, but the call is still recorded.
  if (savedDC != 0 && index >= 0 && index < count) {
    p->state = p->saved[static_cast<std::size_t>(index)];
    p->saved.resize(static_cast<std::size_t>(index));
    // An object deleted since the save cannot come back.
    if (gdi::LiveFont(p->state.font) == nullptr) p->state.font = gdi::DefaultFont();
    if (gdi::LivePen(p->state.pen) == nullptr) p->state.pen = gdi::DefaultPen();
    result = TRUE;
  }
  seam::GdiCall call = p->Call("RestoreDC");
  call.value = savedDC;
  p->Note(std::move(call));
  // Objects that only the discarded states held may now be orphans free to delete.
  gdi::CollectOrphans();
  return result;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return FALSE;
  if (previous != nullptr) *previous = p->state.position;
  p->state.position = POINT{x, y};
  seam::GdiCall call = p->Call("MoveTo");
  call.x = x;
  call.y = y;
  p->Note(std::move(call));
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  gdi::PrinterContext* p = LivePrinter(dc);
  if (p == nullptr) return FALSE;
  const POINT from = p->state.position;
  // A PS_NULL pen draws nothing, but the position still moves to the end point, as with any other
  // pen.
  if (p->Pen().style != PS_NULL) p->DrawLine(from, POINT{x, y}, p->Pen());
  p->state.position = POINT{x, y};
  seam::GdiCall call = p->Call("LineTo");
  call.x = x;
  call.y = y;
  call.fromX = from.x;
  call.fromY = from.y;
  p->Note(std::move(call));
  return TRUE;
}

// ------------------------------------------------------------------ CDC

CDC::~CDC() {
  // A CDC still attached deletes its context when it goes.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  // Refuses a null handle and a second attach; Detach must come first.
  if (dc == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

int CDC::StartDoc(LPCSTR docName) {
  DOCINFOA info;
  info.lpszDocName = docName;
  return ::StartDocA(m_hDC, &info);
}

CPen* CDC::SelectObject(CPen* pen) {
  if (pen == nullptr) return nullptr;
  // The result is the previous object's wrapper, either its owner or a lasting one from WrapperOf;
  // a failed selection gives null.
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
  if (font == nullptr) return nullptr;
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}

SIZE CDC::GetTextExtent(LPCSTR text, int count) const {
  // The size stays 0 by 0 when the measurement fails.
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, count, &size);
  return size;
}

POINT CDC::MoveTo(int x, int y) {
  // previous stays at 0,0 when the handle is dead.
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}
