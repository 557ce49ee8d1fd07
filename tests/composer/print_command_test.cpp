// File > Print on a real composer: the print dialog it asks, what reaches a
// recording printer (the fields, then the text broken where the window breaks
// it), Cancel, a printer that refuses the document, and a real print through
// Qt's print dialog into a PDF file read back with pdftotext.
#include "composer_fixture.h"
#include "printed_pages.h"
#include "support/expect_box.h"
#include "support/pdf_text.h"
#include "support/qt_print_dialog.h"

#include <platform/commdlg.h>
#include <platform/gdi_test_seams.h>
#include <platform/test_seams.h>

#include <QPrintDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace composer_test {
namespace {

using Lines = std::vector<std::string>;

class PrintCommandTest : public ComposerFixture {
 protected:
  void SetUp() override {
    ComposerFixture::SetUp();
    if (HasFatalFailure()) return;
    m_editor = &OpenComposer();
    seam::TakeMessageBoxes();
    seam::TakePrintDialogs();
    seam::TakeGdiCalls();
    m_objectsBefore = seam::LiveGdiObjects();
  }
  void TearDown() override {
    EXPECT_EQ(seam::LiveGdiObjects(), m_objectsBefore) << "printing left a font or pen behind";
    pelmora_test::ExpectNoBox();  // printing shows nothing
    seam::ClearDialogScripts();
    ComposerFixture::TearDown();
  }

  HWND EditorWindow() const { return m_editor->m_hWnd; }
  void Fill(const std::string& from, const std::string& to, const std::string& subject,
            const std::string& text) const {
    m_editor->m_EditComposeFrom.SetWindowText(from.c_str());
    m_editor->m_ComboComposeTo.SetWindowText(to.c_str());
    m_editor->m_EditComposeSubject.SetWindowText(subject.c_str());
    m_editor->m_EditComposeMail.SetWindowText(text.c_str());
  }
  void Print() const { seam::ChooseMenuCommand(EditorWindow(), ID_FILE_PRINT); }

  PelmoraEditor* m_editor = nullptr;

 private:
  int m_objectsBefore = 0;
};

TEST_F(PrintCommandTest, PrintsTheFieldsThenTheTextAsTheWindowBreaksIt) {
  const std::string wrapped(100, 'A');  // no blank: the window breaks it at 72 columns
  const std::string text = "FIRST LINE\r\n\r\n" + wrapped + "\r\nNOW IS THE TIME\r\n";
  Fill("K1ABC", "RTTY@STREAM.TEST", "CQ TEST", text);
  // A selection and the selection chosen in the dialog: the whole message still prints.
  m_editor->m_EditComposeMail.SendMessage(EM_SETSEL, 0, 5);
  seam::AnswerNextPrintDialog(seam::MakeRecordingDC(), PD_SELECTION);
  Print();

  const auto asked = seam::TakePrintDialogs();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].flags, 0x140108u);
  EXPECT_EQ(asked[0].owner, nullptr) << "no parent window";
  EXPECT_FALSE(asked[0].setupOnly);

  const auto calls = seam::TakeGdiCalls();
  const auto pages = Pages(calls);
  ASSERT_EQ(pages.size(), 1u);
  const Lines expected = {
      "FROM:    K1ABC",     "TO:      RTTY@STREAM.TEST", "SUBJECT: CQ TEST", "", "FIRST LINE", "",
      std::string(72, 'A'), std::string(28, 'A'),        "NOW IS THE TIME",  ""};
  EXPECT_EQ(BodyTexts(pages), expected);
  ASSERT_EQ(pages[0].header.size(), 2u);
  EXPECT_EQ(pages[0].header[1].text, "1");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().call, "DeleteDC") << "the printer context goes at the end";

  // The soft line breaks are off again: the text reads as it was typed.
  EXPECT_EQ(Message(*m_editor), text);
  EXPECT_EQ(From(*m_editor), "K1ABC");
  EXPECT_EQ(Subject(*m_editor), "CQ TEST");
}

// The edit counts one empty line for an empty text: one page with the
// header, the three labels alone and two empty lines.
TEST_F(PrintCommandTest, AnEmptyMessagePrintsTheLabelsAndTwoEmptyLines) {
  Fill("", "", "", "");
  seam::AnswerNextPrintDialog(seam::MakeRecordingDC());
  Print();
  const auto pages = Pages(seam::TakeGdiCalls());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(BodyTexts(pages), (Lines{"FROM:    ", "TO:      ", "SUBJECT: ", "", ""}));
  EXPECT_EQ(pages[0].header.size(), 2u);
  EXPECT_EQ(pages[0].rules.size(), 1u);
}

TEST_F(PrintCommandTest, CancelOrARefusedDocumentPrintsNothing) {
  Fill("K1ABC", "RTTY@STREAM.TEST", "CQ", "TEXT\r\n");
  Print();  // no answer: the dialog is cancelled
  EXPECT_EQ(seam::TakePrintDialogs().size(), 1u);
  EXPECT_TRUE(seam::TakeGdiCalls().empty());

  seam::PrinterValues refusing;
  refusing.startDocFails = true;
  seam::AnswerNextPrintDialog(seam::MakeRecordingDC(refusing));
  Print();
  const auto calls = seam::TakeGdiCalls();
  EXPECT_TRUE(Pages(calls).empty());
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(), [](const seam::GdiCall& c) { return c.call == "TextOut"; }),
      0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().call, "DeleteDC");
  EXPECT_EQ(Message(*m_editor), "TEXT\r\n");
}

// The operator's way: File > Print, Qt's print dialog, print to a PDF file.
TEST_F(PrintCommandTest, ALongMessagePrintsThroughQtsDialogIntoAPdfOfTwoPages) {
  std::string text;
  constexpr int kLines = 150;
  for (int i = 1; i <= kLines; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  Fill("K1ABC", "RTTY@STREAM.TEST", "CQ TEST", text);
  const std::string path = (WorkDir() / "message.pdf").string();
  seam::PresentNextPrintDialogWithQt(
      [&path](QPrintDialog& print) { pelmora_test::PrintToPdfFile(print, path); });
  Print();

  const pelmora_test::PdfPages pdf = pelmora_test::ReadPdf(path);
  ASSERT_TRUE(pdf.read);
  ASSERT_EQ(pdf.pages.size(), 2u);
  const std::string first = pdf.PageText(1);
  const std::string second = pdf.PageText(2);
  for (const char* expected : {"test_composer", "FROM: K1ABC", "TO: RTTY@STREAM.TEST", "SUBJECT: CQ TEST",
                               "LINE 1\n", "LINE 80\n"}) {
    EXPECT_NE(first.find(expected), std::string::npos) << expected << " on page 1:\n" << first;
  }
  EXPECT_NE(second.find("test_composer"), std::string::npos) << second;
  EXPECT_NE(second.find("LINE 150"), std::string::npos) << second;
  EXPECT_EQ(first.find("LINE 150"), std::string::npos);

  // The page numbers stand at the top right, on the application name's line.
  for (int n = 1; n <= 2; ++n) {
    const auto& words = pdf.pages[static_cast<std::size_t>(n - 1)];
    const auto name = std::find_if(words.begin(), words.end(),
                                   [](const pelmora_test::PdfWord& w) { return w.text == "test_composer"; });
    ASSERT_NE(name, words.end());
    // The number is on the name's line (the body has numbers of its own).
    const auto number = std::find_if(words.begin(), words.end(), [n, &name](const pelmora_test::PdfWord& w) {
      return w.text == std::to_string(n) && std::abs(w.yMin - name->yMin) < 1.0;
    });
    ASSERT_NE(number, words.end()) << "page " << n;
    EXPECT_GT(number->xMin, name->xMax + 300) << "at the right margin";
  }
}

}  // namespace
}  // namespace composer_test
