// Self-drawn controls painted for a screen of twice the density: they compose
// their off-screen pictures at that density, so the edges of their captions
// fall between the pixels of a drawing made at 1x and enlarged, while every
// position stays where it is at 1x in device-independent pixels.
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <functional>

#include "controls/CustomTabPanelTabs.h"
#include "controls/UtilityButtonBar.h"
#include "ctlpictures_fixture.h"
#include "tab_pictures_fixture.h"

namespace {

const QColor kBackground(1, 2, 3);

// The aligned 2x2 blocks whose four pixels differ strongly. A drawing made at
// 1x and enlarged has none: each of its pixels became one such block.
int SplitBlocks(const QImage& image) {
  int split = 0;
  for (int y = 0; y + 1 < image.height(); y += 2) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb block[] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                            image.pixel(x + 1, y + 1)};
      int spread = 0;
      for (const QRgb a : block) {
        for (const QRgb b : block) {
          spread = std::max({spread, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        }
      }
      if (spread > 16) ++split;
    }
  }
  return split;
}

// The first and last column, in device-independent pixels, where the two
// drawings of one size differ.
std::pair<int, int> DifferingColumns(const QImage& a, const QImage& b) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < a.width(); ++x) {
    for (int y = 0; y < a.height(); ++y) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  const qreal ratio = a.devicePixelRatio();
  return {static_cast<int>(first / ratio), static_cast<int>(last / ratio)};
}

struct Control {
  const char* name;
  // Paints the control, with the caption, at the ratio.
  std::function<QImage(const QString& caption, qreal ratio)> paint;
};

TEST(HighDensity, CaptionsAreDrawnAtTheDensityOfTheScreenAndWhereTheyAreAt1x) {
  ctltest::Pictures pictures;
  pictures.Add("borderlessRepeat", QSize(4, 22), QColor(230, 230, 230));
  tabfixture::Install();

  const Control controls[] = {
      {"utility button bar",
       [](const QString& caption, qreal ratio) {
         UtilityButtonBar bar;
         bar.resize(160, 22);
         bar.setCaption(caption);
         return ctltest::Render(
             bar.size(), [&](QPainter& g) { bar.Render(g, bar.size()); }, kBackground, ratio);
       }},
      {"tab strip",
       [](const QString& caption, qreal ratio) {
         CustomTabPanelTabs strip;
         strip.resize(300, 40);
         strip.appendTab(caption);
         const int length = strip.tabAt(0)->width();
         QImage look = ctltest::Render(
             strip.size(), [&](QPainter& g) { strip.PaintStrip(g, strip.size(), true); },
             kBackground, ratio);
         EXPECT_EQ(strip.tabAt(0)->width(), length) << "the tab keeps its length";
         return look;
       }},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    const QString caption = QStringLiteral("Wavelets");  // short: the tab keeps its least length
    const QImage plain = control.paint(QString(), 2);
    const QImage sharp = control.paint(caption, 2);
    ASSERT_EQ(sharp.devicePixelRatio(), 2);
    EXPECT_GT(SplitBlocks(sharp) - SplitBlocks(plain), 20) << "caption edges at 2x";

    const auto at1x = DifferingColumns(control.paint(caption, 1), control.paint(QString(), 1));
    const auto at2x = DifferingColumns(sharp, plain);
    ASSERT_GE(at1x.first, 0);
    EXPECT_NEAR(at2x.first, at1x.first, 1);
    EXPECT_NEAR(at2x.second, at1x.second, 1);
  }
}

}  // namespace
