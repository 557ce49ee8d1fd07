// The print dialog: what it was asked, the answer in its record, the printer
// context it hands over, and Qt's real dialog printing to a PDF file.
#include "rt_test_util.h"
#include "support/pdf_text.h"
#include "support/qt_print_dialog.h"

#include <platform/commdlg.h>
#include <platform/gdi.h>
#include <platform/gdi_test_seams.h>
#include <platform/test_seams.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The composer's print command asks for these.
constexpr DWORD kComposerFlags =
    PD_ALLPAGES | PD_NOPAGENUMS | PD_RETURNDC | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

// Prints one page per text on `dc` and reads the PDF at `path` back: each
// page must hold its text.
void PrintPagesAndExpectThem(CDC& dc, const std::string& path, const std::vector<const char*>& texts) {
  DOCINFOA info{};
  info.lpszDocName = "job";
  ASSERT_GT(dc.StartDoc(&info), 0);
  for (const char* text : texts) {
    dc.StartPage();
    dc.TextOut(300, 300, CString(text));
    dc.EndPage();
  }
  dc.EndDoc();
  EXPECT_TRUE(dc.DeleteDC());
  const pelmora_test::PdfPages pdf = pelmora_test::ReadPdf(path);
  ASSERT_TRUE(pdf.read);
  ASSERT_EQ(pdf.pages.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int page = static_cast<int>(i) + 1;
    EXPECT_NE(pdf.PageText(page).find(texts[i]), std::string::npos) << pdf.PageText(page);
  }
}

class PrintDialogTest : public rt_test::TempDirTest {
 protected:
  static void SetUpTestSuite() { seam::StartApplication(nullptr); }
  void SetUp() override {
    TempDirTest::SetUp();
    seam::TakePrintDialogs();
    seam::TakeGdiCalls();
  }
  void TearDown() override {
    seam::ClearDialogScripts();
    seam::SetDialogGuardLimit(0);
    TempDirTest::TearDown();
  }
};

TEST_F(PrintDialogTest, WithoutAnAnswerTheDialogIsCancelledAndGivesNoContext) {
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_pd.hDC, nullptr);
  const auto asked = seam::TakePrintDialogs();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].flags, kComposerFlags);
  EXPECT_EQ(asked[0].owner, nullptr);
  EXPECT_FALSE(asked[0].setupOnly);

  seam::CancelNextPrintDialog();
  CPrintDialog again(FALSE, kComposerFlags, nullptr);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.GetPrinterDC(), nullptr);
}

TEST_F(PrintDialogTest, OkHandsOverThePrinterContextAndTheRangeChosen) {
  seam::PrinterValues printer;
  printer.dotsPerInchX = 300;
  HDC given = seam::MakeRecordingDC(printer);
  seam::AnswerNextPrintDialog(given, PD_SELECTION);
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_pd.hDC, given);
  EXPECT_TRUE(dialog.PrintSelection());
  EXPECT_FALSE(dialog.PrintAll());
  EXPECT_EQ(GetDeviceCaps(dialog.m_pd.hDC, LOGPIXELSX), 300);
  EXPECT_TRUE(DeleteDC(dialog.m_pd.hDC));

  // Without PD_RETURNDC the caller gets no context (the dialog frees it).
  seam::AnswerNextPrintDialog(seam::MakeRecordingDC());
  CPrintDialog noContext(FALSE, kComposerFlags & ~PD_RETURNDC, nullptr);
  ASSERT_EQ(noContext.DoModal(), IDOK);
  EXPECT_EQ(noContext.m_pd.hDC, nullptr);
  EXPECT_TRUE(noContext.PrintAll());
}

// Qt's dialog as the operator meets it: the selection offered beside all
// pages, no page ranges, printing to a PDF file; the context it gives prints
// into the file named.
TEST_F(PrintDialogTest, QtsDialogPrintsToTheChosenPdfFile) {
  const std::string path = (Dir() / "out.pdf").string();
  bool shown = false;
  seam::PresentNextPrintDialogWithQt([&](QPrintDialog& print) {
    shown = true;
    EXPECT_TRUE(print.isVisible());
    EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(print.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_EQ(print.printRange(), QAbstractPrintDialog::AllPages);
    pelmora_test::PrintToPdfFile(print, path);
  });
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(dialog.PrintAll());
  ASSERT_NE(dialog.m_pd.hDC, nullptr);

  CDC dc;
  dc.Attach(dialog.m_pd.hDC);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600) << "a printer's usual resolution";
  EXPECT_GT(dc.GetDeviceCaps(HORZRES), 4000);
  PrintPagesAndExpectThem(dc, path, {"PRINTED THROUGH THE DIALOG"});
}

// Without page numbers the operator cannot choose pages in Qt's dialog, and
// should the dialog answer with a page range all the same (here set behind
// its back: pages 2 to 2), the printer is handed none and prints every page.
TEST_F(PrintDialogTest, WithoutPageNumbersNoPagesCanBeChosenAndTheJobHoldsEveryPage) {
  const std::string path = (Dir() / "two.pdf").string();
  bool shown = false;
  seam::PresentNextPrintDialogWithQt([&](QPrintDialog& print) {
    shown = true;
    for (const char* name :
         {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "pageSetCombo"}) {
      auto* choice = print.findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(choice, nullptr) << name;
      EXPECT_FALSE(choice->isEnabled()) << name;
      EXPECT_TRUE(choice->isHidden()) << name;
      choice->setEnabled(true);  // the dialog's own updates cannot offer it again
      choice->show();
      EXPECT_FALSE(choice->isEnabled()) << name;
      EXPECT_TRUE(choice->isHidden()) << name;
    }
    // Of the print range only all pages and the selection are left, and no label of the rest.
    auto* group = print.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
    ASSERT_NE(group, nullptr);
    for (QWidget* child : group->findChildren<QWidget*>()) {
      const QString name = child->objectName();
      const bool kept = name == QLatin1String("printAll") || name == QLatin1String("printSelection");
      if (!kept) {
        EXPECT_TRUE(child->isHidden()) << name.toStdString();
      }
    }
    EXPECT_TRUE(print.findChild<QRadioButton*>(QStringLiteral("printAll"))->isChecked());
    auto* range = print.findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* from = print.findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = print.findChild<QSpinBox*>(QStringLiteral("to"));
    ASSERT_TRUE(range != nullptr && from != nullptr && to != nullptr);
    range->setChecked(true);
    from->setValue(2);
    to->setValue(2);
    // A dialog that answers with pages 2 to 2 on its printer all the same.
    QObject::connect(&print, &QDialog::accepted, [&print] {
      print.printer()->setPrintRange(QPrinter::PageRange);
      print.printer()->setFromTo(2, 2);
    });
    pelmora_test::PrintToPdfFile(print, path);
  });
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(dialog.PrintAll());
  ASSERT_NE(dialog.m_pd.hDC, nullptr);
  EXPECT_EQ(seam::PrinterPageChoice(dialog.m_pd.hDC), "");

  CDC dc;
  dc.Attach(dialog.m_pd.hDC);
  PrintPagesAndExpectThem(dc, path, {"FIRST PAGE", "SECOND PAGE"});
}

TEST_F(PrintDialogTest, CancelInQtsDialogGivesNoContext) {
  seam::PresentNextPrintDialogWithQt([](QPrintDialog& print) { print.reject(); });
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_pd.hDC, nullptr);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(qobject_cast<QDialog*>(top) != nullptr && top->isVisible());
  }
}

TEST_F(PrintDialogTest, QtsDialogLeftOpenIsClosedByTheGuard) {
  seam::SetDialogGuardLimit(300);
  seam::PresentNextPrintDialogWithQt([](QPrintDialog&) {});  // the test forgets to end it
  CPrintDialog dialog(FALSE, kComposerFlags, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_pd.hDC, nullptr);
}

}  // namespace
