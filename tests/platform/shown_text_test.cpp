// One text, one set of characters: the bytes a program hands to an edit, a
// window title, a message box and a printed page reach Qt through the one
// conversion, so a byte that is not UTF-8 shows as the same character in
// each of them (one replacement character per such byte).
#include "rt_test_util.h"
#include "wnd_test_support.h"

#include "platform/src/ctl_text.h"
#include "platform/src/window_object.h"
#include "support/pdf_text.h"

#include <platform/afxwin.h>
#include <platform/gdi.h>
#include <platform/gdi_test_seams.h>
#include <platform/test_seams.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <string>

namespace wndtest {
namespace {

// A stray Latin-1 byte, a character cut short (three bytes of a four-byte
// one), a lone continuation byte and valid UTF-8 around them.
const std::string kStrayText =
    "QST \xe9t\xe9 "
    "cut \xf0\x9f\x93 "
    "\x80 caf\xc3\xa9";

// What the operator sees of a byte sequence: its characters, each byte that
// is not UTF-8 as the replacement character.
QString Shown(const std::string& bytes) {
  QString shown = ctl::ToQ(bytes);
  for (QChar& c : shown) {
    if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) c = QChar(0xFFFD);
  }
  return shown;
}

QString ShownOf(const QString& text) { return Shown(ctl::FromQ(text)); }

class ShownTextTest : public rt_test::TempDirTest {
 protected:
  void SetUp() override {
    rt_test::TempDirTest::SetUp();
    StartWindows();
  }
  void TearDown() override {
    EndWindows();
    rt_test::TempDirTest::TearDown();
  }
};

TEST_F(ShownTextTest, StrayBytesShowTheSameInAnEditATitleABoxAndOnPaper) {
  const QString expected = Shown(kStrayText);
  // Three replacement characters for the cut character, one for each other
  // stray byte.
  ASSERT_EQ(expected.count(QChar(0xFFFD)), 6);

  CDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Create(kKeysDialog));
  HWND edit = GetDlgItem(dialog.m_hWnd, kEdit);
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, kStrayText.c_str());
  SetWindowTextA(dialog.m_hWnd, kStrayText.c_str());

  auto* line = qobject_cast<QLineEdit*>(edit->Widget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(ShownOf(line->text()), expected);
  ASSERT_NE(dialog.m_hWnd->Widget(), nullptr);
  EXPECT_EQ(ShownOf(dialog.m_hWnd->Widget()->windowTitle()), expected);
  // And the bytes come back from both as they went in.
  char back[256] = {};
  GetWindowTextA(edit, back, sizeof back);
  EXPECT_EQ(std::string(back), kStrayText);
  GetWindowTextA(dialog.m_hWnd, back, sizeof back);
  EXPECT_EQ(std::string(back), kStrayText);

  QString boxText;
  QString boxTitle;
  seam::PresentNextMessageBoxWithQt([&](QMessageBox& box) {
    boxText = box.text();
    boxTitle = box.windowTitle();
    ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
    box.button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(dialog.MessageBox(kStrayText.c_str(), kStrayText.c_str(), MB_OK), IDOK);
  EXPECT_EQ(ShownOf(boxText), expected);
  EXPECT_EQ(ShownOf(boxTitle), expected);

  const std::string path = (Dir() / "stray.pdf").string();
  CDC dc;
  ASSERT_TRUE(dc.Attach(seam::MakePdfDC(path)));
  DOCINFOA info;
  info.lpszDocName = "stray bytes";
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.TextOut(300, 300, CString(kStrayText.c_str()));
  dc.EndPage();
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();
  const pelmora_test::PdfPages pdf = pelmora_test::ReadPdf(path);
  ASSERT_TRUE(pdf.read) << "pdftotext could not read " << path;
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_EQ(QString::fromStdString(pdf.PageText(1)), expected);

  dialog.DestroyWindow();
}

}  // namespace
}  // namespace wndtest
