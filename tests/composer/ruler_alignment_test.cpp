// The rulers of the composer (template 130) and of the picture editor
// (template 135) over their text: every column of the text stands under its
// ruler digit, column 1 keeps its margin inside the border, and the text
// wraps after the ruler's last column, at the templates' font size and at
// the larger pixel sizes other screens' DPI give (9 points: 12 pixels at 96
// DPI; 10 points: 13 pixels, a column of 8 as at 100 DPI; 12 points: 16).
#include "res/pelmora_resources.h"
#include "res/resource.h"
#include "support/row_name.h"

#include <platform/afxwin.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kTestDialog = 990;
constexpr double kMostOffset = 1.0;  // pixels between a glyph's centre and its digit's
constexpr int kTextMargin = 2;       // pixels from the border to the text

struct RulerCase {
  const char* name;
  const DialogTemplate* dialog;
  int textId;
  int columns;
  int pointSize;
  bool setsComposerMargins;  // as the composer's OnInitDialog does: left 2, right 28
};

// The digits 1234567890 over `columns` columns, as the units rulers read.
std::string Digits(int columns) {
  std::string digits;
  for (int k = 0; k < columns; ++k) digits += static_cast<char>('0' + (k + 1) % 10);
  return digits;
}

struct Measured {
  std::vector<double> text;   // left edge of each column and of the one after the last
  std::vector<double> ruler;  // the same on the ruler
  double textMargin = 0;      // pixels from the inside of the border to column 1
  LRESULT linesAtFull = 0;
  LRESULT linesPastFull = 0;
};

const RulerCase* g_case = nullptr;

INT_PTR RulerDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  if (g_case->setsComposerMargins)
    SendDlgItemMessageA(dialog, g_case->textId, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                        MAKELPARAM(2, 28));
  return TRUE;
}

QWidget* ShownDialog(const char* caption) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == QString::fromUtf8(caption)) return top;
  }
  return nullptr;
}

// The column edges of the text and of the units ruler, in the dialog's pixels.
void Measure(HWND dialog, const RulerCase& c, Measured& out) {
  const std::string digits = Digits(c.columns);
  QWidget* top = ShownDialog(c.dialog->caption);
  ASSERT_NE(top, nullptr);
  auto* text = top->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  QLabel* ruler = nullptr;
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (label->text() == QString::fromStdString(digits)) ruler = label;
  }
  ASSERT_NE(ruler, nullptr) << "the units ruler";

  SetDlgItemTextA(dialog, c.textId, (digits + "1").c_str());
  out.linesPastFull = SendDlgItemMessageA(dialog, c.textId, EM_GETLINECOUNT, 0, 0);
  SetDlgItemTextA(dialog, c.textId, digits.c_str());
  out.linesAtFull = SendDlgItemMessageA(dialog, c.textId, EM_GETLINECOUNT, 0, 0);

  const QFontMetricsF rulerMetrics(ruler->font());
  const double rulerLeft = ruler->mapTo(top, ruler->contentsRect().topLeft()).x();
  for (int k = 0; k <= c.columns; ++k) {
    QTextCursor cursor(text->document());
    cursor.setPosition(k);
    const QRect caret = text->cursorRect(cursor);
    out.text.push_back(text->viewport()->mapTo(top, caret.topLeft()).x());
    out.ruler.push_back(rulerLeft +
                        rulerMetrics.horizontalAdvance(QString::fromStdString(digits.substr(0, k))));
  }
  out.textMargin = out.text[0] - text->mapTo(top, QPoint(text->frameWidth(), 0)).x();
}

class RulerAlignmentTest : public testing::TestWithParam<RulerCase> {
 protected:
  void SetUp() override { seam::StartApplication(&PelmoraResources()); }
  void TearDown() override { AfxSetResourceTable(&PelmoraResources()); }
};

TEST_P(RulerAlignmentTest, EveryColumnStandsUnderItsDigitAndTheTextWrapsAfterTheLast) {
  const RulerCase& c = GetParam();
  DialogTemplate dialog = *c.dialog;
  dialog.id = kTestDialog;
  dialog.pointSize = c.pointSize;
  const DialogTemplate dialogs[] = {dialog};
  const ResourceTable& program = PelmoraResources();
  const ResourceTable resources{dialogs, program.menus, program.icons, program.strings, program.version};
  AfxSetResourceTable(&resources);
  g_case = &c;

  Measured measured;
  seam::PostTask([&] {
    HWND shown = seam::CurrentModalDialog();
    ASSERT_NE(shown, nullptr);
    Measure(shown, c, measured);
    EndDialog(shown, IDOK);
  });
  ASSERT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RulerDialogProc, 0), IDOK);
  ASSERT_EQ(measured.text.size(), static_cast<std::size_t>(c.columns) + 1);

  EXPECT_EQ(measured.linesAtFull, 1) << "the ruler's columns fit one line";
  EXPECT_EQ(measured.linesPastFull, 2) << "one more wraps";
  EXPECT_GE(measured.textMargin, kTextMargin) << "column 1 keeps its margin inside the border";
  for (int k = 0; k < c.columns; ++k) {
    const double textCentre = (measured.text[k] + measured.text[k + 1]) / 2;
    const double rulerCentre = (measured.ruler[k] + measured.ruler[k + 1]) / 2;
    EXPECT_LE(std::abs(textCentre - rulerCentre), kMostOffset)
        << "column " << k + 1 << ": text at " << textCentre << ", digit at " << rulerCentre;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RulerAlignmentTest,
    testing::Values(RulerCase{"composerAt9Points", &kEditorDialogTemplate, IDC_COMPOSE_MAIL, 72, 9, true},
                    RulerCase{"composerAt10Points", &kEditorDialogTemplate, IDC_COMPOSE_MAIL, 72, 10, true},
                    RulerCase{"composerAt12Points", &kEditorDialogTemplate, IDC_COMPOSE_MAIL, 72, 12, true},
                    RulerCase{"pictureAt9Points", &kPictureDialogTemplate, IDC_PICTURE, 90, 9, false},
                    RulerCase{"pictureAt10Points", &kPictureDialogTemplate, IDC_PICTURE, 90, 10, false},
                    RulerCase{"pictureAt12Points", &kPictureDialogTemplate, IDC_PICTURE, 90, 12, false}),
    RowName());

}  // namespace
