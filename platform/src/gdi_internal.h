// Inside GDI printing: the drawing objects behind font and pen handles, and
// the printer context that every printing device (a Qt printer, the tests'
// recording context) is. The shared state rules (selection, saved states,
// position, document and page brackets) live here once; a device draws,
// measures and reports its values.
#pragma once

#include "gdi_font_cell.h"
#include "window_object.h"

#include <platform/gdi.h>
#include <platform/gdi_test_seams.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;

namespace gdi {

// What every drawing object keeps besides its values. (The wrapper made by
// FromHandle when no owner holds the object is the registry's.)
struct ObjectLinks {
  virtual ~ObjectLinks() = default;
  bool stock = false;             // made by the layer, never deleted
  CGdiObject* wrapper = nullptr;  // the CFont or CPen holding it, if any
};

struct FontObject final : HFONT__, ObjectLinks, handles::NeverReused {
  LOGFONTA spec{};
};

struct PenObject final : HPEN__, ObjectLinks, handles::NeverReused {
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
};

// Live objects only; null for null, dead or other handles.
FontObject* LiveFont(HGDIOBJ object);
PenObject* LivePen(HGDIOBJ object);
FontObject* DefaultFont();  // the font a new context has selected
PenObject* DefaultPen();    // black, thinnest
// The wrapper of a live object: its owner or a lasting one (FromHandle).
CGdiObject* WrapperOf(HGDIOBJ object);
void SetWrapper(HGDIOBJ object, CGdiObject* wrapper);  // null to clear
// Deletes the objects whose wrapper died while they were selected, once no
// context selects them any more.
void CollectOrphans();

// The drawing state that SaveDC keeps.
struct DrawState {
  HFONT font = nullptr;
  HPEN pen = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  POINT position{0, 0};
};

// A printer's device context.
struct PrinterContext : HDC__ {
  PrinterContext();
  ~PrinterContext() override;

  // ---- the device ----
  virtual int DeviceCaps(int index) const = 0;
  virtual FontCell Cell(const LOGFONTA& font) const = 0;
  // Document and page brackets; false when the device failed.
  virtual bool BeginDocument(const std::string& name, const std::string& output) = 0;
  virtual bool BeginPage() = 0;
  virtual bool FinishPage() = 0;
  virtual bool FinishDocument() = 0;
  virtual void AbandonDocument() = 0;
  virtual void DrawText(int x, int y, std::string_view text, const LOGFONTA& font, COLORREF color) = 0;
  virtual SIZE Extent(std::string_view text, const LOGFONTA& font) const = 0;
  virtual void DrawLine(POINT from, POINT to, const PenObject& pen) = 0;
  // Called after every call on the context; the recording context keeps it.
  virtual void Note(seam::GdiCall&&) {}

  // ---- the shared state ----
  const FontObject& Font() const;  // the selected font (the default when it died)
  const PenObject& Pen() const;
  seam::GdiCall Call(const char* name) const;  // a record of `name` with the state now

  DrawState state;
  std::vector<DrawState> saved;
  bool docOpen = false;
  bool pageOpen = false;
  int pages = 0;
  int jobNumber = 0;
};

// The live printer context of a handle, or null.
PrinterContext* LivePrinter(HDC dc);
// Whether any live context has `object` selected (deleting it must wait).
bool SelectedAnywhere(HGDIOBJ object);

// ---- the Qt printer (gdi_printer.cpp) ----
// A context drawing on a Qt printer set up by the print dialog.
HDC MakeQtPrinterContext(std::unique_ptr<QPrinter> printer);
// Dots per inch of a PDF "printer": the usual resolution of one.
inline constexpr int kPdfDotsPerInch = 600;
// A Qt printer writing a PDF file on US Letter paper, a quarter inch of
// margin left and right, none at top and bottom.
std::unique_ptr<QPrinter> PdfPrinter(const std::string& path, int dotsPerInch);
// Leaves `printer` told to print every page: no page range, and no job
// option that would have the print server leave pages out.
void PrintEveryPage(QPrinter& printer);

}  // namespace gdi
