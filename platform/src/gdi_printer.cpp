// A printer's device context on a Qt printer: QPainter in device units (one
// unit a printer dot, (0, 0) the printable area's top-left corner), text at
// the top-left of its character cell, fonts sized in device units as GDI
// sizes them.
#include "ctl_text.h"
#include "gdi_internal.h"
#include "wnd_internal.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Letters are laid out at this size and scaled to the cell, so the cell's
// fractions of a dot survive.
constexpr int kLayoutPixels = 1000;
constexpr int kDefaultPoints = 12;  // the device's default font
constexpr int kPointsPerInch = 72;
constexpr double kPdfSideMargin = 0.25;  // inches

// Builds the Qt font for a GDI font spec at the fixed layout size, with no hinting and no kerning
// so that measured advances scale in proportion to the cell. An empty face with fixed pitch or the
// modern family falls back to "Courier". The weight is clamped into 1..1000 before the cast, and
// FW_DONTCARE keeps the font's own weight.
QFont QtFontOf(const LOGFONTA& spec) {
  const std::string face(spec.lfFaceName);
  // The pitch sits in the low two bits of lfPitchAndFamily and the family in the high four.
  const bool fixed =
      (spec.lfPitchAndFamily & 0x03) == FIXED_PITCH || (spec.lfPitchAndFamily & 0xF0) == FF_MODERN;
  QFont font = wnd::FontOfFace(face.empty() && fixed ? "Courier" : face.c_str());
  font.setPixelSize(kLayoutPixels);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  if (spec.lfWeight != FW_DONTCARE)
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(spec.lfWeight, 1, 1000)));
  font.setItalic(spec.lfItalic != 0);
  font.setUnderline(spec.lfUnderline != 0);
  font.setStrikeOut(spec.lfStrikeOut != 0);
  return font;
}

// Qt's print engine keeps the options of the print server's job under this
// key, as a list of names and values (name, value, name, value, ...).
constexpr auto kServerJobOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

// Job options that have the print server leave pages out.
bool ChoosesPages(const QString& option) {
  return option == QLatin1String("page-ranges") || option == QLatin1String("page-set");
}

// Returns an empty list when the printer has no print engine.
QStringList ServerJobOptions(QPrinter& printer) {
  QPrintEngine* engine = printer.printEngine();
  return engine != nullptr ? engine->property(kServerJobOptions).toStringList() : QStringList();
}

class QtPrinterContext final : public gdi::PrinterContext {
 public:
  explicit QtPrinterContext(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}
  QPrinter& Printer() const { return *m_printer; }
  ~QtPrinterContext() override {
    if (m_painter.isActive()) m_painter.end();
  }

  int DeviceCaps(int index) const override {
    // Device units are the printer's dots, read from Qt's device-pixel page and paper rectangles.
    const QRectF page = m_printer->pageRect(QPrinter::DevicePixel);
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    const QRectF pageMm = m_printer->pageRect(QPrinter::Millimeter);
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case LOGPIXELSX:
      case LOGPIXELSY:
        return m_printer->resolution();
      case HORZRES:
        // Flooring never reports a dot past the printable area; for example, a width of 4800.6
        // gives 4800.
        return static_cast<int>(std::floor(page.width()));
      case VERTRES:
        return static_cast<int>(std::floor(page.height()));
      case HORZSIZE:
        return static_cast<int>(std::lround(pageMm.width()));
      case VERTSIZE:
        return static_cast<int>(std::lround(pageMm.height()));
      case PHYSICALWIDTH:
        return static_cast<int>(std::lround(paper.width()));
      case PHYSICALHEIGHT:
        return static_cast<int>(std::lround(paper.height()));
      // The page rectangle lies inside the paper, so its top-left corner is the unprintable
      // margin.
      case PHYSICALOFFSETX:
        return static_cast<int>(std::lround(page.left()));
      case PHYSICALOFFSETY:
        return static_cast<int>(std::lround(page.top()));
      case BITSPIXEL:
        return 24;
      default:
        return 0;
    }
  }

  // Metrics are measured at kLayoutPixels and divided by it, giving fractions of an em; for
  // example, an ascent of 905 becomes 0.905. A height of 0 takes the device's default size: at 600
  // dpi, 600*12/72 = 100 dots, passed on as -100.
  gdi::FontCell Cell(const LOGFONTA& spec) const override {
    const QFontMetricsF metrics(QtFontOf(spec), m_printer.get());
    gdi::FaceMetrics face;
    face.ascent = metrics.ascent() / kLayoutPixels;
    face.descent = metrics.descent() / kLayoutPixels;
    face.averageWidth = metrics.averageCharWidth() / kLayoutPixels;
    face.maxWidth = metrics.maxWidth() / kLayoutPixels;
    const int defaultEm = m_printer->resolution() * kDefaultPoints / kPointsPerInch;
    return gdi::CellFor(face, spec.lfHeight != 0 ? spec.lfHeight : -defaultEm, spec.lfWidth, 0);
  }

  // A non-empty output path sends the document to a PDF file. Starting the painter opens the first
  // page, which m_freshPage records for BeginPage.
  bool BeginDocument(const std::string& name, const std::string& output) override {
    m_printer->setDocName(ctl::ToQ(name));
    if (!output.empty()) {
      m_printer->setOutputFormat(QPrinter::PdfFormat);
      m_printer->setOutputFileName(ctl::ToQ(output));
    }
    m_freshPage = true;
    return m_painter.begin(m_printer.get());
  }

  bool BeginPage() override {
    // Starting the painter began the first page already.
    if (std::exchange(m_freshPage, false)) return m_painter.isActive();
    return m_painter.isActive() && m_printer->newPage();
  }

  // Nothing is flushed here; the next page is started by BeginPage through newPage.
  bool FinishPage() override { return m_painter.isActive(); }

  bool FinishDocument() override { return m_painter.isActive() && m_painter.end(); }

  // Does nothing unless a document is being painted. If the print can't be aborted and is going to
  // a PDF file, that file is deleted.
  void AbandonDocument() override {
    if (!m_painter.isActive()) return;
    const bool aborted = m_printer->abort();
    if (m_painter.isActive()) m_painter.end();
    // A PDF cannot be aborted: the unfinished file is removed instead.
    if (!aborted && m_printer->outputFormat() == QPrinter::PdfFormat &&
        !m_printer->outputFileName().isEmpty())
      QFile::remove(m_printer->outputFileName());
  }

  // y is the top of the cell, so the origin moves down by the ascent to the baseline. The
  // layout-size font is then scaled by em/1000, and horizontally also by widthScale; for example,
  // an em of 50 dots gives 0.05, so a glyph 600 layout pixels wide draws 30 dots wide.
  // save/restore keep font, pen and transform from reaching later draws.
  void DrawText(int x, int y, std::string_view text, const LOGFONTA& spec, COLORREF color) override {
    if (!m_painter.isActive() || text.empty()) return;
    const gdi::FontCell cell = Cell(spec);
    const double scale = cell.em / kLayoutPixels;
    m_painter.save();
    m_painter.setFont(QtFontOf(spec));
    m_painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    m_painter.translate(x, y + cell.ascent);
    m_painter.scale(scale * cell.widthScale, scale);
    m_painter.drawText(QPointF(0, 0), ctl::ToQ(text));
    m_painter.restore();
  }

  // The width is measured at layout size and scaled as DrawText scales it; for example, an advance
  // of 6000 with an em of 50 and widthScale 1 gives 300 dots. The height is the cell height.
  SIZE Extent(std::string_view text, const LOGFONTA& spec) const override {
    const gdi::FontCell cell = Cell(spec);
    const QFontMetricsF metrics(QtFontOf(spec), m_printer.get());
    const double advance = metrics.horizontalAdvance(ctl::ToQ(text));
    return SIZE{static_cast<LONG>(std::lround(advance * cell.em / kLayoutPixels * cell.widthScale)),
                cell.height};
  }

  void DrawLine(POINT from, POINT to, const gdi::PenObject& pen) override {
    if (!m_painter.isActive()) return;
    QPen line(QColor(GetRValue(pen.color), GetGValue(pen.color), GetBValue(pen.color)));
    line.setWidth(pen.width);  // 0: the device's thinnest line
    line.setCapStyle(Qt::RoundCap);
    // PS_DASH and PS_DOT keep their pattern; any other style draws solid.
    line.setStyle(pen.style == PS_DASH ? Qt::DashLine : pen.style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    m_painter.save();
    m_painter.setPen(line);
    m_painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    m_painter.restore();
  }

 private:
  std::unique_ptr<QPrinter> m_printer;
  // Declared after m_printer, so it is destroyed first.
  QPainter m_painter;
  // True from BeginDocument until the first BeginPage.
  bool m_freshPage = false;
};

}  // namespace

// Letter, portrait, with quarter-inch side margins and none at top and bottom. A dotsPerInch of 0
// or less selects kPdfDotsPerInch.
std::unique_ptr<QPrinter> gdi::PdfPrinter(const std::string& path, int dotsPerInch) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(ctl::ToQ(path));
  printer->setResolution(dotsPerInch > 0 ? dotsPerInch : kPdfDotsPerInch);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(kPdfSideMargin, 0, kPdfSideMargin, 0), QPageLayout::Inch));
  return printer;
}

// Clears page choices in three places: the print range (Selection is kept), the page ranges, and
// server job options that pick pages. For example, {"page-ranges","2-4","media","A4"} keeps
// {"media","A4"}.
void gdi::PrintEveryPage(QPrinter& printer) {
  if (printer.printRange() != QPrinter::Selection) printer.setPrintRange(QPrinter::AllPages);
  printer.setPageRanges(QPageRanges());
  const QStringList options = ServerJobOptions(printer);
  QStringList kept;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (!ChoosesPages(options[i])) kept << options[i] << options[i + 1];
  }
  // The options are written back only if something was removed. That can happen only when options
  // were read, so the engine exists here.
  if (kept.size() != options.size()) printer.printEngine()->setProperty(kServerJobOptions, kept);
}

// Returns an empty text for a DC that isn't a live Qt printer context, including a recording one.
// Each choice found is listed, joined by "; ", for example "current page; page-ranges=2-4".
std::string seam::PrinterPageChoice(HDC dc) {
  const auto* context = dynamic_cast<const QtPrinterContext*>(gdi::LivePrinter(dc));
  if (context == nullptr) return {};
  QPrinter& printer = context->Printer();
  QStringList said;
  if (printer.printRange() == QPrinter::PageRange) said << QStringLiteral("page range");
  if (printer.printRange() == QPrinter::CurrentPage) said << QStringLiteral("current page");
  if (!printer.pageRanges().isEmpty()) said << QStringLiteral("pages ") + printer.pageRanges().toString();
  const QStringList options = ServerJobOptions(printer);
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (ChoosesPages(options[i])) said << options[i] + QLatin1Char('=') + options[i + 1];
  }
  return ctl::FromQ(said.join(QStringLiteral("; ")));
}

HDC seam::MakePdfDC(const std::string& path, int dotsPerInch) {
  return gdi::MakeQtPrinterContext(gdi::PdfPrinter(path, dotsPerInch));
}

// A null printer gives a null HDC; otherwise the new context owns the printer.
HDC gdi::MakeQtPrinterContext(std::unique_ptr<QPrinter> printer) {
  if (!printer) return nullptr;
  return new QtPrinterContext(std::move(printer));
}
