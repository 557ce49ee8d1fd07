// Where a dialog opens and how wide a message box is: the arithmetic alone,
// and on real windows near the edges of the screen.
#include "wnd_test_support.h"

#include "platform/src/window_object.h"
#include "platform/src/wnd_placement.h"
#include "support/row_name.h"

#include <platform/afxwin.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <string>

namespace {

using placement::Box;

// ---- the arithmetic ----

struct PlaceCase {
  const char* name;
  Box over;
  int width;
  int height;
  Box want;
};

// A 1280 x 1000 area below a 24-pixel panel.
constexpr Box kArea{0, 24, 1280, 1000};

class CentredInsideTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(CentredInsideTest, CentresOnTheOwnerAndStaysInsideTheArea) {
  const PlaceCase& c = GetParam();
  const Box placed = placement::CentredInside(c.over, c.width, c.height, kArea);
  EXPECT_EQ(placed.x, c.want.x);
  EXPECT_EQ(placed.y, c.want.y);
  EXPECT_EQ(placed.width, c.width);
  EXPECT_EQ(placed.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CentredInsideTest,
    testing::Values(PlaceCase{"centredWhereItFits", {400, 300, 400, 300}, 200, 100, {500, 400}},
                    // A composer taller than the main window at the top of the screen.
                    PlaceCase{"belowThePanelAtTheTop", {100, 24, 770, 420}, 560, 560, {205, 24}},
                    PlaceCase{"offTheLeftAndTop", {-300, -200, 400, 300}, 300, 200, {0, 24}},
                    PlaceCase{"offTheRightAndBottom", {1100, 900, 400, 300}, 300, 200, {980, 824}},
                    // Larger than the area: its top-left corner, caption and menu, stay in.
                    PlaceCase{"largerThanTheArea", {0, 0, 100, 100}, 1500, 1200, {0, 24}}),
    RowName());

struct CaptionCase {
  const char* name;
  int captionPixels;
  int titleLinePixels;
  int areaWidth;
  int want;
};

class CaptionWidthTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionWidthTest, HoldsTheCaptionAndTheTitleBarsButtonsWithinTheScreen) {
  const CaptionCase& c = GetParam();
  EXPECT_EQ(placement::CaptionWidth(c.captionPixels, c.titleLinePixels, c.areaWidth), c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, CaptionWidthTest,
                         testing::Values(CaptionCase{"captionAndEightLines", 70, 16, 1280, 70 + 8 * 16},
                                         CaptionCase{"noCaption", 0, 16, 1280, 8 * 16},
                                         CaptionCase{"neverWiderThanTheScreen", 2000, 16, 1280, 1280},
                                         CaptionCase{"nothingNegative", -5, -3, 1280, 0}),
                         RowName());

// ---- real windows ----

using wndtest::kKeysDialog;
using wndtest::kModelessShown;

QRect AvailableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where the owner stands: at a corner of the screen or in its middle.
enum class Corner { TopLeft, BottomRight, Middle };

struct EdgeCase {
  const char* name;
  Corner corner;
};

class DialogPlacementTest : public wndtest::WindowTest, public testing::WithParamInterface<EdgeCase> {};

// A dialog larger than its owner, which stands at an edge of the screen,
// opens wholly inside the screen's available area; in the middle of the
// screen it opens centred on its owner.
TEST_P(DialogPlacementTest, ALargerDialogOpensInsideTheScreenOrCentredOnItsOwner) {
  CDialog owner(kModelessShown);
  ASSERT_TRUE(owner.Create(kModelessShown));
  QWidget* ownerTop = owner.m_hWnd->Widget();
  ASSERT_NE(ownerTop, nullptr);
  const QRect area = AvailableArea();
  const QSize ownerSize = ownerTop->frameGeometry().size();
  switch (GetParam().corner) {
    case Corner::TopLeft:
      ownerTop->move(area.topLeft());
      break;
    case Corner::BottomRight:
      ownerTop->move(area.right() + 1 - ownerSize.width(), area.bottom() + 1 - ownerSize.height());
      break;
    case Corner::Middle:
      ownerTop->move(area.center() - QPoint(ownerSize.width() / 2, ownerSize.height() / 2));
      break;
  }
  const QRect ownerFrame = ownerTop->frameGeometry();

  QRect opened;
  wndtest::InsideModal([&](HWND dialog) {
    opened = dialog->Widget()->frameGeometry();
    EndDialog(dialog, IDOK);
  });
  CDialog dialog(kKeysDialog, &owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_FALSE(opened.isEmpty());
  ASSERT_GT(opened.height(), ownerFrame.height()) << "the dialog is the larger";
  EXPECT_TRUE(area.contains(opened)) << "opened at " << opened.x() << "," << opened.y() << " "
                                     << opened.width() << "x" << opened.height();
  if (GetParam().corner == Corner::Middle) {
    EXPECT_NEAR(opened.center().x(), ownerFrame.center().x(), 1);
    EXPECT_NEAR(opened.center().y(), ownerFrame.center().y(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Owner, DialogPlacementTest,
                         testing::Values(EdgeCase{"atTheTopLeft", Corner::TopLeft},
                                         EdgeCase{"atTheBottomRight", Corner::BottomRight},
                                         EdgeCase{"inTheMiddle", Corner::Middle}),
                         RowName());

// ---- message boxes ----

struct BoxCase {
  const char* name;
  const char* caption;
  const char* text;
};

class MessageBoxWidthTest : public wndtest::WindowTest, public testing::WithParamInterface<BoxCase> {};

// A box with a short text is as wide as its caption needs in a bold title
// font, beside a title bar's icon and buttons, and never wider than the screen.
TEST_P(MessageBoxWidthTest, IsWideEnoughForItsCaptionWithinTheScreen) {
  const BoxCase& c = GetParam();
  int width = 0;
  seam::PresentNextMessageBoxWithQt([&](QMessageBox& box) {
    width = box.width();
    box.button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MessageBoxA(nullptr, c.text, c.caption, MB_OK), IDOK);
  QFont title = QApplication::font();
  title.setBold(true);
  const QFontMetrics metrics(title);
  // The icon and three buttons of a title bar take at least a square each,
  // with room around them and the text.
  const int captionRoom = metrics.horizontalAdvance(QString::fromUtf8(c.caption)) + 6 * metrics.height();
  // Qt holds a box to part of a wide screen; a caption of half the screen is well within it.
  if (captionRoom <= AvailableArea().width() / 2) {
    EXPECT_GE(width, captionRoom);
  }
  EXPECT_LE(width, AvailableArea().width());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxWidthTest,
    testing::Values(BoxCase{"fileSavedWithAPath", "File Saved", "a.txt"},
                    BoxCase{"emptyText", "File doesn't exist!", ""},
                    BoxCase{"longCaption", "Cannot Open Write File", "x"},
                    BoxCase{
                        "captionWiderThanTheScreen",
                        "A caption far longer than any screen is wide, said again and again: a caption far "
                        "longer than any screen is wide, said again and again, and once more: a caption far "
                        "longer than any screen is wide",
                        "x"}),
    RowName());

}  // namespace
