// Painting: the looks of buttons and spacers, the overflow menu and its
// chevron, embedded controls, and the two public drawing helpers. Pixels are
// read from the picture the bar shows. With the fixture's bar (mode 0, 48
// pixels high) a button "Open" is 53 wide and its 24-pixel icon stands at
// x + 14, y 6.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

#include <cmath>

#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

const QColor kIcon(40, 90, 200);

QColor Grey(int level) { return QColor(level, level, level); }

// The icon colour with a tint blended over it at the opacity of a mask grey.
QColor Blend(QColor base, QColor tint, int maskGrey) {
  const double a = (255 - maskGrey) / 255.0;
  auto mix = [a](int b, int t) { return static_cast<int>(std::lround((1 - a) * b + a * t)); };
  return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                mix(base.blue(), tint.blue()));
}

::testing::AssertionResult Near(QColor actual, QColor expected, int tolerance = 2) {
  if (std::abs(actual.red() - expected.red()) <= tolerance &&
      std::abs(actual.green() - expected.green()) <= tolerance &&
      std::abs(actual.blue() - expected.blue()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                       << expected.name().toStdString();
}

// The darkest grey level in a rectangle of a picture.
int Darkest(const QImage& image, const QRect& area) {
  int darkest = 255;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

TEST(ToolbarPaint, ButtonLooks) {
  Host host(400);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "normal", "Open");
  AddButton(bar, "selected", "Open");
  AddButton(bar, "disabled", "Open", false);
  AddButton(bar, "both", "Open", false);
  bar.Update();
  bar.SelectButton("selected", true);
  bar.SelectButton("both", true);
  bar.Event_Paint();
  const QImage& screen = bar.Screen();

  EXPECT_EQ(screen.pixelColor(20, 15), kIcon);
  EXPECT_EQ(screen.pixelColor(3, 4), Grey(247));

  // Selected: the whole button darkened by 20/255, edge lines down to the
  // row above the last, the icon drawn plainly over it.
  const int s = 53;
  EXPECT_TRUE(Near(screen.pixelColor(s + 3, 4), Blend(Grey(247), Grey(0), 235), 1));
  for (const int row : {0, 20, 46}) {
    EXPECT_EQ(screen.pixelColor(s, row), Grey(185)) << row;
    EXPECT_EQ(screen.pixelColor(s + 52, row), Grey(185)) << row;
  }
  EXPECT_TRUE(Near(screen.pixelColor(s, 47), Blend(Grey(160), Grey(0), 235), 1))
      << "no edge line on the last row";
  EXPECT_EQ(screen.pixelColor(s + 20, 15), kIcon);

  // Disabled, also when selected: the icon washed out, no selection band.
  const QColor washed = Blend(kIcon, Grey(240), 100);
  EXPECT_TRUE(Near(screen.pixelColor(2 * s + 20, 15), washed));
  EXPECT_TRUE(Near(screen.pixelColor(3 * s + 20, 15), washed));
  EXPECT_EQ(screen.pixelColor(3 * s, 20), Grey(247));
}

// A disabled button's caption is grey like its icon, in every mode that
// shows captions; an enabled one is black.
TEST(ToolbarPaint, DisabledCaptionsAreGrey) {
  for (const int mode : {0, 1, 4}) {
    SCOPED_TRACE(mode);
    Host host(400, mode);
    AddButton(*host.bar, "normal", "Open");
    AddButton(*host.bar, "disabled", "Open", false);
    host.bar->Update();
    host.bar->Event_Paint();
    const QImage& screen = host.bar->Screen();
    // The darkest grey of a button: its caption's strokes (the icon is blue).
    const auto caption = [&](const PTBButton& button) {
      int darkest = 255;
      for (int x = button.x; x < button.x + button.Width; ++x) {
        for (int y = button.y; y < button.y + button.Height; ++y) {
          const QColor c = screen.pixelColor(x, y);
          if (c.red() == c.green() && c.green() == c.blue()) darkest = std::min(darkest, c.red());
        }
      }
      return darkest;
    };
    const auto& buttons = host.bar->ButtonsUsed();
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_LT(caption(*buttons[0]), 40) << "the enabled caption is black";
    EXPECT_GE(caption(*buttons[1]), 100) << "the disabled caption is grey";
  }
}

TEST(ToolbarPaint, LostFocusPaintsEveryButtonDisabled) {
  Host host(400);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "open", "Open");
  bar.CreateSpacer(true);
  bar.Update();
  bar.SelectButton("open", true);
  bar.LostFocus(true);
  bar.Event_Paint();
  EXPECT_TRUE(Near(bar.Screen().pixelColor(20, 15), Blend(kIcon, Grey(240), 100)));
  EXPECT_EQ(bar.Screen().pixelColor(0, 20), Grey(247)) << "no selection band";
  EXPECT_EQ(bar.Screen().pixelColor(61, 3), Grey(128)) << "spacers are still dotted";
  bar.LostFocus(false);
  bar.Event_Paint();
  EXPECT_EQ(bar.Screen().pixelColor(20, 15), kIcon);
}

TEST(ToolbarPaint, SpacersAreDottedAcrossTheBar) {
  Host host(400);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "open", "Open");
  bar.CreateSpacer(true);
  bar.Update();
  bar.Event_Paint();
  const QImage& screen = bar.Screen();
  // The spacer lies at 53..68; its dots in column 61, rows 3, 6 ... 42.
  for (int row = 0; row < 47; ++row) {
    const bool dot = row >= 3 && row <= 44 && row % 3 == 0;
    EXPECT_EQ(screen.pixelColor(61, row) == Grey(128), dot) << row;
  }
  EXPECT_NE(screen.pixelColor(60, 3), Grey(128));
}

// The face is placed for each display mode: where the icon's top-left pixel
// lands, or no icon at all with labels only.
TEST(ToolbarPaint, IconPlacePerDisplayMode) {
  const struct {
    int mode;
    QPoint corner;
  } rows[] = {
      {0, {14, 6}}, {1, {8, 4}}, {2, {8, 6}}, {3, {8, 4}}, {4, {-1, -1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    Host host(400, row.mode);
    AddButton(*host.bar, "open", "Open", true, nullptr, QString(), 32, QColor(250, 0, 0));
    host.bar->Update();
    host.bar->Event_Paint();
    const QImage& screen = host.bar->Screen();
    QPoint found(-1, -1);
    for (int y = 0; y < screen.height() && found.x() < 0; ++y) {
      for (int x = 0; x < screen.width() && found.x() < 0; ++x) {
        if (screen.pixelColor(x, y) == QColor(250, 0, 0)) found = QPoint(x, y);
      }
    }
    EXPECT_EQ(found, row.corner);
  }
}

TEST(ToolbarPaint, DropDownMarkIsBlackOrGreyWhenDisabled) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    Host host(400);
    QMenu menu;
    menu.addAction("Letter");
    AddButton(*host.bar, "print", "Open", enabled, &menu);
    host.bar->Update();
    host.bar->Event_Paint();
    // A 55-wide button: the mark's top edge spans 47..55 on row 22, its tip
    // is at 51, 26.
    const QImage& screen = host.bar->Screen();
    const QColor mark = enabled ? Grey(0) : Grey(160);
    EXPECT_EQ(screen.pixelColor(51, 23), mark);
    EXPECT_EQ(screen.pixelColor(51, 26), mark);
    EXPECT_NE(screen.pixelColor(51, 28), mark);
  }
}

TEST(ToolbarPaint, ButtonsThatDoNotFitGoToTheOverflowMenu) {
  Host host(110);
  PaneToolBar& bar = *host.bar;
  QMenu dropDown;
  dropDown.addAction("Letter")->setData("letter");
  dropDown.addAction("A4")->setData("a4");
  dropDown.actions().back()->setEnabled(false);
  QLabel label(&host.window);
  label.resize(20, 20);
  AddButton(bar, "open", "Open");            // 0..53
  AddButton(bar, "find", "Find");            // 53..101
  AddButton(bar, "mail", "", false, nullptr, "Send it");
  bar.CreateSpacer(true);
  AddButton(bar, "print", "Print", false, &dropDown);
  bar.CreateControl("page", "Page", "Page number", true, &label, false);
  bar.Update();

  bar.Event_Paint();
  EXPECT_TRUE(bar.HasMore());
  EXPECT_EQ(bar.TotalVisibleButtons(), 1);
  EXPECT_TRUE(label.isHidden());
  // The next paint keeps room for the chevron, so "find" no longer fits.
  bar.Event_Paint();
  EXPECT_EQ(bar.TotalVisibleButtons(), 0);
  const auto& used = bar.ButtonsUsed();
  EXPECT_FALSE(used[0]->IsHidden);
  EXPECT_TRUE(used[1]->IsHidden);
  EXPECT_FALSE(used[3]->IsHidden) << "a hidden spacer is not marked";

  const QList<QAction*> entries = bar.MoreMenu()->actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0]->text(), "Find");
  EXPECT_EQ(entries[0]->data().toString(), "find");
  EXPECT_EQ(entries[1]->text(), "Send it") << "the help tag stands in for an empty caption";
  EXPECT_EQ(entries[1]->data().toString(), "mail");
  EXPECT_FALSE(entries[1]->isEnabled());
  EXPECT_TRUE(entries[0]->isEnabled());
  ASSERT_NE(entries[2]->menu(), nullptr);
  EXPECT_EQ(entries[2]->text(), "Print");
  const QList<QAction*> sub = entries[2]->menu()->actions();
  ASSERT_EQ(sub.size(), 2);
  EXPECT_EQ(sub[1]->text(), "A4");
  EXPECT_EQ(sub[1]->data().toString(), "a4");
  EXPECT_TRUE(sub[1]->isEnabled()) << "no enabled state is carried into the submenu";
  EXPECT_EQ(entries[3]->text(), "Page");
  EXPECT_EQ(entries[3]->data().toString(), "page");

  // The chevron stands in the last 20 pixels, in its grey.
  const QRect strip(90, 0, 20, 47);
  EXPECT_LE(Darkest(bar.Screen(), strip), 140);
  bar.LostFocus(true);
  bar.Event_Paint();
  const int lighter = Darkest(bar.Screen(), strip);
  EXPECT_GE(lighter, 175);
  EXPECT_LE(lighter, 185);
}

TEST(ToolbarPaint, NoChevronWhenEverythingFitsOrOnlySpacersOverflow) {
  Host host(70);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "open", "Open");
  bar.CreateSpacer(true);
  bar.CreateSpacer(true);
  bar.Update();
  bar.Event_Paint();
  EXPECT_FALSE(bar.HasMore());
  EXPECT_EQ(bar.TotalVisibleButtons(), 1);
  EXPECT_TRUE(bar.MoreMenu()->actions().isEmpty());
  EXPECT_GE(Darkest(bar.Screen(), QRect(72 - 20, 0, 18, 40)), 120) << "only dots, no chevron";
}

TEST(ToolbarPaint, APaintWithoutRoomIsSkipped) {
  Host host(0);
  AddButton(*host.bar, "open", "Open");
  host.bar->Update();
  host.bar->resize(0, host.bar->height());
  EXPECT_NO_THROW(host.bar->Event_Paint());
  EXPECT_TRUE(host.bar->Buffer().isNull());
  EXPECT_EQ(host.bar->LastButtonEnd(), 0);
}

TEST(ToolbarPaint, EmbeddedControlsArePlacedForTheMode) {
  const struct {
    const char* name;
    int mode;
    QPoint barAt;
    QRect expected;  // in the window
  } rows[] = {
      // Icons without labels: stretched to the slot less the gaps, centred down.
      {"mode 2", 2, {0, 0}, {48, 8, 50, 20}},
      {"mode 2, bar moved", 2, {10, 30}, {58, 38, 50, 20}},
      // Big icons with labels: the label's slot (48..113) is 66 wide, the
      // control centred across at the inner top.
      {"mode 0", 0, {0, 0}, {56, 8, 50, 20}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Host host(400, row.mode);
    QLabel label(&host.window);
    label.resize(50, 20);
    AddButton(*host.bar, "open", "");
    host.bar->CreateControl("page", "", "", true, &label, false);
    host.bar->move(row.barAt);
    host.bar->Update();
    host.bar->Event_Paint();
    EXPECT_EQ(label.geometry(), row.expected);
    EXPECT_FALSE(label.isHidden());
  }
}

TEST(ToolbarPaint, EmbeddedControlsLeaveTheWindowWithLabelsOnlyAndFollowTheItemsState) {
  Host host(400, 4);
  QLabel label(&host.window);
  label.resize(50, 20);
  host.bar->CreateControl("page", "Page", "", true, &label, false);
  host.bar->Update();
  host.bar->Event_Paint();
  EXPECT_EQ(label.pos(), QPoint(host.window.width(), -20));

  host.bar->EnableButton("page", false);
  host.bar->Event_Paint();
  EXPECT_FALSE(label.isEnabled());
  host.bar->EnableButton("page", true);
  host.bar->Event_Paint();
  EXPECT_TRUE(label.isEnabled());
}

TEST(ToolbarDrawing, GradientBlendsFromTheSecondColourToTheFirst) {
  Host host;
  QImage image(3, 6, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::red);
  {
    QPainter g(&image);
    host.bar->DrawGradient(g, 0, 0, 2, 4, QColor(0, 0, 0), QColor(255, 255, 255));
  }
  const int levels[] = {255, 191, 127, 63, 0};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(image.pixelColor(column, row), Grey(levels[row])) << row << "," << column;
    }
  }
  EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::red));

  // Nothing to blend across: nothing is drawn.
  image.fill(Qt::red);
  {
    QPainter g(&image);
    host.bar->DrawGradient(g, 0, 0, 2, 0, QColor(0, 0, 0), QColor(255, 255, 255));
    host.bar->DrawGradient(g, 0, 0, 2, -3, QColor(0, 0, 0), QColor(255, 255, 255));
  }
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
}

TEST(ToolbarDrawing, MultiLineTextStacksCentredLinesUpwards) {
  Host host;
  QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter g(&image);
    g.setFont(PTBGraphics::SystemFont(11));
    PTBGraphics::SetForeColor(g, Qt::black);
    // Two lines, "Find Open" and "Mail", 13 pixels apart.
    host.bar->DrawMultiLineText(g, "Find Open Mail", 0, 40, 60, 100);
  }
  auto inkBounds = [&](int top, int bottom) {
    QRect bounds;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
      }
    }
    return bounds;
  };
  const QRect last = inkBounds(31, 49);
  const QRect first = inkBounds(0, 30);
  // "Mail" (22.3 wide) centred in 100 starts near 38, its baseline at 40.
  EXPECT_NEAR(last.left(), 39, 2);
  EXPECT_EQ(last.bottom(), 39);
  // "Find Open" (55.3 wide) starts near 22, its baseline 13 higher.
  EXPECT_NEAR(first.left(), 23, 2);
  EXPECT_LE(first.bottom(), 30);
  EXPECT_GE(first.top(), 15);
}

}  // namespace
