/*
 * Tests CustomTabPanelTabs, the strip of CustomTabs, through its public calls and its Event_ mouse
 * entry points. The tests cover the selection rules, removal with the CancelRemoveTab hook and the
 * TabChanged and TabRemoved signals, and out-of-range indexes. They also cover the tints painted
 * for front, back, pressed and disabled tabs, the overflow of tabs into a more-tabs menu, clicks
 * on bodies and close boxes, and an attached QStackedWidget. TestStrip overrides RunMenu, so a
 * menu answers at once with a chosen item instead of blocking. Tests call Paint before reading
 * hiddenIndex, the more-tabs button or close-box positions.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>

#include "controls/CustomTabPanelTabs.h"
#include "tab_pictures_fixture.h"

namespace {

using namespace tabfixture;

// A strip whose more-tabs menu is answered by the test.
class TestStrip : public CustomTabPanelTabs {
 public:
  QStringList lastMenu;
  QList<bool> lastChecks;
  // Zero-based position among the menu's actions. An index past the end also dismisses, because
  // value() returns nullptr there.
  int choose = -1;  // position in the menu, -1 dismisses

 protected:
  // Records each action's caption and check state, so tests can inspect the menu after it closes.
  QAction* RunMenu(QMenu& menu, const QPoint&) override {
    lastMenu.clear();
    lastChecks.clear();
    for (QAction* a : menu.actions()) {
      lastMenu << a->text();
      lastChecks << a->isChecked();
    }
    return choose >= 0 ? menu.actions().value(choose) : nullptr;
  }
};

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Install();
    strip = std::make_unique<TestStrip>();
    strip->resize(400, 40);
  }

  // Paints the strip into an image, as a paint event would.
  QImage Paint(bool active = true) {
    QImage img(strip->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter g(&img);
    strip->PaintStrip(g, strip->size(), active);
    return img;
  }

  // A pixel inside tab i's body, clear of its ends, caption and close box.
  QPoint Body(int i) {
    auto tab = strip->tabAt(i);
    // Adding kOutlineWidth + 1 clears the tab's slanted left end, and y + 1 stays just under the
    // top edge.
    return QPoint(tab->x() + kOutlineWidth + 1, tab->y() + 1);
  }

  void Click(QPoint p) {
    // Drag and release follow only when the strip accepts the press, as in a real event sequence.
    if (strip->Event_MouseDown(p.x(), p.y())) {
      strip->Event_MouseDrag(p.x(), p.y());
      strip->Event_MouseUp(p.x(), p.y());
    }
  }

  std::unique_ptr<TestStrip> strip;
};

QColor Tinted(QRgb base, QRgb tint) {
  // The tint's weight is 255 - 0x88 = 119 and the base keeps 136. For example, base 0 and tint
  // 0x88: 136 * 119 / 255 = 63.
  const int a = 255 - 0x88;
  auto mix = [a](int b, int t) { return (t * a + b * (255 - a)) / 255; };
  return QColor(mix(qRed(base), qRed(tint)), mix(qGreen(base), qGreen(tint)),
                mix(qBlue(base), qBlue(tint)));
}

// Allows 2 per channel for rounding in the painter's blending.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
         std::abs(a.blue() - b.blue()) <= 2;
}

TEST_F(StripTest, SelectionRules) {
  QSignalSpy changed(strip.get(), &CustomTabPanelTabs::TabChanged);
  EXPECT_EQ(strip->value(), -1);
  EXPECT_EQ(strip->tabCount(), 0);
  strip->setValue(3);  // empty strip: nothing
  EXPECT_EQ(changed.count(), 0);

  strip->appendTab("One");
  EXPECT_EQ(strip->value(), 0);
  strip->appendTab("Two");
  strip->appendTab("Three");
  EXPECT_EQ(strip->value(), 0);  // appending never changes the selection
  EXPECT_EQ(changed.count(), 0);

  strip->setValue(0);  // already selected: nothing
  EXPECT_EQ(changed.count(), 0);
  strip->setValue(strip->tabCount());  // one past the end wraps to 0, raised anyway
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.takeFirst().at(0).toInt(), 0);
  strip->setValue(-1);  // below 0 selects the last
  EXPECT_EQ(strip->value(), 2);
  ASSERT_EQ(changed.count(), 1);
  changed.clear();

  // The one-index overload disables a single tab.
  strip->setEnabled(1, false);
  strip->setValue(1);  // a disabled tab is never selected
  EXPECT_EQ(strip->value(), 2);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(StripTest, RemovalOrderAndSelectionFallback) {
  for (const char* c : {"A", "B", "C"}) strip->appendTab(c, true);
  // Selecting 1 and then 2 gives the strip a previous selection to fall back to when 2 is removed.
  strip->setValue(1);
  strip->setValue(2);
  QStringList events;
  strip->CancelRemoveTab = [&](int i) {
    events << QString("cancel %1").arg(i);
    return false;
  };
  QObject::connect(strip.get(), &CustomTabPanelTabs::TabChanged,
                   [&](int i) { events << QString("changed %1").arg(i); });
  QObject::connect(strip.get(), &CustomTabPanelTabs::TabRemoved,
                   [&](int i) { events << QString("removed %1").arg(i); });

  strip->removeTab(2);
  // The hook is asked before the removal. No TabChanged follows, even though the selection moves
  // to 1.
  EXPECT_EQ(events, QStringList({"cancel 2", "removed 2"}));
  EXPECT_EQ(strip->value(), 1);  // the tab selected before it

  events.clear();
  // An out-of-range index still reaches the hook, but nothing is removed and nothing is emitted.
  strip->removeTab(7);  // asked, then ignored
  EXPECT_EQ(events, QStringList({"cancel 7"}));

  // A true result from the hook cancels the removal.
  strip->CancelRemoveTab = [](int) { return true; };
  strip->removeTab(0);
  EXPECT_EQ(strip->tabCount(), 2);

  // With no hook the removal goes ahead without asking.
  strip->CancelRemoveTab = nullptr;
  strip->removeTab(0);
  ASSERT_EQ(strip->tabCount(), 1);
  EXPECT_EQ(strip->caption(0), "B");
  // The remaining tab is renumbered from 0.
  EXPECT_EQ(strip->tabAt(0)->index(), 0);
  EXPECT_EQ(strip->tabAt(0)->x(), 0);  // slid into the first place
}

TEST_F(StripTest, OutOfRangeIndexesAreIgnored) {
  strip->appendTab("One");
  // Reads at bad indexes return empty defaults. The writes at index 4 change nothing.
  EXPECT_EQ(strip->caption(5), "");
  EXPECT_FALSE(strip->closeBox(-1));
  EXPECT_FALSE(strip->enabled(9));
  EXPECT_TRUE(strip->icon(9).isNull());
  EXPECT_FALSE(strip->tabTag(4).isValid());
  strip->setTabTag(4, 12);
  strip->setCaption(4, "x");
  strip->setTabTag(0, 42);
  EXPECT_EQ(strip->tabTag(0).toInt(), 42);
  EXPECT_EQ(strip->caption(0), "One");
}

TEST_F(StripTest, TintsOfFrontBackAndDisabledTabs) {
  for (const char* c : {"A", "B", "C"}) strip->appendTab(c);
  strip->setValue(1);
  QImage img = Paint();
  const QColor background = QColor::fromRgb(kBackground);
  // The front tab's body shows the plain background. Tabs behind it are tinted with 0x888888.
  EXPECT_TRUE(Near(img.pixelColor(Body(1)), background)) << img.pixelColor(Body(1)).name().toStdString();
  EXPECT_TRUE(Near(img.pixelColor(Body(0)), Tinted(kBackground, 0x888888)));
  EXPECT_TRUE(Near(img.pixelColor(Body(2)), Tinted(kBackground, 0x888888)));

  // A pressed tab behind the front one shows the black tint while the
  // pointer is inside it.
  const QPoint p = Body(2);
  // The press is followed by a drag at the same point, so the tab knows the pointer is inside it.
  ASSERT_TRUE(strip->Event_MouseDown(p.x(), p.y()));
  strip->Event_MouseDrag(p.x(), p.y());
  img = Paint();
  EXPECT_TRUE(Near(img.pixelColor(Body(2)), Tinted(kBackground, 0x000000)));
  // Dragging to y 500 leaves the tab, and its tint returns to grey.
  strip->Event_MouseDrag(p.x(), 500);
  img = Paint();
  EXPECT_TRUE(Near(img.pixelColor(Body(2)), Tinted(kBackground, 0x888888)));
  // Releasing outside the tab keeps the selection on tab 1.
  strip->Event_MouseUp(p.x(), 500);
  EXPECT_EQ(strip->value(), 1);

  // Disabled: the front tab gets white only, one behind gets grey then white.
  strip->setEnabled(1, false);
  // The one-argument setEnabled disables single tabs here. The bool-only overload used at 708
  // disables the whole strip.
  strip->setEnabled(0, false);
  img = Paint();
  EXPECT_TRUE(Near(img.pixelColor(Body(1)), Tinted(kBackground, 0xFFFFFF)));
  EXPECT_TRUE(Near(img.pixelColor(Body(0)), Tinted(Tinted(kBackground, 0x888888).rgb(), 0xFFFFFF)));

  // The front tab's separator runs along the strip's bottom edge.
  EXPECT_TRUE(Near(img.pixelColor(strip->tabAt(1)->x() + 3, 39), background));
  EXPECT_TRUE(Near(img.pixelColor(strip->tabAt(0)->x() + 3, 39), QColor(0x77, 0x77, 0x77)));

  // An inactive strip is veiled.
  img = Paint(false);
  // An inactive strip is painted with a white veil over the 0x777777 line, seen here at the
  // bottom-right corner.
  EXPECT_TRUE(Near(img.pixelColor(399, 39), Tinted(0x777777, 0xFFFFFF)));
}

TEST_F(StripTest, TabsThatDoNotFitAreHiddenAndListed) {
  for (int i = 0; i < 8; ++i) strip->appendTab(QString("Tab %1").arg(i));
  // At 200 wide not every tab fits, and the next Paint lays out which tabs are hidden.
  strip->resize(200, 40);
  Paint();
  const int first = strip->hiddenIndex();
  ASSERT_GT(first, 0);
  ASSERT_LT(first, 8);
  EXPECT_TRUE(strip->moreTabsButton()->visible);
  // The more-tabs button starts 17 pixels in from the right edge.
  EXPECT_EQ(strip->moreTabsButton()->x, 200 - 17);
  for (int i = 0; i < 8; ++i) {
    auto tab = strip->tabAt(i);
    // A tab is visible exactly when its right end is within 200.
    EXPECT_EQ(tab->visible, tab->x() + tab->width() <= 200) << i;
  }
  // A hidden tab's body takes no press.
  EXPECT_FALSE(strip->tabAt(7)->mouseDown(strip->tabAt(7)->x() + 20, strip->tabAt(7)->y() + 5));

  QSignalSpy changed(strip.get(), &CustomTabPanelTabs::TabChanged);
  strip->choose = 1;
  const auto* more = strip->moreTabsButton();
  ASSERT_TRUE(strip->Event_MouseDown(more->x + 2, more->y + 2));
  strip->Event_MouseUp(more->x + 2, more->y + 2);
  // The menu lists only the hidden tabs, from hiddenIndex onward. Choosing position 1 therefore
  // selects tab first + 1.
  ASSERT_EQ(strip->lastMenu.size(), 8 - first);
  EXPECT_EQ(strip->lastMenu.first(), QString("Tab %1").arg(first));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(strip->value(), first + 1);

  // Dismissing the menu changes nothing; the chosen tab shows checked.
  strip->choose = -1;
  Paint();
  strip->Event_MouseDown(more->x + 2, more->y + 2);
  strip->Event_MouseUp(more->x + 2, more->y + 2);
  // The second entry is now checked because that tab is selected.
  EXPECT_TRUE(strip->lastChecks.at(1));
  EXPECT_EQ(changed.count(), 1);

  // Wide again: everything shows.
  strip->resize(2000, 40);
  Paint();
  EXPECT_FALSE(strip->moreTabsButton()->visible);
}

TEST_F(StripTest, ClicksSelectAndCloseBoxesRemove) {
  strip->appendTab("Library");
  strip->appendTab("Paper", true);
  Paint();
  QSignalSpy removed(strip.get(), &CustomTabPanelTabs::TabRemoved);

  // A press on a body that ends outside selects nothing.
  const QPoint body = Body(1);
  // A press on a body released at y 300, outside the tab, does not select it.
  ASSERT_TRUE(strip->Event_MouseDown(body.x(), body.y()));
  strip->Event_MouseUp(body.x(), 300);
  EXPECT_EQ(strip->value(), 0);
  Click(body);
  EXPECT_EQ(strip->value(), 1);

  const auto tab = strip->tabAt(1);
  const QPoint close(tab->x() + tab->closeBoxButton()->x + 3, tab->y() + tab->closeBoxButton()->y + 3);
  // The hover comes before the click, so the close box takes the press.
  strip->Event_MouseMove(close.x(), close.y());
  Click(close);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(strip->tabCount(), 1);
  // Removing the selected tab 1 emits TabRemoved once and falls back to tab 0.
  EXPECT_EQ(strip->value(), 0);

  // The bool-only overload disables the whole strip, so even a body press is refused.
  strip->setEnabled(false);
  EXPECT_FALSE(strip->Event_MouseDown(Body(0).x(), Body(0).y()));
}

TEST_F(StripTest, TabStaysAliveWhileTheStripLetsGoDuringAClick) {
  strip->appendTab("Library");
  strip->appendTab("Paper", true);
  Paint();
  // The hook empties the strip while the close-box click is still being handled. The click must
  // finish and leave an empty strip with no selection.
  strip->CancelRemoveTab = [this](int) {
    strip->clear();  // the owner empties the strip in the middle of the click
    return false;
  };
  const auto tab = strip->tabAt(1);
  const QPoint close(tab->x() + tab->closeBoxButton()->x + 3, tab->y() + tab->closeBoxButton()->y + 3);
  strip->Event_MouseMove(close.x(), close.y());
  Click(close);
  EXPECT_EQ(strip->tabCount(), 0);
  EXPECT_EQ(strip->value(), -1);
}

TEST_F(StripTest, AttachedPanelFollowsTheTabs) {
  QStackedWidget panel;
  strip->attachPanel(&panel);
  // A null panel is ignored, so the first panel stays attached.
  strip->attachPanel(nullptr);  // ignored
  QSignalSpy added(strip.get(), &CustomTabPanelTabs::PanelPageAdded);
  strip->appendTab("A");
  strip->appendTab("B");
  EXPECT_EQ(panel.count(), 2);
  ASSERT_EQ(added.count(), 2);
  EXPECT_EQ(added.at(1).at(1).toInt(), 0);
  strip->setValue(1);
  // Selecting a tab switches the panel to the page at the same index.
  EXPECT_EQ(panel.currentIndex(), 1);
  strip->removeTab(1);
  EXPECT_EQ(panel.count(), 1);
  // Removing tab 1 also removes its page, and the panel shows page 0.
  EXPECT_EQ(panel.currentIndex(), 0);
  strip->clear();
  // clear leaves the panel's remaining page in place.
  EXPECT_EQ(panel.count(), 1);
}

}  // namespace
