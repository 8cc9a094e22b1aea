/*
 * Tests CustomTab's length, clamping, icon scaling, close-box placement and mouse handling. Also
 * tests the CustomTabGlobals outline, scaling and text-width helpers, and LittleMiscButton's hit
 * testing, hover and painting. The fixture installs the tab pictures before each tab test.
 * Orientation 0 runs along the top, so its length is the width. Orientations 2 and 3 stand on a
 * side, so their length is the height.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "controls/CustomTab.h"
#include "controls/CustomTabGlobals.h"
#include "controls/LittleMiscButton.h"
#include "tab_pictures_fixture.h"

namespace {

using namespace tabfixture;

class CustomTabTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  // The expected natural length is two outline widths, plus 7, plus the close box if shown, plus
  // the caption's width in 11-point System. For example, a caption 100 wide without a close box
  // gives 2*kOutlineWidth + 107.
  static int Optimum(const QString& caption, bool closeBox = false) {
    return 2 * kOutlineWidth + 7 + (closeBox ? kCloseBox : 0) +
           CustomTabGlobals::stringWidth(caption, 11, "System");
  }
};

// Orientations 0, 2 and 3 share one outline picture and 1 has its own. Orientations outside 0 to 3
// give null.
TEST_F(CustomTabTest, OutlinesAreSharedPerFacingGroup) {
  const QImage* top = CustomTabGlobals::leftTabImg(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(CustomTabGlobals::leftTabImg(2), top);
  EXPECT_EQ(CustomTabGlobals::leftTabImg(3), top);
  EXPECT_NE(CustomTabGlobals::leftTabImg(1), top);
  EXPECT_EQ(CustomTabGlobals::rightTabImg(4), nullptr);
  EXPECT_EQ(CustomTabGlobals::rightTabImg(-1), nullptr);
}

TEST_F(CustomTabTest, ScaleToFit) {
  struct Case {
    int w, h;
    QRect drawn;
  } cases[] = {{10, 10, QRect(3, 3, 10, 10)}, {32, 24, QRect(0, 2, 16, 12)}, {16, 16, QRect(0, 0, 16, 16)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1x%2").arg(c.w).arg(c.h).toStdString());
    QImage src(c.w, c.h, QImage::Format_ARGB32);
    src.fill(Qt::red);
    const QImage fitted = CustomTabGlobals::scaleToFit(src, 16, 16, 1, 0xFFFFFF);
    ASSERT_EQ(fitted.size(), QSize(16, 16));
    QRect red;
    // Collects the bounding box of the opaque, strongly red pixels, which is where the source
    // landed.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (qAlpha(fitted.pixel(x, y)) == 255 && qRed(fitted.pixel(x, y)) > 200 &&
            qGreen(fitted.pixel(x, y)) < 50)
          red |= QRect(x, y, 1, 1);
    EXPECT_EQ(red, c.drawn);
    // White counts as transparent.
    if (c.drawn != QRect(0, 0, 16, 16)) {
      // The corner lies outside the drawn area in the two smaller cases, so the white fill must
      // have become fully transparent there.
      EXPECT_EQ(qAlpha(fitted.pixel(0, 0)), 0);
    }
  }
  // A null source gives a null result, and an empty caption measures 0 whatever the font.
  EXPECT_TRUE(CustomTabGlobals::scaleToFit(QImage(), 16, 16, 1, 0).isNull());
  EXPECT_EQ(CustomTabGlobals::stringWidth("", 30, "Arial"), 0);
}

TEST_F(CustomTabTest, LengthAlongTopIsClamped) {
  CustomTab empty("", false, 0);
  // A tab along the top is at least 75 long even with no caption, and at most 200 however long its
  // caption is.
  EXPECT_EQ(empty.width(), 75);
  EXPECT_EQ(empty.height(), kThickness);

  const QString longCaption(60, QChar('W'));
  ASSERT_GT(Optimum(longCaption), 200);
  CustomTab wide(longCaption, false, 0);
  EXPECT_EQ(wide.width(), 200);
  // Along a side with no requested length the tab takes its optimum.
  CustomTab side(longCaption, false, 2);
  EXPECT_EQ(side.height(), Optimum(longCaption));
  EXPECT_EQ(side.width(), kThickness);
}

TEST_F(CustomTabTest, SideTabHonoursRequestedLength) {
  const QString caption = "A caption of some length";
  const int optimum = Optimum(caption);
  ASSERT_GT(optimum, 100);
  CustomTab tab(caption, false, 3);
  // A requested length below 75 is raised to 75. One between 75 and the natural length is kept.
  // One above the natural length is cut to it.
  tab.setHeight(60);
  EXPECT_EQ(tab.height(), 75);
  tab.setHeight(optimum - 10);
  EXPECT_EQ(tab.height(), optimum - 10);
  tab.setHeight(optimum + 100);
  EXPECT_EQ(tab.height(), optimum);
}

TEST_F(CustomTabTest, LargeIconIsReplacedBySmallCopy) {
  QImage big(32, 24, QImage::Format_ARGB32);
  big.fill(Qt::blue);
  // The 32x24 icon is scaled as in ScaleToFit. Rows 0 and 1 are transparent and the blue starts at
  // row 2.
  CustomTab tab("Doc", big, false, 0);
  ASSERT_EQ(tab.icon().size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(tab.icon().pixel(8, 1)), 0);
  EXPECT_GT(qBlue(tab.icon().pixel(8, 2)), 200);
  QImage small(10, 10, QImage::Format_ARGB32);
  small.fill(Qt::blue);
  CustomTab other("Doc", small, false, 0);
  // An icon already within 16x16 is kept at its own size.
  EXPECT_EQ(other.icon().size(), QSize(10, 10));
}

TEST_F(CustomTabTest, CloseBoxTakesRoomAndPlace) {
  const QString caption(40, QChar('W'));
  CustomTab tab(caption, false, 0);
  ASSERT_EQ(tab.width(), 200);
  tab.setCloseBox(true);
  ASSERT_NE(tab.closeBoxButton(), nullptr);
  // The close box sits against the tab's right end inside the outline, vertically centred plus one
  // pixel.
  EXPECT_EQ(tab.closeBoxButton()->x, 200 - kOutlineWidth - kCloseBox);
  EXPECT_EQ(tab.closeBoxButton()->y, (kThickness - kCloseBox) / 2 + 1);
  tab.setCloseBox(false);
  EXPECT_EQ(tab.closeBoxButton(), nullptr);
}

TEST_F(CustomTabTest, HitTestAndClicks) {
  CustomTab tab("Doc", true, 0);
  tab.setX(10);
  tab.setY(5);
  // The point (x + width, y + height) counts as a hit, so the hit test includes both far edges. x
  // = 9, one left of the tab, misses.
  EXPECT_TRUE(tab.mouseDown(10 + tab.width(), 5 + tab.height()));
  EXPECT_TRUE(tab.mouseUp(10 + tab.width(), 5 + tab.height()));
  EXPECT_FALSE(tab.mouseDown(9, 5));
  tab.mouseUp(9, 5);

  // Body press released outside: no click.
  ASSERT_TRUE(tab.mouseDown(15, 10));
  EXPECT_FALSE(tab.isClosing());
  // A press on the body released outside the tab gives no click.
  EXPECT_FALSE(tab.mouseUp(500, 10));

  // Close-box press released on it: a closing click.
  const int cx = 10 + tab.closeBoxButton()->x + 2;
  const int cy = 5 + tab.closeBoxButton()->y + 2;
  // The pointer is moved over the close box before the press, as it would be by a real mouse. The
  // press then marks the tab as closing.
  tab.mouseMove(cx, cy);
  ASSERT_TRUE(tab.mouseDown(cx, cy));
  EXPECT_TRUE(tab.isClosing());
  EXPECT_TRUE(tab.mouseUp(cx, cy));
  EXPECT_FALSE(tab.isClosing());

  // Dragged off the close box before the release: no click.
  tab.mouseMove(cx, cy);
  ASSERT_TRUE(tab.mouseDown(cx, cy));
  // Dragging off the close box before release cancels the closing click.
  tab.mouseDrag(15, 10);
  EXPECT_FALSE(tab.mouseUp(15, 10));

  // A disabled tab refuses presses entirely.
  tab.enabled = false;
  EXPECT_FALSE(tab.mouseDown(15, 10));
}

TEST(LittleMiscButton, HitEdgesAndHover) {
  QImage pic(12, 12, QImage::Format_ARGB32);
  pic.fill(Qt::black);
  LittleMiscButton button(pic, pic, pic, pic);
  button.x = 10;
  button.y = 5;
  // A 12-pixel picture at x = 10 is hit from 10 through 22. The right edge is inclusive and 23
  // misses.
  EXPECT_TRUE(button.mouseDown(22, 17));
  EXPECT_FALSE(button.mouseDown(23, 17));
  EXPECT_FALSE(button.mouseDown(9, 5));

  // mouseMove reports true only when the hover state changes: on entering, not while staying
  // inside, and again on leaving.
  EXPECT_TRUE(button.mouseMove(12, 8));
  EXPECT_FALSE(button.mouseMove(13, 8));
  EXPECT_TRUE(button.mouseMove(40, 40));

  button.mouseMove(12, 8);
  button.mouseDown(12, 8);
  // While hidden, the button refuses presses and ignores moves, so the hover state stays set. A
  // release still clears the pressed state.
  button.visible = false;
  EXPECT_FALSE(button.mouseDown(12, 8));
  EXPECT_FALSE(button.mouseMove(40, 40));
  EXPECT_TRUE(button.isHovered());
  button.mouseUp(12, 8);
  EXPECT_FALSE(button.isPressed());
}

TEST(LittleMiscButton, PaintKeepsThePaintersPen) {
  QImage pic(12, 12, QImage::Format_ARGB32);
  pic.fill(Qt::black);
  LittleMiscButton button(pic, pic, pic, pic);
  QImage canvas(30, 30, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter g(&canvas);
  g.setPen(Qt::red);
  button.paint(g, 5, 5);
  // paint leaves the painter's pen as it found it. Pixel (10,10) lies inside the 12x12 picture
  // drawn at (5,5), so it is black.
  EXPECT_EQ(g.pen().color(), QColor(Qt::red));
  g.end();
  EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::black));
  // A hidden button paints nothing, so the same pixel stays white.
  button.visible = false;
  QImage blank(30, 30, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::white);
  QPainter g2(&blank);
  button.paint(g2, 5, 5);
  g2.end();
  EXPECT_EQ(blank.pixelColor(10, 10), QColor(Qt::white));
}

}  // namespace
