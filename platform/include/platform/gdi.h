// Device contexts: painting a window, and GDI printing (documents and pages,
// fonts, pens, text, lines, device capabilities) on a printer's context.
#pragma once

#include <platform/wnd.h>

// ------------------------------------------------------------ GDI values

using COLORREF = DWORD;
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct SIZE {
  LONG cx;
  LONG cy;
};

// GetDeviceCaps indices.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;  // millimetres of the printable area
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;  // device units of the printable area
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;  // dots per inch
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;  // the whole paper, device units
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;  // the printable area's corner on the paper
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// Font weights, character sets, precisions, qualities, pitches and families.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD ANSI_CHARSET = 0;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD OUT_DEFAULT_PRECIS = 0;
inline constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
inline constexpr DWORD DEFAULT_QUALITY = 0;
inline constexpr DWORD DEFAULT_PITCH = 0x00;
inline constexpr DWORD FIXED_PITCH = 0x01;
inline constexpr DWORD VARIABLE_PITCH = 0x02;
inline constexpr DWORD FF_DONTCARE = 0x00;
inline constexpr DWORD FF_ROMAN = 0x10;
inline constexpr DWORD FF_SWISS = 0x20;
inline constexpr DWORD FF_MODERN = 0x30;  // fixed-pitch faces
inline constexpr int LF_FACESIZE = 32;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// StartDoc's failure.
inline constexpr int SP_ERROR = -1;

// Drawing objects. A handle stays valid until DeleteObject; calls with a
// deleted or null handle fail and change nothing.
struct HGDIOBJ__ {
  virtual ~HGDIOBJ__() = default;
};
struct HFONT__ : HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HFONT__*;
using HPEN = HPEN__*;

struct LOGFONTA {
  LONG lfHeight = 0;  // > 0: character-cell height; < 0: character (em) height; 0: default
  LONG lfWidth = 0;   // average character width; 0: the face's own for that height
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

// Metrics of the selected font in device units.
struct TEXTMETRICA {
  LONG tmHeight;  // ascent + descent: the character cell
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;  // tmHeight less the character (em) height
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;  // TMPF_FIXED_PITCH set means a variable pitch, as in GDI
  BYTE tmCharSet;
};
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

struct DOCINFOA {
  int cbSize = sizeof(DOCINFOA);
  LPCSTR lpszDocName = nullptr;
  LPCSTR lpszOutput = nullptr;  // a file to print into instead of the device
  LPCSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using DOCINFO = DOCINFOA;

// ------------------------------------------------------------ GDI calls

// Fonts: "Courier" and "Courier New" are a metric-compatible fixed-pitch face
// (Liberation Mono), "Arial" and "MS Sans Serif" a sans-serif one. The height
// and width are device units of the context the font is selected into: a
// positive height is the character cell (tmHeight), a negative one the
// character height; a width stretches or narrows the letters to that average
// character width. Never fails for a sane request; null for a face name
// longer than LF_FACESIZE - 1.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HPEN CreatePen(int style, int width, COLORREF color);
// FALSE (and the object kept) while the object is selected into a context.
BOOL DeleteObject(HGDIOBJ object);
// Stock objects: a new context's own pen and font. Deleting them does nothing.
inline constexpr int BLACK_PEN = 7;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
HGDIOBJ GetStockObject(int object);  // null for other indices

// The object of the same kind that was selected before, or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int StartDocA(HDC dc, const DOCINFOA* info);  // a job number > 0, or SP_ERROR
int StartPage(HDC dc);                        // > 0 on success
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends an open document unprinted and frees the context.
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Text of `count` bytes (UTF-8) with the top-left of its first character cell at (x, y).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
COLORREF SetTextColor(HDC dc, COLORREF color);  // the colour before
COLORREF GetTextColor(HDC dc);
// The state saved: the selected font and pen, the text colour, the position.
int SaveDC(HDC dc);  // the saved state's level (1, 2, ...), 0 on failure
// A level from SaveDC, or a negative count back from the newest (-1: the newest).
BOOL RestoreDC(HDC dc, int savedDC);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);  // with the selected pen; the position moves to (x, y)

// ------------------------------------------------------- drawing objects

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  // The object wrapping a pen handle: its owner, or a lasting wrapper kept
  // until the pen is deleted. Null for a null or dead handle.
  static CPen* FromHandle(HPEN pen);
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
  }
  BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font);  // as CPen::FromHandle
};

// ------------------------------------------------------------------ CDC

class CDC {
 public:
  HDC m_hDC = nullptr;

  CDC() = default;
  // An attached context is deleted with its wrapper.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();

  int StartDoc(const DOCINFOA* info) { return ::StartDocA(m_hDC, info); }
  int StartDoc(LPCSTR docName);
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }

  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  CPen* SelectObject(CPen* pen);  // the pen selected before
  CFont* SelectObject(CFont* font);
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
  SIZE GetTextExtent(LPCSTR text, int count) const;
  SIZE GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
  BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
  }
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int savedDC) { return ::RestoreDC(m_hDC, savedDC); }
  POINT MoveTo(int x, int y);  // the position before
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
};

// BeginPaint/EndPaint of a window for the length of its life.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

 private:
  HWND m_hWndPaint;
};
