/*
 * Tests UtilityButton and UtilityButtonBar by sending them synthetic mouse events and checking
 * pixels of what their Render draws. Each fixture fills a ctltest::Pictures set with solid
 * pictures of known colours, so a sampled pixel shows which picture or line was drawn. A widget
 * shown active draws its normal picture, while one never shown counts as inactive and draws the
 * disabled one. The PointLog objects record the points carried by each Action signal.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

#include "controls/UtilityButton.h"
#include "controls/UtilityButtonBar.h"
#include "ctlpictures_fixture.h"

namespace {

using ctltest::Mouse;

// The fill behind anything drawn. A pixel of this colour means nothing was painted there.
const QColor kBackground(1, 2, 3);
const QColor kNormal(0, 200, 0);
const QColor kPressed(0, 0, 200);
const QColor kDisabled(90, 90, 90);
// The border line colour for the normal look. kDarkLine replaces it only while the button is
// pressed.
const QColor kLightLine(184, 184, 184);
const QColor kDarkLine(120, 120, 120);

class UtilityButtonTest : public ::testing::Test {
 protected:
  UtilityButtonTest() {
    // Registers three 10x10 pictures for each kind, named borderless<Kind>Image,
    // borderless<Kind>Pressed and borderless<Kind>ImageDisabled, so every kind has a normal,
    // pressed and disabled look.
    for (const char* kind : {"Add", "Remove", "Action"}) {
      const QString base = QStringLiteral("borderless%1").arg(QLatin1String(kind));
      m_pictures.Add(base + "Image", QSize(10, 10), kNormal);
      m_pictures.Add(base + "Pressed", QSize(10, 10), kPressed);
      m_pictures.Add(base + "ImageDisabled", QSize(10, 10), kDisabled);
    }
    // The button is 33x23, so its last column is 32 and its last row is 22, which is where the
    // bottom line is sampled.
    m_button.resize(33, 23);
    m_button.setHasBorder(true);
  }

  // Draws the button at its own size through its Render method, so the checks see exactly what a
  // paint would produce.
  QImage Look() {
    return ctltest::Render(m_button.size(), [&](QPainter& g) { m_button.Render(g, m_button.size()); });
  }

  ctltest::Pictures m_pictures;
  UtilityButton m_button;
};

// The button is 33 wide and 23 high, so x 33 and y 23 lie one past its last pixel. A release there
// still counts, but x 34, y 24 or any negative coordinate does not.
TEST_F(UtilityButtonTest, ActionOnlyWhenReleasedOnTheButtonOrItsFarEdges) {
  const struct {
    const char* name;
    QPoint release;
    bool action;
  } cases[] = {
      {"inside", {5, 5}, true},          {"right edge", {33, 5}, true},
      {"bottom edge", {5, 23}, true},    {"corner", {33, 23}, true},
      {"left of it", {-1, 5}, false},    {"past the right edge", {34, 5}, false},
      {"below it", {5, 24}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is created inside the loop, so each case counts only its own Action signals.
    const ctltest::PointLog action(&m_button, &UtilityButton::Action);
    Mouse(&m_button, QEvent::MouseButtonPress, {5, 5});
    Mouse(&m_button, QEvent::MouseButtonRelease, c.release);
    // ASSERT rather than EXPECT, so action[0] is never read when no action was logged.
    ASSERT_EQ(action.size(), c.action ? 1u : 0u);
    if (c.action) {
      EXPECT_EQ(action[0], c.release);
    }
    // The press ends with every release, whether or not it raised an action, so the next case
    // starts unpressed.
    EXPECT_FALSE(m_button.MousePressed());
  }
}

TEST_F(UtilityButtonTest, PressedLookFollowsThePointerUntilRelease) {
  // The button must be shown in an active window, or it would draw its disabled picture instead of
  // the normal one.
  ASSERT_TRUE(ctltest::ShowActive(&m_button));
  const QPoint picture(5, 5);
  const QPoint bottomLine(20, 22);
  const ctltest::PointLog action(&m_button, &UtilityButton::Action);

  QImage look = Look();
  EXPECT_EQ(look.pixelColor(picture), kNormal);
  EXPECT_EQ(look.pixelColor(bottomLine), kLightLine);

  Mouse(&m_button, QEvent::MouseButtonPress, {5, 5});
  look = Look();
  EXPECT_EQ(look.pixelColor(picture), kPressed);
  EXPECT_EQ(look.pixelColor(bottomLine), kDarkLine);

  // Dragging outside while the button is still held brings back the normal picture and the light
  // line.
  Mouse(&m_button, QEvent::MouseMove, {50, 5});
  look = Look();
  EXPECT_EQ(look.pixelColor(picture), kNormal);
  EXPECT_EQ(look.pixelColor(bottomLine), kLightLine);

  // Moving back inside before the release restores the pressed look.
  Mouse(&m_button, QEvent::MouseMove, {6, 6});
  EXPECT_EQ(Look().pixelColor(picture), kPressed);

  // The release inside raises one action and returns the button to its normal look.
  Mouse(&m_button, QEvent::MouseButtonRelease, {6, 6});
  EXPECT_EQ(action.size(), 1u);
  look = Look();
  EXPECT_EQ(look.pixelColor(picture), kNormal);
  EXPECT_EQ(look.pixelColor(bottomLine), kLightLine);
}

TEST_F(UtilityButtonTest, ReleaseOutsideLeavesTheNormalLook) {
  ASSERT_TRUE(ctltest::ShowActive(&m_button));
  const ctltest::PointLog action(&m_button, &UtilityButton::Action);
  Mouse(&m_button, QEvent::MouseButtonPress, {5, 5});
  // The pointer leaves before the release, so neither an action nor a lingering pressed look may
  // result.
  Mouse(&m_button, QEvent::MouseMove, {-10, 5});
  Mouse(&m_button, QEvent::MouseButtonRelease, {-10, 5});
  EXPECT_EQ(action.size(), 0u);
  const QImage look = Look();
  EXPECT_EQ(look.pixelColor(5, 5), kNormal);
  EXPECT_EQ(look.pixelColor(20, 22), kLightLine);
}

TEST_F(UtilityButtonTest, InactiveWindowOrDisabledButtonShowsTheDisabledPicture) {
  // Never shown, so its window is not the active one.
  Mouse(&m_button, QEvent::MouseButtonPress, {5, 5});
  // Even while pressed, an inactive window shows the disabled picture, and the line keeps the
  // light colour of the normal look.
  QImage look = Look();
  EXPECT_EQ(look.pixelColor(5, 5), kDisabled);
  EXPECT_EQ(look.pixelColor(20, 22), kLightLine);
  // This ends the press before the button is shown, so the checks below start unpressed.
  Mouse(&m_button, QEvent::MouseButtonRelease, {5, 5});

  ASSERT_TRUE(ctltest::ShowActive(&m_button));
  EXPECT_EQ(Look().pixelColor(5, 5), kNormal);
  // SetEnabled(false) must show in isEnabled and bring back the disabled picture, even in an
  // active window.
  m_button.SetEnabled(false);
  EXPECT_FALSE(m_button.isEnabled());
  EXPECT_EQ(Look().pixelColor(5, 5), kDisabled);
}

TEST_F(UtilityButtonTest, BordersAndPictureOffsets) {
  ASSERT_TRUE(ctltest::ShowActive(&m_button));
  const int bottom = 22;

  // The add kind: a left line at x 0, the picture from x 1, the bottom line.
  QImage look = Look();
  EXPECT_EQ(look.pixelColor(0, 0), kLightLine);
  EXPECT_EQ(look.pixelColor(0, bottom - 1), kLightLine);
  EXPECT_EQ(look.pixelColor(1, 0), kNormal);
  EXPECT_EQ(look.pixelColor(10, 0), kNormal);
  EXPECT_EQ(look.pixelColor(11, 0), kBackground);
  EXPECT_EQ(look.pixelColor(32, bottom), kLightLine);

  // The remove kind: the picture from x 0 and only the bottom line.
  UtilityButton remove;
  remove.setType(UtilityButton::kRemove);
  remove.setHasBorder(true);
  remove.resize(32, 23);
  ASSERT_TRUE(ctltest::ShowActive(&remove));
  look = ctltest::Render(remove.size(), [&](QPainter& g) { remove.Render(g, remove.size()); });
  EXPECT_EQ(look.pixelColor(0, 0), kNormal);
  // The remove picture is 10 high, covering rows 0 to 9. Row 15 is therefore background, which
  // also shows there is no left line at x 0.
  EXPECT_EQ(look.pixelColor(0, 15), kBackground);
  EXPECT_EQ(look.pixelColor(0, bottom), kLightLine);

  // A top border moves the picture down one pixel under the top line.
  remove.setHasTopBorder(true);
  // With the top line on row 0, the picture covers rows 1 to 10, so row 11 is background.
  look = ctltest::Render(remove.size(), [&](QPainter& g) { remove.Render(g, remove.size()); });
  EXPECT_EQ(look.pixelColor(31, 0), kLightLine);
  EXPECT_EQ(look.pixelColor(0, 1), kNormal);
  EXPECT_EQ(look.pixelColor(0, 10), kNormal);
  EXPECT_EQ(look.pixelColor(0, 11), kBackground);
}

TEST_F(UtilityButtonTest, UnknownKindOrEmptySizeDrawsNothing) {
  ASSERT_TRUE(ctltest::ShowActive(&m_button));
  // A render that draws nothing serves as the reference for an empty result.
  const QImage blank = ctltest::Render(m_button.size(), [](QPainter&) {});

  UtilityButton unknown;
  // Kind 3 has no pictures in the fixture, so nothing may be drawn, not even the border lines.
  unknown.setType(3);
  unknown.setHasBorder(true);
  EXPECT_EQ(ctltest::Render(QSize(33, 23), [&](QPainter& g) { unknown.Render(g, QSize(33, 23)); }),
            blank);
  // A zero width draws nothing even for a known kind with borders.
  EXPECT_EQ(ctltest::Render(QSize(33, 23), [&](QPainter& g) { m_button.Render(g, QSize(0, 23)); }),
            blank);
}

TEST_F(UtilityButtonTest, MissingPicturesAreAskedForAgainAtTheNextPaint) {
  UtilityButton action;  // never shown: it paints its disabled picture
  action.setType(UtilityButton::kAction);
  const QSize size(20, 20);
  const auto look = [&] {
    return ctltest::Render(size, [&](QPainter& g) { action.Render(g, size); }).pixelColor(5, 5);
  };
  {
    ctltest::Pictures none;
    // With no pictures, only the background shows at the sampled point.
    EXPECT_EQ(look(), kBackground);
  }
  ctltest::Pictures some;
  some.Add("borderlessActionImage", QSize(10, 10), kNormal);
  some.Add("borderlessActionPressed", QSize(10, 10), kPressed);
  some.Add("borderlessActionImageDisabled", QSize(10, 10), kDisabled);
  // The same button, untouched in between, now draws its disabled picture. The failed lookup was
  // therefore not kept.
  EXPECT_EQ(look(), kDisabled);
}

// ---------------------------------------------------------------------------

class UtilityButtonBarTest : public ::testing::Test {
 protected:
  // Inactive WindowText is set to kText, yet a bar that was never shown draws kDisabledText. That
  // test shows an inactive window choosing the disabled colour, not the palette's Inactive group.
  UtilityButtonBarTest() {
    m_bar.resize(100, 23);
    QPalette palette = m_bar.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, kText);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, kText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    m_bar.setPalette(palette);
    m_bar.TextSize = 16;
  }

  // A negative width means the bar's own width. Any other width renders at that size while the
  // widget stays 100 wide.
  QImage Look(int width = -1) {
    const QSize size(width < 0 ? m_bar.width() : width, m_bar.height());
    return ctltest::Render(size, [&](QPainter& g) { m_bar.Render(g, size); });
  }

  // A tile whose first column and top row are marked, so that each copy shows
  // where it starts.
  static QImage Tile(int width, const QColor& body) {
    QImage tile(width, 23, QImage::Format_ARGB32_Premultiplied);
    tile.fill(body);
    for (int y = 0; y < 23; ++y) tile.setPixelColor(0, y, kTileStart);
    for (int x = 0; x < width; ++x) tile.setPixelColor(x, 0, kTileTop);
    return tile;
  }

  static inline const QColor kText{200, 0, 0};
  static inline const QColor kDisabledText{0, 0, 200};
  static inline const QColor kTileStart{255, 0, 255};
  static inline const QColor kTileTop{255, 255, 0};
  static inline const QColor kTile{0, 160, 0};
  static inline const QColor kTilePressed{0, 80, 0};

  UtilityButtonBar m_bar;
};

TEST_F(UtilityButtonBarTest, TilesRepeatAcrossTheWidthBelowTheTopLine) {
  ctltest::Pictures pictures;
  pictures.Add("borderlessRepeat", Tile(30, kTile));
  QImage look = Look();
  for (int x = 0; x < 100; ++x) {
    // With a 30-wide tile, copies start at x 0, 30, 60 and 90, and the last copy is cut to 10
    // columns at the bar's edge.
    EXPECT_EQ(look.pixelColor(x, 10), x % 30 == 0 ? kTileStart : kTile) << "x " << x;
  }
  EXPECT_EQ(look.pixelColor(10, 0), kTileTop);

  // A top line takes row 0 and pushes the tiles down one row. Their horizontal start stays at x
  // 30.
  m_bar.HasTopBorder = true;
  look = Look();
  EXPECT_EQ(look.pixelColor(30, 0), kLightLine);
  EXPECT_EQ(look.pixelColor(40, 1), kTileTop);
  EXPECT_EQ(look.pixelColor(30, 22), kTileStart);
}

TEST_F(UtilityButtonBarTest, MissingTileLeavesTheBackgroundAndTheLines) {
  ctltest::Pictures none;
  m_bar.HasRightBorder = true;
  m_bar.HasBottomBorder = true;
  const QImage look = Look();
  // With no tile, the middle stays background, but the right line at x 99 and the bottom line at
  // row 22 are still drawn.
  EXPECT_EQ(look.pixelColor(50, 10), kBackground);
  EXPECT_EQ(look.pixelColor(99, 5), kLightLine);
  EXPECT_EQ(look.pixelColor(50, 22), kLightLine);
  EXPECT_EQ(look.pixelColor(0, 0), kBackground);
}

TEST_F(UtilityButtonBarTest, LeftAlignedCaptionInsetAndRoom) {
  ctltest::Pictures none;
  m_bar.setCaption("HHHH");
  m_bar.CaptionAlignment = 1;
  // The first ink at width 200, minus the 12-pixel inset, gives the font's own left bearing, so
  // the checks below do not depend on the font.
  const int bearing = ctltest::InkColumns(Look(200), QRect(0, 0, 200, 23), kBackground).first - 12;

  EXPECT_EQ(ctltest::InkColumns(Look(), QRect(0, 0, 100, 23), kBackground).first, 12 + bearing);
  m_bar.HasLeftBorder = true;
  // The left line takes one column, so the caption starts one column later, and the scan begins at
  // x 1 to skip the line.
  EXPECT_EQ(ctltest::InkColumns(Look(), QRect(1, 0, 99, 23), kBackground).first, 13 + bearing);

  // No room left after the insets: nothing but the lines.
  m_bar.HasLeftBorder = false;
  // A width of 24 is twice the 12-pixel inset. With the two lines added, 26 is likewise left with
  // no room, and no ink is found.
  EXPECT_EQ(ctltest::InkColumns(Look(24), QRect(0, 0, 24, 23), kBackground).first, -1);
  m_bar.HasLeftBorder = true;
  m_bar.HasRightBorder = true;
  EXPECT_EQ(ctltest::InkColumns(Look(26), QRect(1, 0, 24, 23), kBackground).first, -1);
}

TEST_F(UtilityButtonBarTest, BordersMoveTheCaptionBaselineOnlyWithATopLine) {
  ctltest::Pictures none;
  m_bar.setCaption("HHHH");
  // Choose a height for which half a pixel more room moves the baseline.
  QFont font = m_bar.font();
  font.setPixelSize(16);
  const QFontMetrics metrics(font);
  // The height is picked so that the spare height, 23 minus the font height, is odd. Losing one
  // row then changes the centred baseline by a whole pixel.
  const int height = 23 + ((23 - metrics.height()) % 2 == 0 ? 1 : 0);
  m_bar.resize(100, height);

  const auto inkTop = [&](const QImage& look) {
    // Rows 0 and height - 1 are skipped, and so are columns near the ends, so the border lines
    // never count as ink.
    for (int y = 1; y < height - 1; ++y) {
      for (int x = 20; x < 80; ++x) {
        if (look.pixelColor(x, y) != kBackground) return y;
      }
    }
    return -1;
  };
  const int plain = inkTop(Look());
  ASSERT_GT(plain, 0);
  m_bar.HasBottomBorder = true;
  // A bottom line leaves the caption where it was. A top line moves it down by exactly one row.
  EXPECT_EQ(inkTop(Look()), plain);
  m_bar.HasBottomBorder = false;
  m_bar.HasTopBorder = true;
  EXPECT_EQ(inkTop(Look()), plain + 1);
}

TEST_F(UtilityButtonBarTest, CentredCaptionWiderThanTheBarIsCutOnBothSides) {
  ctltest::Pictures none;
  m_bar.setCaption("HHHHHHHHHHHHHHHHHHHH");
  // The caption keeps its default alignment. At width 40 the ink reaches column 0 and column 39,
  // so no inset is kept when the text overflows.
  const QImage look = Look(40);
  const auto ink = ctltest::InkColumns(look, QRect(0, 0, 40, 23), kBackground);
  EXPECT_EQ(ink.first, 0);
  EXPECT_EQ(ink.second, 39);
}

TEST_F(UtilityButtonBarTest, CaptionColourFollowsTheActiveStateButLinesDoNot) {
  ctltest::Pictures none;
  m_bar.setCaption("llll");
  m_bar.HasBottomBorder = true;
  // Rows 0 to 20 only, which keeps the bottom line on row 22 out of the colour checks.
  const QRect text(0, 0, 100, 21);

  QImage look = Look();  // never shown: inactive
  EXPECT_TRUE(ctltest::HasColour(look, text, kDisabledText));
  EXPECT_FALSE(ctltest::HasColour(look, text, kText));
  EXPECT_EQ(look.pixelColor(50, 22), kLightLine);

  // Once shown active, the caption takes kText, while the line stays kLightLine in every state.
  ASSERT_TRUE(ctltest::ShowActive(&m_bar));
  look = Look();
  EXPECT_TRUE(ctltest::HasColour(look, text, kText));
  EXPECT_EQ(look.pixelColor(50, 22), kLightLine);

  m_bar.setEnabled(false);
  look = Look();
  EXPECT_TRUE(ctltest::HasColour(look, text, kDisabledText));
  EXPECT_EQ(look.pixelColor(50, 22), kLightLine);
}

TEST_F(UtilityButtonBarTest, AsAButtonItTracksThePressAndPushRaisesAction) {
  ctltest::Pictures pictures;
  pictures.Add("borderlessRepeat", QSize(10, 23), kTile);
  pictures.Add("borderlessRepeatPressed", QSize(10, 23), kTilePressed);
  ctltest::PointLog action(&m_bar, &UtilityButtonBar::Action);

  // Not a button: presses change nothing and Push does nothing.
  Mouse(&m_bar, QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(Look().pixelColor(5, 5), kTile);
  Mouse(&m_bar, QEvent::MouseButtonRelease, {5, 5});
  m_bar.Push();
  EXPECT_EQ(action.size(), 0u);

  m_bar.IsButton = true;
  // Push raises Action with the point (0, 0) and leaves no pressed look behind.
  m_bar.Push();
  ASSERT_EQ(action.size(), 1u);
  EXPECT_EQ(action.takeFirst(), QPoint(0, 0));
  EXPECT_EQ(Look().pixelColor(5, 5), kTile);

  Mouse(&m_bar, QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(Look().pixelColor(5, 5), kTilePressed);
  Mouse(&m_bar, QEvent::MouseMove, {200, 5});
  EXPECT_EQ(Look().pixelColor(5, 5), kTile);
  // The point (100, 23) is one past the bar's last pixel but counts as inside, as it does for
  // UtilityButton, so the pressed tile returns.
  Mouse(&m_bar, QEvent::MouseMove, {100, 23});
  EXPECT_EQ(Look().pixelColor(5, 5), kTilePressed);
  Mouse(&m_bar, QEvent::MouseButtonRelease, {100, 23});
  ASSERT_EQ(action.size(), 1u);
  // The action carries the release point, not the point of the press.
  EXPECT_EQ(action.takeFirst(), QPoint(100, 23));
  EXPECT_EQ(Look().pixelColor(5, 5), kTile);
}

}  // namespace
