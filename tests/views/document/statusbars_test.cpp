// The status line and the inspectors' bottom bars: their painting, their
// label and button places, and the edit button's event.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "support/QtPrinters.h"
#include "views/ViewTestHost.h"
#include "views/document/ccBottomBar.h"
#include "views/document/ccDocumentStatusBar.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/document/ccStatusBar.h"

namespace {

// The colour of the one-pixel top line that every bar draws.
const QColor kLine(0xC5, 0xC5, 0xC5);

// Dark pixels (text) in the rectangle of the image.
int DarkPixels(const QImage& image, const QRect& area) {
  // Counts pixels darker than gray 100, both edges of the rectangle included.
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  return dark;
}

TEST(BarPaintTest, FillAndTopLineAtAnyPixelRatio) {
  const QColor fill(0xEC, 0xEC, 0xEC);
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    // At ratio 2 the image has 240x40 device pixels while painting uses 120x20 logical units; the
    // red fill shows any pixel left unpainted.
    QImage image(120 * ratio, 20 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);
    QPainter g(&image);
    ccBottomBar::Paint(g, QRect(0, 0, 120, 20), fill);
    g.end();
    // The line is one logical pixel, so it covers ratio device rows, and the fill starts at row
    // ratio.
    for (int row = 0; row < ratio; ++row) EXPECT_EQ(image.pixelColor(10 * ratio, row), kLine);
    EXPECT_EQ(image.pixelColor(10 * ratio, ratio), fill);
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), fill);
  }
}

TEST(BarPaintTest, EachBarShowsWindowFillUnderItsLine) {
  // Each kind of bar, painted through grab: the line on row 0, the window colour below it down to
  // the last row.
  const std::function<std::unique_ptr<ccBottomBar>()> makers[] = {
      [] { return std::make_unique<ccStatusBar>(); },
      [] { return std::make_unique<ccInspectorStatusBar>(); },
      [] { return std::make_unique<ccDocumentStatusBar>(); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<ccBottomBar> bar = make();
    SCOPED_TRACE(bar->metaObject()->className());
    bar->resize(300, 23);
    const QImage image = bar->grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 0), kLine);
    EXPECT_EQ(image.pixelColor(3, 1), bar->palette().color(QPalette::Window));
    EXPECT_EQ(image.pixelColor(3, 22), bar->palette().color(QPalette::Window));
  }
}

TEST(StatusBarTest, ShowsTheLineAsPlainText) {
  struct Case {
    const char* text;
    bool drawn;
  };
  // "<item count>" marks the text a new bar has without setText; the empty text draws nothing.
  const Case cases[] = {{"<item count>", true}, {"", false}, {"0 documents", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ccStatusBar bar;
    if (QLatin1String(c.text) != QLatin1String("<item count>")) bar.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(bar.Text(), QString::fromUtf8(c.text));
    bar.resize(400, 23);
    bar.PositionControls();
    const QImage image = bar.grab().toImage();
    // The rectangle leaves out row 0, so the top line does not count as text.
    EXPECT_EQ(DarkPixels(image, QRect(0, 1, 400, 22)) > 0, c.drawn);
  }
}

TEST(StatusBarTest, HostKeepsLineAtTheBottomRightOfTheSourceList) {
  // The status bar starts 150 pixels in, right of the source list, 23 pixels tall at the bottom;
  // its label fills all but the top line.
  viewtest::ViewTestHost host(900, 600, 150);
  for (const QSize size : {QSize(900, 600), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    host.window.resize(size);
    host.PositionControls();
    EXPECT_EQ(host.ctlStatusBar->geometry(), QRect(150, size.height() - 23, size.width() - 150, 23));
    EXPECT_EQ(host.ctlStatusBar->stItemCount()->geometry(), QRect(0, 1, size.width() - 150, 22));
  }
}

TEST(InspectorStatusBarTest, ButtonKeepsItsPlaceAndRaisesEditAction) {
  QWidget inspector;
  inspector.resize(256, 100);
  auto* bar = new ccInspectorStatusBar(&inspector);
  // The button is hidden by default and captioned "Edit".
  EXPECT_FALSE(bar->ShowActionButton());
  EXPECT_EQ(bar->ActionCaption(), QStringLiteral("Edit"));
  bar->setActionCaption(QStringLiteral("Save"));
  bar->setShowActionButton(true);
  EXPECT_EQ(bar->ActionCaption(), QStringLiteral("Save"));
  EXPECT_TRUE(bar->ShowActionButton());

  inspector.show();
  bar->resize(410, 32);
  // The 77x20 button keeps 6 pixels from the right edge and 5 from the top: at width 410 it sits
  // at x = 327.
  EXPECT_EQ(bar->pbEdit()->geometry(), QRect(410 - 6 - 77, 5, 77, 20));

  QSignalSpy edits(bar, &ccInspectorStatusBar::EditAction);
  QTest::mouseClick(bar->pbEdit(), Qt::LeftButton);
  EXPECT_EQ(edits.count(), 1);
}

}  // namespace
