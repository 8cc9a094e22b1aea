// Available items: creation, icon strips and scaling, look-ups by name.
#include <gtest/gtest.h>

#include <QLabel>

#include "foundation/Exceptions.h"
#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// A strip of two halves: the icon in red on the left, the mask in grey steps
// on the right (column c of the right half has grey 10 * c), and a last odd
// column in green when the width is odd.
QImage Strip(int width, int height) {
  // For width 33, half is 16: columns 0 to 15 are red, columns 16 to 31 grey 0 to 150, and column
  // 32 green. With width 32 the green test never matches.
  QImage strip(width, height, QImage::Format_RGB32);
  const int half = width / 2;
  for (int x = 0; x < width; ++x) {
    QColor color(255, 0, 0);
    if (x >= half) color = QColor::fromRgb(10 * (x - half), 10 * (x - half), 10 * (x - half));
    if (x == 2 * half) color = QColor(0, 255, 0);
    for (int y = 0; y < height; ++y) strip.setPixelColor(x, y, color);
  }
  return strip;
}

// Both widths give halves of width / 2 = 16 pixels, so the odd column is dropped.
TEST(ToolbarIcons, StripsAreCutIntoIconAndMask) {
  for (const int width : {32, 33}) {
    SCOPED_TRACE(width);
    const QImage strip = Strip(width, 16);
    const QImage icon = PaneToolBar::ExtractIcon(strip);
    const QImage mask = PaneToolBar::ExtractMask(strip);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    ASSERT_EQ(mask.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixelColor(15, 3), QColor(255, 0, 0));
    // The mask's first column is strip column 16, grey 10 × 0, which is black.
    EXPECT_EQ(mask.pixelColor(0, 3), QColor(0, 0, 0));
    // The mask's last column is the strip's column 31; column 32 belongs to neither.
    EXPECT_EQ(mask.pixelColor(15, 3), QColor(150, 150, 150));
    EXPECT_FALSE(mask.hasAlphaChannel()) << "a grey mask must stay a grey mask";
  }
}

// The longer side is scaled to the size asked for and the shorter one in proportion, but not below
// 1. For example, 3×1 to 16 gives 16×5 (16/3 ≈ 5.33), and 40×1 to 16 would give 0.4, which stays
// 1. Pictures smaller than the size are enlarged.
TEST(ToolbarIcons, ResizeKeepsProportionsAndNeverReachesZero) {
  const struct {
    QSize from;
    int size;
    QSize to;
  } rows[] = {
      {{48, 24}, 24, {24, 12}}, {{24, 48}, 24, {12, 24}}, {{32, 32}, 24, {24, 24}},
      {{3, 1}, 16, {16, 5}},    {{24, 24}, 24, {24, 24}}, {{1, 40}, 24, {1, 24}},
      {{40, 1}, 16, {16, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(row.from.width()).arg(row.from.height()).toStdString());
    const QImage source = Solid(row.from.width(), row.from.height());
    const QImage scaled = PaneToolBar::IconResize(source, row.size);
    EXPECT_EQ(scaled.size(), row.to);
    // Scaling a solid picture keeps its colour.
    EXPECT_EQ(scaled.pixelColor(0, 0), source.pixelColor(0, 0));
  }
  // A null picture is refused.
  EXPECT_THROW(PaneToolBar::IconResize(QImage(), 24), ZNT_ArgumentException);
}

// A grey mask gives alpha 255 minus the grey value: grey 0 gives 255, grey 85 gives 170 and grey
// 255 gives 0.
TEST(ToolbarIcons, MasksGiveOpacityByGreyOrByAlpha) {
  const QImage icon = Solid(4, 1, QColor(200, 0, 0));
  QImage grey(4, 1, QImage::Format_RGB32);
  for (int x = 0; x < 4; ++x) grey.setPixelColor(x, 0, QColor::fromRgb(85 * x, 85 * x, 85 * x));
  const QImage byGrey = PTBGraphics::Masked(icon, grey);
  EXPECT_EQ(byGrey.pixelColor(0, 0).alpha(), 255);
  EXPECT_EQ(byGrey.pixelColor(1, 0).alpha(), 170);
  EXPECT_EQ(byGrey.pixelColor(3, 0).alpha(), 0);

  // A picture with alpha stands as its own mask.
  QImage withAlpha(2, 1, QImage::Format_ARGB32);
  withAlpha.setPixelColor(0, 0, QColor(10, 20, 30, 255));
  withAlpha.setPixelColor(1, 0, QColor(10, 20, 30, 0));
  // The same picture passed as icon and mask keeps its own colours and alpha.
  const QImage self = PTBGraphics::Masked(withAlpha, withAlpha);
  EXPECT_EQ(self.pixelColor(0, 0), QColor(10, 20, 30, 255));
  EXPECT_EQ(self.pixelColor(1, 0).alpha(), 0);
}

// Big pictures become the bar's icon size, 24 here, and small ones 16; the sizes checked below
// show which inputs were cut and which were scaled.
TEST(ToolbarItems, ButtonIconsAreCutAndScaledOnCreation) {
  Host host;
  PaneToolBar& bar = *host.bar;
  // One square picture for both pairs: big to the icon size, small to 16.
  const QImage square = Solid(32, 32);
  bar.CreateButton("a", "A", "", square, GreyMask(32, 32), square, GreyMask(32, 32), true, true);
  // A strip for the big pair whose icon half is as wide as the small icon.
  const QImage strip = Strip(48, 24);
  // The 48×24 strip is cut into a red 24×24 icon and a mask whose first column is black. The 24×24
  // small icon is scaled down to 16.
  bar.CreateButton("b", "B", "", strip, strip, Solid(24, 24), GreyMask(24, 24), true, true);
  // A small icon narrower than the big one is kept as it is.
  bar.CreateButton("c", "C", "", Solid(32, 32), GreyMask(32, 32), Solid(20, 20), QImage(), true,
                   true);

  const auto& items = bar.ButtonsAvail();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->Icon->size(), QSize(24, 24));
  EXPECT_EQ(items[0]->IconMask->size(), QSize(24, 24));
  EXPECT_EQ(items[0]->Icon16->size(), QSize(16, 16));
  EXPECT_EQ(items[0]->IconMask16->size(), QSize(16, 16));
  EXPECT_EQ(items[1]->Icon->size(), QSize(24, 24));
  EXPECT_EQ(items[1]->Icon->pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(items[1]->IconMask->pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(items[1]->Icon16->size(), QSize(16, 16));
  EXPECT_EQ(items[2]->Icon16->size(), QSize(20, 20));
  EXPECT_EQ(items[2]->IconMask16, nullptr);
}

// A preference bar selects its first visible button, so IsSelected staying false shows no
// half-made button was added.
TEST(ToolbarItems, MissingPicturesAreRefusedBeforeAnythingIsAppended) {
  Host host(400, 0, false, /*preference=*/true);
  PaneToolBar& bar = *host.bar;
  const QImage icon = Solid(32, 32);
  const QImage mask = GreyMask(32, 32);
  const struct {
    const char* name;
    QImage icon, mask, icon16, mask16;
  } rows[] = {
      {"no icon", QImage(), mask, icon, mask},
      {"no mask", icon, QImage(), icon, mask},
      {"no small icon", icon, mask, QImage(), mask},
      {"no small mask for a small icon to scale", icon, mask, icon, QImage()},
  };
  // Unlike the 20×20 case above, a 32×32 small icon needs scaling, so a missing small mask is
  // refused.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THROW(bar.CreateButton("a", "A", "", row.icon, row.mask, row.icon16, row.mask16, true,
                                  true),
                 ZNT_ArgumentException);
    EXPECT_TRUE(bar.ButtonsAvail().empty());
    EXPECT_FALSE(bar.IsSelected());
  }
  // A control item without a widget is refused too.
  EXPECT_THROW(bar.CreateControl("c", "C", "", true, nullptr, false), ZNT_ArgumentException);
  EXPECT_TRUE(bar.ButtonsAvail().empty());
}

TEST(ToolbarItems, ItemsAreNumberedAndKeepTheirDefaults) {
  Host host;
  PaneToolBar& bar = *host.bar;
  QLabel label(&host.window);
  label.resize(120, 20);
  label.show();
  AddButton(bar, "open", "Open");
  // An invisible spacer: both its current and its default visibility are false.
  bar.CreateSpacer(false);
  bar.CreateControl("page", "Page", "Page number", true, &label, true);

  const auto& items = bar.ButtonsAvail();
  ASSERT_EQ(items.size(), 3u);
  // Index and DefaultIndex both equal the creation position.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->Index, i);
    EXPECT_EQ(items[i]->DefaultIndex, i);
  }
  const PTBList& spacer = *items[1];
  EXPECT_TRUE(spacer.IsSpace);
  // A spacer has an empty name and the caption "----"; a look-up by the empty name reaches it.
  EXPECT_TRUE(spacer.Name.isEmpty());
  EXPECT_EQ(spacer.Caption, "----");
  EXPECT_TRUE(spacer.Enabled);
  EXPECT_FALSE(spacer.Visible);
  EXPECT_FALSE(spacer.DefaultVisible);
  EXPECT_EQ(spacer.Icon, spacer.IconMask16) << "one 1 x 1 picture in all four fields";
  EXPECT_EQ(spacer.Icon->size(), QSize(1, 1));

  const PTBList& control = *items[2];
  // DefaultWidth is the control's width at creation; resizing the label afterwards leaves it at
  // 120.
  EXPECT_EQ(control.DefaultWidth, 120);
  EXPECT_TRUE(control.Stretch);
  EXPECT_TRUE(label.isHidden()) << "the bar shows the control when it paints it";
  label.resize(90, 20);
  EXPECT_EQ(control.DefaultWidth, 120);
}

// A copy shares the picture objects through the same pointer but has its own strings, so a new
// caption shows only in the original.
TEST(ToolbarItems, CopiesShareTheirPicturesButNotTheirFields) {
  Host host;
  AddButton(*host.bar, "open", "Open");
  PTBList& item = *host.bar->ButtonsAvail()[0];
  const PTBList copy(item);
  item.Caption = "Changed";
  EXPECT_EQ(copy.Caption, "Open");
  EXPECT_EQ(copy.Icon.get(), item.Icon.get());
  item.Icon->fill(Qt::yellow);
  EXPECT_EQ(copy.Icon->pixelColor(0, 0), QColor(Qt::yellow));
}

// "one" does not ask to stretch; "two" asks first and gets it; "three" asks later and does not,
// although it uses the same label.
TEST(ToolbarItems, OnlyTheFirstControlAskingToStretchGetsIt) {
  Host host;
  QLabel first(&host.window);
  QLabel second(&host.window);
  host.bar->CreateControl("one", "", "", true, &first, false);
  host.bar->CreateControl("two", "", "", true, &second, true);
  host.bar->CreateControl("three", "", "", true, &second, true);
  EXPECT_FALSE(host.bar->ButtonsAvail()[0]->Stretch);
  EXPECT_TRUE(host.bar->ButtonsAvail()[1]->Stretch);
  EXPECT_FALSE(host.bar->ButtonsAvail()[2]->Stretch);
}

// The hidden button is passed over, so "first" is the one selected, and only on a preference bar.
TEST(ToolbarItems, OnlyTheFirstVisibleButtonOfAPreferenceBarStartsSelected) {
  for (const bool preference : {true, false}) {
    SCOPED_TRACE(preference);
    Host host(400, 0, false, preference);
    PaneToolBar& bar = *host.bar;
    const QImage icon = Solid(32, 32);
    const QImage mask = GreyMask(32, 32);
    bar.CreateButton("hidden", "", "", icon, mask, icon, mask, false, true);
    bar.CreateButton("first", "", "", icon, mask, icon, mask, true, true);
    bar.CreateButton("second", "", "", icon, mask, icon, mask, true, true);
    EXPECT_FALSE(bar.ButtonSelected("hidden"));
    EXPECT_EQ(bar.ButtonSelected("first"), preference);
    EXPECT_FALSE(bar.ButtonSelected("second"));
  }
}

// Both items are named "twin", and the look-ups reach only the first.
TEST(ToolbarItems, LookUpsActOnTheFirstItemOfAName) {
  Host host;
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "twin", "First");
  AddButton(bar, "twin", "Second");
  bar.CreateSpacer(true);
  AddButton(bar, "other", "Other");
  bar.Update();

  bar.EnableButton("twin", false);
  EXPECT_FALSE(bar.ButtonsAvail()[0]->Enabled);
  EXPECT_TRUE(bar.ButtonsAvail()[1]->Enabled);
  EXPECT_FALSE(bar.ButtonEnabled("twin"));
  EXPECT_FALSE(bar.ButtonsUsed()[0]->Enabled) << "enabling lays the bar out again";

  bar.SelectButton("twin", true);
  EXPECT_TRUE(bar.ButtonSelected("twin"));
  // The second twin's Selected stays false.
  EXPECT_FALSE(bar.ButtonsAvail()[1]->Selected);
  EXPECT_TRUE(bar.ButtonsUsed()[0]->Selected);

  // The empty name reaches the first spacer.
  bar.EnableButton("", false);
  EXPECT_FALSE(bar.ButtonsAvail()[2]->Enabled);

  // Unknown names answer False and change nothing, not even the layout.
  const std::shared_ptr<PTBButton> before = bar.ButtonsUsed()[0];
  bar.EnableButton("missing", false);
  bar.SelectButton("missing", true);
  EXPECT_EQ(bar.ButtonsUsed()[0], before);
  EXPECT_FALSE(bar.ButtonEnabled("missing"));
  EXPECT_FALSE(bar.ButtonSelected("missing"));
}

// EnableAll disables each available item, the spacer and control included. The laid-out spacer,
// however, is a separate button named "Space" with an empty caption, and it reports enabled.
TEST(ToolbarItems, EnableAllReachesEveryItemButLaidOutSpacersStayEnabled) {
  Host host;
  PaneToolBar& bar = *host.bar;
  QLabel label(&host.window);
  AddButton(bar, "open", "Open");
  bar.CreateSpacer(true);
  bar.CreateControl("page", "Page", "", true, &label, false);
  // The control is marked selected first, to show the laid-out control does not carry that flag
  // over.
  bar.ButtonsAvail()[2]->Selected = true;
  bar.EnableAll(false);
  for (const auto& item : bar.ButtonsAvail()) EXPECT_FALSE(item->Enabled);
  const auto& used = bar.ButtonsUsed();
  ASSERT_EQ(used.size(), 3u);
  EXPECT_FALSE(used[0]->Enabled);
  EXPECT_TRUE(used[1]->Enabled);
  EXPECT_EQ(used[1]->Name, "Space");
  EXPECT_TRUE(used[1]->Caption.isEmpty());
  EXPECT_FALSE(used[2]->Enabled);
  EXPECT_FALSE(used[2]->Selected) << "a laid-out control starts unselected";
}

}  // namespace
