// The print helper's page layout, checked against recording printer contexts
// of several resolutions and line heights.
#include "composer/print_layout.h"
#include "composer/printer.h"
#include "printed_pages.h"

#include <platform/gdi_test_seams.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using seam::GdiCall;

TEST(PrintLayout, MarginsHeaderRuleAndPageEndFollowTheDevice) {
  // 203 dots give 101, half an inch rounded down.
  EXPECT_EQ(print_layout::HalfInch(600), 300);
  EXPECT_EQ(print_layout::HalfInch(203), 101);
  // Each line advance is the text height plus its internal leading: 60 + 8 = 68.
  EXPECT_EQ(print_layout::LineAdvance(60, 8), 68);
  // The rule sits half an advance above the top margin (300 - 34 = 266) and the header text a full
  // advance above the rule (266 - 68 = 198). With 67 the half advance rounds down to 33, giving
  // 267 and 200.
  EXPECT_EQ(print_layout::HeaderTextY(300, 68), 198);
  EXPECT_EQ(print_layout::RuleY(300, 68), 266);
  EXPECT_EQ(print_layout::HeaderTextY(300, 67), 200);
  EXPECT_EQ(print_layout::RuleY(300, 67), 267);
  // All three pen widths fit the dots per inch divided by 100 and rounded down. At 96 dpi that
  // gives 0.
  EXPECT_EQ(print_layout::RulePenWidth(600), 6);
  EXPECT_EQ(print_layout::RulePenWidth(203), 2);
  EXPECT_EQ(print_layout::RulePenWidth(96), 0);
  EXPECT_EQ(print_layout::RightEdge(4800, 300), 4500);
  // The page number starts its own width (120) left of the right edge: 4800 - 300 - 120 = 4380.
  EXPECT_EQ(print_layout::PageNumberX(4800, 300, 120), 4380);
  // A line may stand exactly at the page height less the margin (6300). Only a line below that
  // counts as a full page.
  EXPECT_FALSE(print_layout::PageIsFull(6300, 6600, 300));
  EXPECT_TRUE(print_layout::PageIsFull(6301, 6600, 300));
  // DrawnPart drops a single trailing line feed and keeps any before it.
  EXPECT_EQ(print_layout::DrawnPart("FROM:    X\n"), "FROM:    X");
  EXPECT_EQ(print_layout::DrawnPart("\n"), "");
  EXPECT_EQ(print_layout::DrawnPart("A\n\n"), "A\n");
  EXPECT_EQ(print_layout::DrawnPart("A"), "A");
}

using composer_test::Pages;
using composer_test::PrintedPage;

class PrinterJob : public ::testing::Test {
 protected:
  // Taking the calls first discards anything recorded before the test, and the live object count
  // lets TearDown catch a leaked font or pen.
  void SetUp() override {
    seam::TakeGdiCalls();
    m_objectsBefore = seam::LiveGdiObjects();
  }
  void TearDown() override {
    EXPECT_EQ(seam::LiveGdiObjects(), m_objectsBefore) << "the job left a font or pen behind";
  }

  // Prints `count` lines "L0\n", "L1\n", ... as one job and gives every call.
  static std::vector<GdiCall> Run(const seam::PrinterValues& values, int count) {
    // The context is attached rather than owned. It is detached and deleted by hand after the
    // printer is gone, so DeleteDC is always the last recorded call.
    CDC dc;
    dc.Attach(seam::MakeRecordingDC(values));
    auto printer = std::make_unique<CPrinter>(&dc);
    // A zero from BeginPrinting means the document did not open, so no line is printed and
    // EndPrinting is not called.
    if (printer->BeginPrinting() != 0) {
      for (int i = 0; i < count; ++i) {
        CString line;
        line.Format("L%d\n", i);
        printer->PrintLine(line);
      }
      printer->EndPrinting();
    }
    printer.reset();
    ::DeleteDC(dc.Detach());
    return seam::TakeGdiCalls();
  }

 private:
  int m_objectsBefore = 0;
};

TEST_F(PrinterJob, ASixHundredDotPrinterWithLineHeight68) {
  const auto calls = Run(seam::PrinterValues{}, 90);
  const auto pages = Pages(calls);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].lines.size(), 89u);
  for (std::size_t i = 0; i < pages[0].lines.size(); ++i) {
    EXPECT_EQ(pages[0].lines[i].x, 300);
    EXPECT_EQ(pages[0].lines[i].y, 300 + 68 * static_cast<int>(i));
    EXPECT_EQ(pages[0].lines[i].text, "L" + std::to_string(i)) << "drawn without its line feed";
  }
  EXPECT_EQ(pages[0].lines.back().y, 6284);
  ASSERT_EQ(pages[1].lines.size(), 1u);
  EXPECT_EQ(pages[1].lines[0].y, 300);
  EXPECT_EQ(pages[1].lines[0].text, "L89");

  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(testing::Message() << "page " << n + 1);
    const PrintedPage& page = pages[static_cast<std::size_t>(n)];
    ASSERT_EQ(page.header.size(), 2u);
    EXPECT_EQ(page.header[0].text, AfxGetAppName());
    EXPECT_EQ(page.header[0].x, 300);
    EXPECT_EQ(page.header[0].y, 198);
    EXPECT_EQ(page.header[1].text, std::to_string(n + 1));
    // The test takes each digit as 60 units wide, so the one-digit number starts at 4440 and ends
    // at the right margin, 4500.
    EXPECT_EQ(page.header[1].x + 60, 4500) << "the number ends at the right margin";
    EXPECT_EQ(page.header[1].y, 198);
    for (const GdiCall& text : page.header) {
      EXPECT_EQ(text.color, RGB(0, 0, 0));
      EXPECT_STREQ(text.font.lfFaceName, "Courier");
    }
    ASSERT_EQ(page.rules.size(), 1u);
    EXPECT_EQ(page.rules[0].fromX, 300);
    EXPECT_EQ(page.rules[0].fromY, 266);
    EXPECT_EQ(page.rules[0].x, 4500);
    EXPECT_EQ(page.rules[0].y, 266);
    EXPECT_EQ(page.rules[0].penStyle, PS_SOLID);
    EXPECT_EQ(page.rules[0].penWidth, 6);
    EXPECT_EQ(page.rules[0].penColor, RGB(255, 0, 0));
    // Body lines are back in the default pen; the font stays the printer's.
    EXPECT_EQ(page.lines[0].penWidth, 0);
    EXPECT_EQ(page.lines[0].font.lfHeight, 60);
    EXPECT_EQ(page.lines[0].font.lfWidth, 60);
  }
}

TEST_F(PrinterJob, TheJobRunsInItsOrderAndLetsTheFontGoAfterTheDocument) {
  const auto calls = Run(seam::PrinterValues{}, 1);
  std::vector<std::string> order;
  for (const GdiCall& call : calls) {
    if (call.call == "GetDeviceCaps" || call.call == "GetTextExtentPoint32A" || call.call == "SetTextColor" ||
        call.call == "MoveTo" || call.call == "LineTo")
      continue;
    order.push_back(call.call + (call.call == "SelectObject" ? ":" + call.text : ""));
  }
  // The font goes in before StartDocA and comes out after EndDoc. The rule's pen and the two
  // header texts sit between SaveDC and RestoreDC, and the body line follows RestoreDC.
  const std::vector<std::string> expected = {
      "SelectObject:font", "StartDocA", "GetTextMetricsA",   "StartPage", "SaveDC",
      "SelectObject:pen",  "TextOut",   "TextOut",           "RestoreDC", "TextOut",
      "EndPage",           "EndDoc",    "SelectObject:font", "DeleteDC",
  };
  EXPECT_EQ(order, expected);
  const auto start =
      std::find_if(calls.begin(), calls.end(), [](const GdiCall& c) { return c.call == "StartDocA"; });
  ASSERT_NE(start, calls.end());
  EXPECT_EQ(start->text, AfxGetAppName());
  EXPECT_STREQ(start->font.lfFaceName, "Courier") << "the font is selected before the document opens";
  EXPECT_EQ(start->font.lfWeight, FW_NORMAL);
  EXPECT_EQ(start->font.lfPitchAndFamily, DEFAULT_PITCH | FF_MODERN);
  // The call before DeleteDC is the closing SelectObject, so its font shows what the context held
  // once Courier was deselected.
  EXPECT_STRNE(calls[calls.size() - 2].font.lfFaceName, "Courier") << "deselected once the document ended";
}

struct Device {
  const char* name;
  seam::PrinterValues values;
  int margin;
  int headerY;
  int ruleY;
  int penWidth;
  int linesPerPage;
};

seam::PrinterValues Values(int dpi, int width, int height, int tmHeight, int leading) {
  seam::PrinterValues v;
  v.dotsPerInchX = v.dotsPerInchY = dpi;
  v.width = width;
  v.height = height;
  v.tmHeight = tmHeight;
  v.tmInternalLeading = leading;
  return v;
}

TEST_F(PrinterJob, PagesFollowEachDevice) {
  const Device devices[] = {
      {"600 dpi, line 68", Values(600, 4800, 6600, 60, 8), 300, 198, 266, 6, 89},
      // The 61st line stands at 6300, the page height less the margin, and stays.
      {"600 dpi, line 100", Values(600, 4800, 6600, 80, 20), 300, 150, 250, 6, 61},
      {"300 dpi", Values(300, 2400, 3300, 60, 8), 150, 48, 116, 3, 45},
      {"203 dpi", Values(203, 1624, 2233, 60, 8), 101, -1, 67, 2, 30},
      {"odd line 67", Values(600, 4800, 6600, 60, 7), 300, 200, 267, 6, 90},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.name);
    // Two full pages and one more line give a third page with a single line, which shows where
    // each page break falls.
    const auto pages = Pages(Run(d.values, 2 * d.linesPerPage + 1));
    ASSERT_EQ(pages.size(), 3u);
    const int lineHeight = d.values.tmHeight + d.values.tmInternalLeading;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const PrintedPage& page = pages[p];
      ASSERT_FALSE(page.lines.empty());
      EXPECT_EQ(page.lines.size(), p < 2 ? static_cast<std::size_t>(d.linesPerPage) : 1u);
      EXPECT_EQ(page.lines.front().y, d.margin) << "every page starts at the top margin";
      EXPECT_EQ(page.lines.front().x, d.margin);
      EXPECT_LE(page.lines.back().y, d.values.height - d.margin);
      ASSERT_EQ(page.header.size(), 2u);
      EXPECT_EQ(page.header[0].y, d.headerY);
      EXPECT_EQ(page.header[1].text, std::to_string(p + 1));
      EXPECT_EQ(page.header[1].x + 60 * static_cast<int>(page.header[1].text.size()),
                d.values.width - d.margin);
      ASSERT_EQ(page.rules.size(), 1u);
      EXPECT_EQ(page.rules[0].y, d.ruleY);
      EXPECT_EQ(page.rules[0].fromX, d.margin);
      EXPECT_EQ(page.rules[0].x, d.values.width - d.margin);
      EXPECT_EQ(page.rules[0].penWidth, d.penWidth);
    }
    // Adding one more advance to the first page's last line passes the bottom limit, so the page
    // was filled as far as it could be.
    EXPECT_GT(pages[0].lines.back().y + lineHeight, d.values.height - d.margin)
        << "the next line did not fit";
  }
}

TEST_F(PrinterJob, ADocumentThatDoesNotOpenPrintsNothing) {
  seam::PrinterValues values;
  values.startDocFails = true;
  const auto calls = Run(values, 5);
  EXPECT_TRUE(Pages(calls).empty());
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const GdiCall& c) { return c.call == "TextOut"; }),
            0);
}

// The printer is destroyed without EndPrinting. Its destructor must still end the page and then
// the document before the context is deleted.
TEST_F(PrinterJob, DeletingThePrinterEndsItsOpenDocument) {
  CDC dc;
  dc.Attach(seam::MakeRecordingDC());
  {
    CPrinter printer(&dc);
    ASSERT_NE(printer.BeginPrinting(), 0);
    printer.PrintLine(CString("ONE\n"));
  }
  dc.DeleteDC();
  const auto calls = seam::TakeGdiCalls();
  std::vector<std::string> tail;
  for (const GdiCall& c : calls) {
    if (c.call == "EndPage" || c.call == "EndDoc") tail.push_back(c.call);
  }
  EXPECT_EQ(tail, (std::vector<std::string>{"EndPage", "EndDoc"}));
}

}  // namespace
