// The standard drawing style: its metrics and the bar's background.
#include <gtest/gtest.h>

#include <QPainter>

#include "toolbar/PTBStyleOSX.h"
#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// Every expected background pixel is a neutral grey, so one level gives equal red, green and blue.
QColor Grey(int level) { return QColor(level, level, level); }

TEST(ToolbarStyle, Metrics) {
  PTBStyleOSX style;
  EXPECT_EQ(style.GetButtonGap(), 8);
  EXPECT_TRUE(style.GetCaptionsUnder());
  EXPECT_EQ(style.GetDropDownWidth(), 2);
  EXPECT_EQ(style.GetSpacerWidth(), 16);

  // The scratch image only gives the painter a device; GetMoreArrowWidth measures through the
  // painter it is handed.
  QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&scratch);
  const int chevron = style.GetMoreArrowWidth(g);
  // The strip is the width of the "»" glyph in the chevron font plus 8, the standard gap; the next
  // test shows that the 8 follows GetButtonGap.
  EXPECT_EQ(chevron, static_cast<int>(PTBGraphics::StringWidth(PTBGraphics::ChevronFont(),
                                                               QStringLiteral("\u00BB")) +
                                      8));
  EXPECT_EQ(g.font().pixelSize(), 20) << "the chevron font stays set";
}

// A wider gap widens the chevron strip by as much.
TEST(ToolbarStyle, ChevronStripFollowsTheGap) {
  class WideGap : public PTBStyleOSX {
   public:
    // Only the gap changes, so the strip should grow by 18 - 8 = 10.
    int GetButtonGap() override { return 18; }
  };
  PTBStyleOSX standard;
  WideGap wide;
  QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&scratch);
  EXPECT_EQ(wide.GetMoreArrowWidth(g) - standard.GetMoreArrowWidth(g), 10);
}

TEST(ToolbarStyle, BackgroundHasBandsAndABottomLine) {
  Host host(200, 3);  // small icons: 24 pixels high
  PaneToolBar& bar = *host.bar;
  ASSERT_EQ(bar.height(), 24);
  bar.Event_Paint();
  const QImage& buffer = bar.Buffer();
  ASSERT_EQ(buffer.size(), QSize(200, 24));
  // Rows 0 to 22 hold the banded fill; row 23, the last, is the bottom line checked below.
  for (int y = 0; y < 23; ++y) {
    SCOPED_TRACE(y);
    // Bands repeat every four rows: y % 4 of 2 or 3 is the darker 244, 0 or 1 the lighter 247; for
    // example y = 6 gives 2, a dark row.
    const bool band = (y % 4) >= 2;
    EXPECT_EQ(buffer.pixelColor(0, y), band ? Grey(244) : Grey(247));
    EXPECT_EQ(buffer.pixelColor(199, y), band ? Grey(244) : Grey(247));
  }
  // The bottom line is grey 160 across the whole width, checked at both ends and the middle.
  for (const int x : {0, 100, 199}) EXPECT_EQ(buffer.pixelColor(x, 23), Grey(160));
}

TEST(ToolbarStyle, BackgroundIsFramedAwayFromTheCorner) {
  struct Case {
    const char* name;
    int left, top;
    bool vertical;
  };
  // Each case moves the bar one pixel off the window's corner or makes it vertical; all three
  // expect a full frame.
  for (const Case& c : {Case{"left 1", 1, 0, false}, Case{"top 1", 0, 1, false},
                        Case{"vertical", 0, 0, true}}) {
    SCOPED_TRACE(c.name);
    Host host(120, 3, c.vertical, false, 60);
    host.bar->move(c.left, c.top);
    host.bar->Event_Paint();
    const QImage& buffer = host.bar->Buffer();
    const int w = buffer.width();
    const int h = buffer.height();
    // The midpoints of all four edges and two opposite corners must have the frame colour 160.
    for (const QPoint& p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0),
                            QPoint(w / 2, h - 1), QPoint(0, 0), QPoint(w - 1, h - 1)}) {
      EXPECT_EQ(buffer.pixelColor(p), Grey(160)) << p.x() << "," << p.y();
    }
    // One pixel in from the corner the light fill shows, not the frame.
    EXPECT_EQ(buffer.pixelColor(1, 1), Grey(247));
  }
}

}  // namespace
