// GDI printing: the font cell rule as plain data, the context's state rules
// on a recording context, and a real Qt printer writing a PDF read back with
// pdftotext.
#include "platform/src/gdi_font_cell.h"
#include "rt_test_util.h"
#include "support/pdf_text.h"
#include "wnd_test_support.h"

#include <platform/gdi_test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------ the font rule

// Liberation Mono's design metrics (ascent 1705, descent 615, advance 1229
// of 2048 units).
constexpr gdi::FaceMetrics kMono{1705.0 / 2048, 615.0 / 2048, 1229.0 / 2048, 1229.0 / 2048};

// One row of the font cell table: the height and width asked of CellFor, then the cell height,
// internal leading, average width and stretch factor it must give.
struct CellCase {
  int height;
  int width;
  int tmHeight;
  int internalLeading;
  int averageWidth;
  double widthScale;
};

TEST(GdiFontCell, HeightIsTheCellOrTheCharacterAndWidthStretches) {
  const CellCase cases[] = {
      // A positive height is the cell; the em is what is left without the leading.
      {60, 60, 60, 7, 60, 60.0 / (60 / 1.1328125 * 0.6)},
      {60, 0, 60, 7, 32, 1.0},
      {100, 0, 100, 12, 53, 1.0},
      // A negative height is the em: the cell adds the leading.
      {-53, 0, 60, 7, 32, 1.0},
      {-10, 30, 11, 1, 30, 30.0 / 6.0},
      // Zero takes the default cell.
      {0, 0, 80, 9, 42, 1.0},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " width " << c.width);
    // The last argument is the cell taken for a zero height. The row {0, 0, 80, ...} shows it: 80
    // / 1.1328125 ≈ 71 em, so 9 of leading and 42 average width.
    const gdi::FontCell cell = gdi::CellFor(kMono, c.height, c.width, 80);
    EXPECT_EQ(cell.height, c.tmHeight);
    EXPECT_EQ(cell.internalLeading, c.internalLeading);
    // Every row must split its cell exactly into ascent and descent, with no dot lost to rounding.
    EXPECT_EQ(cell.ascent + cell.descent, cell.height);
    EXPECT_EQ(cell.averageWidth, c.averageWidth);
    // The stretch factor is a ratio of doubles, so it is only compared within 0.01.
    EXPECT_NEAR(cell.widthScale, c.widthScale, 0.01);
  }
}

// ------------------------------------------------------ a recording context

void ExpectDeviceValues(const CDC& dc, int dotsPerInchX, int dotsPerInchY, int width, int height) {
  // The order of these four queries is relied on: ReportsItsValuesAndMeasuresEveryByte expects
  // LOGPIXELSX as the first recorded GetDeviceCaps and VERTRES as the fourth.
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), dotsPerInchX);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), dotsPerInchY);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), width);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), height);
}

// Each test starts with an empty call record and must end with as many live GDI objects as it
// began with.
class RecordingDC : public ::testing::Test {
 protected:
  void SetUp() override {
    seam::TakeGdiCalls();
    m_objectsBefore = seam::LiveGdiObjects();
  }
  void TearDown() override {
    seam::TakeGdiCalls();
    // Any font or pen a test creates must be deleted or freed with its context before this point,
    // or the counts differ.
    EXPECT_EQ(seam::LiveGdiObjects(), m_objectsBefore) << "a font or pen was left behind";
  }

  // Keeps the recorded calls of one name in the order they were made.
  static std::vector<seam::GdiCall> CallsNamed(const std::vector<seam::GdiCall>& calls, const char* name) {
    std::vector<seam::GdiCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [name](const seam::GdiCall& c) { return c.call == name; });
    return out;
  }

 private:
  int m_objectsBefore = 0;
};

TEST_F(RecordingDC, ReportsItsValuesAndMeasuresEveryByte) {
  seam::PrinterValues values;
  values.dotsPerInchX = 300;
  values.dotsPerInchY = 203;
  values.width = 2400;
  values.height = 3300;
  values.tmHeight = 61;
  values.tmInternalLeading = 6;
  values.charWidth = 25;
  CDC dc;
  ASSERT_TRUE(dc.Attach(seam::MakeRecordingDC(values)));
  ExpectDeviceValues(dc, 300, 203, 2400, 3300);
  TEXTMETRICA tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, 61);
  EXPECT_EQ(tm.tmInternalLeading, 6);
  SIZE size{};
  // Only the given length of 3 bytes is measured, so cx is 3 × charWidth 25 = 75 and cy is the
  // tmHeight of 61.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "1234", 3, &size));
  EXPECT_EQ(size.cx, 75);
  EXPECT_EQ(size.cy, 61);

  const auto calls = seam::TakeGdiCalls();
  const auto caps = CallsNamed(calls, "GetDeviceCaps");
  ASSERT_EQ(caps.size(), 4u);
  EXPECT_EQ(caps[0].value, LOGPIXELSX);
  EXPECT_EQ(caps[3].value, VERTRES);
  ASSERT_EQ(CallsNamed(calls, "GetTextExtentPoint32A").size(), 1u);
  EXPECT_EQ(CallsNamed(calls, "GetTextExtentPoint32A")[0].text, "123");
}

TEST_F(RecordingDC, DocumentAndPageBracketsKeepTheirOrder) {
  HDC dc = seam::MakeRecordingDC();
  DOCINFOA info;
  info.lpszDocName = "job";
  EXPECT_LE(StartPage(dc), 0) << "no page outside a document";
  EXPECT_LE(EndDoc(dc), 0);
  const int job = StartDocA(dc, &info);
  EXPECT_GT(job, 0);
  // The refused second start is still recorded, which is why two StartDocA calls appear below.
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR) << "one document at a time";
  EXPECT_LE(EndPage(dc), 0) << "no page begun";
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_LE(StartPage(dc), 0) << "a page is open";
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  // EndDoc succeeds with page 2 still open and closes it as well.
  EXPECT_GT(EndDoc(dc), 0) << "ends the open page too";
  EXPECT_TRUE(DeleteDC(dc));

  const auto calls = seam::TakeGdiCalls();
  const auto starts = CallsNamed(calls, "StartDocA");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].text, "job");
  EXPECT_EQ(starts[0].value, job);
  const auto pages = CallsNamed(calls, "StartPage");
  // The four starts are the one outside the document, page 1, the refused one while page 1 is open
  // (still recording page 1), and page 2.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[2].page, 1);
  EXPECT_EQ(pages[3].page, 2);
  EXPECT_FALSE(CallsNamed(calls, "EndDoc").back().docOpen);

  seam::PrinterValues failing;
  // A context whose StartDoc fails stays without a document, so StartPage is refused as well.
  failing.startDocFails = true;
  HDC refusing = seam::MakeRecordingDC(failing);
  EXPECT_EQ(StartDocA(refusing, &info), SP_ERROR);
  EXPECT_LE(StartPage(refusing), 0);
  EXPECT_TRUE(DeleteDC(refusing));
}

TEST_F(RecordingDC, SelectionAndSavedStatesComeBack) {
  CDC dc;
  dc.Attach(seam::MakeRecordingDC());
  HFONT font = CreateFontA(60, 60, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, "Courier");
  ASSERT_NE(font, nullptr);
  HGDIOBJ defaultFont = dc.SelectObject(font);
  ASSERT_NE(defaultFont, nullptr);
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));

  // SaveDC counts levels from 1; the nested save inside the block gives 2.
  const int level = dc.SaveDC();
  EXPECT_EQ(level, 1);
  EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 255)), RGB(0, 0, 0));
  {
    CPen pen(PS_SOLID, 6, RGB(255, 0, 0));
    CPen* before = dc.SelectObject(&pen);
    ASSERT_NE(before, nullptr) << "the default pen has a wrapper";
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.MoveTo(300, 266);
    dc.LineTo(4500, 266);
    dc.TextOut(10, 20, "AB\n", 3);
    // A pen still selected into a context cannot be deleted.
    EXPECT_FALSE(DeleteObject(pen)) << "a selected pen stays";
    // Restoring level 1 brings back black text and the default pen, and drops level 2 with it.
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_FALSE(dc.RestoreDC(2)) << "level 2 went with level 1";
    // The pen is deleted here, after the restore deselected it, so that it is not still selected
    // when the CPen wrapper dies at the end of the block.
    EXPECT_TRUE(pen.DeleteObject()) << "no longer selected";
  }
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  dc.TextOut(0, 0, CString("after"));
  // Putting the default font back frees ours for deletion; otherwise TearDown would find it still
  // live.
  EXPECT_EQ(dc.SelectObject(defaultFont), font);
  EXPECT_TRUE(DeleteObject(font));

  const auto calls = seam::TakeGdiCalls();
  const auto lines = CallsNamed(calls, "LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].fromX, 300);
  EXPECT_EQ(lines[0].fromY, 266);
  EXPECT_EQ(lines[0].x, 4500);
  EXPECT_EQ(lines[0].y, 266);
  EXPECT_EQ(lines[0].penWidth, 6);
  EXPECT_EQ(lines[0].penColor, RGB(255, 0, 0));
  const auto texts = CallsNamed(calls, "TextOut");
  ASSERT_EQ(texts.size(), 2u);
  // The first TextOut ran after the blue colour and before the restore, so it carries blue and the
  // 60 by 60 Courier.
  EXPECT_EQ(texts[0].text, "AB\n") << "the given length, line feed included";
  EXPECT_EQ(texts[0].x, 10);
  EXPECT_EQ(texts[0].y, 20);
  EXPECT_EQ(texts[0].color, RGB(0, 0, 255));
  EXPECT_STREQ(texts[0].font.lfFaceName, "Courier");
  EXPECT_EQ(texts[0].font.lfHeight, 60);
  EXPECT_EQ(texts[0].font.lfWidth, 60);
  EXPECT_EQ(texts[0].font.lfPitchAndFamily, DEFAULT_PITCH | FF_MODERN);
  EXPECT_EQ(texts[1].color, RGB(0, 0, 0));
  EXPECT_EQ(texts[1].penWidth, 0) << "the default pen is back";
  // The font stays after the restore because it was selected before the first SaveDC.
  EXPECT_STREQ(texts[1].font.lfFaceName, "Courier") << "the font was selected before the save";
}

TEST_F(RecordingDC, AWrapperDyingWhileSelectedFreesItsObjectLater) {
  HDC dc = seam::MakeRecordingDC();
  const int before = seam::LiveGdiObjects();
  {
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    ::SelectObject(dc, pen);
  }
  // The object outlives its wrapper while it is selected, and the context frees it when it is
  // deleted.
  EXPECT_EQ(seam::LiveGdiObjects(), before + 1) << "still selected";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(seam::LiveGdiObjects(), before);
}

TEST_F(RecordingDC, DeletedContextsAndObjectsRefuseEveryCall) {
  HDC dc = seam::MakeRecordingDC();
  {
    CDC wrapper;
    wrapper.Attach(dc);
  }  // the wrapper deleted the context
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_LE(StartPage(dc), 0);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
  // Calls on the deleted context are refused without being recorded.
  ASSERT_EQ(seam::TakeGdiCalls().size(), 1u) << "only the wrapper's DeleteDC";

  HDC kept = seam::MakeRecordingDC();
  {
    CDC wrapper;
    wrapper.Attach(kept);
    // Detach gives the handle back, so the wrapper's destructor leaves the context alive.
    EXPECT_EQ(wrapper.Detach(), kept);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(DeleteObject(pen));
  // A deleted pen is no object: deleting it again and selecting it both fail.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(kept, pen), nullptr);
  EXPECT_TRUE(DeleteDC(kept)) << "a detached context lives on";
  // A face name of LF_FACESIZE characters leaves no room for its terminator, and CreateFontA
  // refuses it.
  EXPECT_EQ(CreateFontA(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::string(LF_FACESIZE, 'x').c_str()),
            nullptr);
}

// ------------------------------------------------------ a real PDF printer

class PdfPrinterTest : public rt_test::TempDirTest {
 protected:
  void SetUp() override {
    rt_test::TempDirTest::SetUp();
    seam::StartApplication(&wndtest::Resources());
  }
};

// Device units at 600 dots per inch as PDF points.
double Points(int dots) { return dots * 72.0 / 600.0; }

TEST_F(PdfPrinterTest, TextStandsAtItsCellWithGdiMetrics) {
  const std::string path = (Dir() / "out.pdf").string();
  CDC dc;
  ASSERT_TRUE(dc.Attach(seam::MakePdfDC(path)));
  // The page is 4800 × 6600 dots at 600 dpi, 8 by 11 inches, and it starts 150 dots (a quarter
  // inch) in from the paper's edge.
  ExpectDeviceValues(dc, 600, 600, 4800, 6600);
  const int offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
  EXPECT_EQ(offsetX, 150);

  CFont font;
  ASSERT_TRUE(font.CreateFont(60, 60, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, "Courier"));
  CFont* previous = dc.SelectObject(&font);
  ASSERT_NE(previous, nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  // Liberation Mono: a 60-dot cell holds a 53-dot character height.
  EXPECT_EQ(tm.tmHeight, 60);
  // This matches the {60, 60, ...} row of the cell table: a 53-dot em, 7 of leading, and the 60
  // width asked for.
  EXPECT_EQ(tm.tmInternalLeading, 7);
  EXPECT_EQ(tm.tmAveCharWidth, 60);
  EXPECT_EQ(dc.GetTextExtent(CString("12")).cx, 120);

  DOCINFOA info;
  info.lpszDocName = "pdf test";
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.TextOut(300, 300, CString("HELLO WORLD"));
  dc.SetTextColor(RGB(255, 0, 0));
  CPen pen(PS_SOLID, 6, RGB(255, 0, 0));
  dc.SelectObject(&pen);
  dc.MoveTo(300, 266);
  dc.LineTo(4500, 266);
  dc.EndPage();
  ASSERT_GT(dc.StartPage(), 0);
  dc.TextOut(600, 1200, CString("SECOND"));
  dc.EndPage();
  ASSERT_GT(dc.EndDoc(), 0);
  // Selecting the old font back leaves the CFont unselected, so its destructor can delete it after
  // the context is gone.
  dc.SelectObject(previous);
  dc.DeleteDC();

  const pelmora_test::PdfPages pdf = pelmora_test::ReadPdf(path);
  ASSERT_TRUE(pdf.read) << "pdftotext could not read " << path;
  ASSERT_EQ(pdf.pages.size(), 2u);
  EXPECT_EQ(pdf.PageText(1), "HELLO WORLD");
  EXPECT_EQ(pdf.PageText(2), "SECOND");
  const pelmora_test::PdfWord& hello = pdf.pages[0][0];
  // In the PDF, x counts from the paper's edge, so the physical offset is added: 150 + 300 dots =
  // 54 points.
  EXPECT_NEAR(hello.xMin, Points(offsetX + 300), 0.5);
  EXPECT_NEAR(hello.yMin, Points(300), 0.5) << "y is the top of the cell";
  // The five letters of HELLO at 60 dots each span 300 dots, which is 36 points.
  EXPECT_NEAR(hello.xMax - hello.xMin, Points(5 * 60), 0.5) << "60 dots a letter";
  const pelmora_test::PdfWord& second = pdf.pages[1][0];
  EXPECT_NEAR(second.xMin, Points(offsetX + 600), 0.5);
  EXPECT_NEAR(second.yMin, Points(1200), 0.5);
}

TEST_F(PdfPrinterTest, DeletingAnOpenDocumentAbandonsIt) {
  const std::string path = (Dir() / "abandoned.pdf").string();
  HDC dc = seam::MakePdfDC(path);
  DOCINFOA info;
  ASSERT_GT(StartDocA(dc, &info), 0);
  StartPage(dc);
  TextOutA(dc, 0, 0, "X", 1);
  EXPECT_TRUE(DeleteDC(dc));
  // Deleting the context with the document still open leaves no file that pdftotext can read.
  EXPECT_FALSE(pelmora_test::ReadPdf(path).read);
}

}  // namespace
