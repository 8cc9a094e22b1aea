// The toolbar on a screen of twice the density: its off-screen pictures have
// twice the pixels each way, its captions are drawn at that density, and its
// layout keeps the sizes it has at 1x.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>

#include "foundation/PixelRatio.h"
#include "toolbar_fixture.h"

namespace {

// Before the application starts: every window of this program is on a screen
// of twice the density.
const bool kTwiceTheDensity = qputenv("QT_SCALE_FACTOR", "2");

// The aligned 2x2 blocks whose four pixels differ; a picture made at 1x and
// enlarged has none.
int SplitBlocks(const QImage& image) {
  int split = 0;
  for (int y = 0; y + 1 < image.height(); y += 2) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb first = image.pixel(x, y);
      if (image.pixel(x + 1, y) != first || image.pixel(x, y + 1) != first ||
          image.pixel(x + 1, y + 1) != first)
        ++split;
    }
  }
  return split;
}

// The picture the bar shows with one button of the caption, and the button's width.
std::pair<QImage, int> Bar(const QString& caption) {
  tbtest::Host host(400);
  tbtest::AddButton(*host.bar, "open", caption);
  host.bar->Update();
  tbtest::PaintSettled(*host.bar);
  EXPECT_EQ(PixelRatio::SizeOf(host.bar->Screen()), host.bar->size());
  return {host.bar->Screen(), host.bar->ButtonsUsed().front()->Width};
}

TEST(ToolbarHighDensity, CaptionsAreDrawnAtTheDensityOfTheScreen) {
  ASSERT_TRUE(kTwiceTheDensity);
  const QImage plain = Bar(QString()).first;
  const auto [captioned, width] = Bar("Open");
  EXPECT_EQ(captioned.devicePixelRatio(), 2);
  EXPECT_GT(SplitBlocks(captioned) - SplitBlocks(plain), 20) << "caption edges at 2x";
  EXPECT_EQ(width, 53) << "as wide as at 1x";
}

}  // namespace
