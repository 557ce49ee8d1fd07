// The tests' printer: a context with given device values and font metrics
// that draws nothing and records every call made on it.
#include "gdi_internal.h"

#include <utility>

namespace {

// One list shared by every recording context, made on first use and emptied by TakeGdiCalls.
std::vector<seam::GdiCall>& Calls() {
  static std::vector<seam::GdiCall> calls;
  return calls;
}

class RecordingContext final : public gdi::PrinterContext {
 public:
  explicit RecordingContext(const seam::PrinterValues& values) : m_values(values) {}

  // Printable and physical sizes are the same, and the offsets fall to 0.
  int DeviceCaps(int index) const override {
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case LOGPIXELSX:
        return m_values.dotsPerInchX;
      case LOGPIXELSY:
        return m_values.dotsPerInchY;
      case HORZRES:
      case PHYSICALWIDTH:
        return m_values.width;
      case VERTRES:
      case PHYSICALHEIGHT:
        return m_values.height;
      case HORZSIZE:
        // Integer millimetres; for example, 5100 dots at 600 dpi give 5100*254/6000 = 215. A
        // resolution of 0 gives 0 instead of dividing by zero.
        return m_values.dotsPerInchX > 0 ? m_values.width * 254 / (m_values.dotsPerInchX * 10) : 0;
      case VERTSIZE:
        return m_values.dotsPerInchY > 0 ? m_values.height * 254 / (m_values.dotsPerInchY * 10) : 0;
      case BITSPIXEL:
        return 24;
      default:
        return 0;
    }
  }

  // The font is ignored. The ascent is four fifths of tmHeight, truncated, and the descent is the
  // rest; for example, tmHeight 50 with leading 8 gives ascent 40, descent 10 and em 42.
  gdi::FontCell Cell(const LOGFONTA&) const override {
    gdi::FontCell cell;
    cell.height = m_values.tmHeight;
    cell.internalLeading = m_values.tmInternalLeading;
    cell.ascent = m_values.tmHeight * 4 / 5;
    cell.descent = m_values.tmHeight - cell.ascent;
    cell.averageWidth = m_values.charWidth;
    cell.maxWidth = m_values.charWidth;
    cell.em = m_values.tmHeight - m_values.tmInternalLeading;
    return cell;
  }

  // Fails only when the values ask for startDocFails.
  bool BeginDocument(const std::string&, const std::string&) override { return !m_values.startDocFails; }
  bool BeginPage() override { return true; }
  bool FinishPage() override { return true; }
  bool FinishDocument() override { return true; }
  void AbandonDocument() override {}
  void DrawText(int, int, std::string_view, const LOGFONTA&, COLORREF) override {}

  SIZE Extent(std::string_view text, const LOGFONTA&) const override {
    // Each byte is charWidth wide; for example, 5 characters at 12 give 60.
    return SIZE{static_cast<LONG>(text.size()) * m_values.charWidth, m_values.tmHeight};
  }

  void DrawLine(POINT, POINT, const gdi::PenObject&) override {}
  // Each call passed in is moved into the shared list.
  void Note(seam::GdiCall&& call) override { Calls().push_back(std::move(call)); }

 private:
  seam::PrinterValues m_values;
};

}  // namespace

HDC seam::MakeRecordingDC(const PrinterValues& values) { return new RecordingContext(values); }

std::vector<seam::GdiCall> seam::TakeGdiCalls() { return std::exchange(Calls(), {}); }
