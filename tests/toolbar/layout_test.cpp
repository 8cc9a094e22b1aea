// Set-up, display modes, measures and the layout pass with its stretching
// control. Expected sizes come from the standard style (gap 8, captions under
// big icons, drop-down width 2, spacers 16), 24-pixel big and 16-pixel small
// icons, and caption widths in DejaVu Sans at 11 pixels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "foundation/Exceptions.h"
#include "toolbar/PTBStyleOSX.h"
#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// A style that puts captions beside big icons.
class BesideStyle : public PTBStyleOSX {
 public:
  // Makes the bar lay captions out to the right of big icons instead of under them.
  bool GetCaptionsUnder() override { return false; }
};

// Counts requests for the customise dialog.
class CountingBar : public PaneToolBar {
 public:
  using PaneToolBar::PaneToolBar;
  // Counts CustomizeToolbar calls.
  int customise = 0;

 protected:
  // Replaces the dialog with the counter, so style 5 can be checked without a window.
  void CustomizeToolbar() override { ++customise; }
};

// If the font renders differently, these checks fail first and point at the cause of the
// mismatches in the tables below.
TEST(ToolbarLayout, CaptionWidthsTheTablesRestOn) {
  EXPECT_NEAR(CaptionWidth("Open"), 29.36, 0.01);
  EXPECT_NEAR(CaptionWidth("Find"), 22.50, 0.01);
  EXPECT_NEAR(CaptionWidth("Page"), 26.59, 0.01);
  EXPECT_NEAR(CaptionWidth("Wide caption text"), 96.89, 0.01);
}

// Worked for "Open" (29.36 wide), fractions dropped. Mode 0: the wider of icon and caption plus
// 24, giving 53. Mode 1: 16 + 12 + 29.36 + 8, giving 65. Mode 2: 24 + 16, giving 40. Mode 3: 16 +
// 16, giving 32. Mode 4: 29.36 + 16, giving 45. A menu adds 2.
TEST(ToolbarLayout, SlotWidthsPerDisplayMode) {
  // Columns: modes 0 to 4.
  const struct {
    const char* name;
    int widths[5];
  } rows[] = {
      {"Open", {53, 65, 40, 32, 45}},                 // caption wider than the icon
      {"Find", {48, 58, 40, 32, 38}},                 // caption narrower than the icon
      {"empty caption", {48, 36, 40, 32, 16}},        //
      {"Open with a menu", {55, 67, 42, 34, 47}},     // drop-down width added
      {"label 100 / Page", {116, 146, 116, 116, 42}},  // caption under narrower than the control
      {"label 30 / Wide caption text", {116, 146, 46, 46, 112}},
      {"push button 80 / Page", {96, 96, 96, 96, 42}},
      {"spacer", {16, 16, 16, 16, 16}},
  };
  // A control takes its width plus 16 in the icon-only modes (100 gives 116) and adds 12, its
  // caption and 8 beside small icons. A push button adds no caption there. In mode 4 each item is
  // just its caption plus 16.
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(mode);
    // 1200 pixels leave room for all eight items, so none goes to the overflow.
    Host host(1200, mode);
    PaneToolBar& bar = *host.bar;
    QMenu menu;
    menu.addAction("Entry");
    QLabel wideLabel(&host.window);
    wideLabel.resize(100, 20);
    QLabel narrowLabel(&host.window);
    narrowLabel.resize(30, 20);
    QPushButton push("Go", &host.window);
    push.resize(80, 20);
    AddButton(bar, "open", "Open");
    AddButton(bar, "find", "Find");
    AddButton(bar, "empty", "");
    AddButton(bar, "menu", "Open", true, &menu);
    bar.CreateControl("label", "Page", "", true, &wideLabel, false);
    bar.CreateControl("narrow", "Wide caption text", "", true, &narrowLabel, false);
    bar.CreateControl("push", "Page", "", true, &push, false);
    bar.CreateSpacer(true);
    bar.Update();
    ASSERT_EQ(bar.ButtonsUsed().size(), std::size(rows));
    int x = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
      SCOPED_TRACE(rows[i].name);
      const PTBButton& button = *bar.ButtonsUsed()[i];
      EXPECT_EQ(button.Width, rows[i].widths[mode]);
      // Slots are packed from x 0 with no gaps, each as tall as the bar.
      EXPECT_EQ(button.x, x);
      EXPECT_EQ(button.y, 0);
      EXPECT_EQ(button.Height, bar.height());
      x += button.Width;
    }
  }
}

TEST(ToolbarLayout, CaptionsBesideBigIconsWhenTheStyleSaysSo) {
  QWidget window;
  auto* bar = new PaneToolBar(&window);
  bar->Setup("Side", 0, 0, 600, 0, false, std::make_shared<BesideStyle>(), 0, false, 24);
  QLabel label(&window);
  label.resize(100, 20);
  QPushButton push("Go", &window);
  push.resize(80, 20);
  AddButton(*bar, "open", "Open");
  bar->CreateControl("label", "Page", "", true, &label, false);
  bar->CreateControl("push", "Page", "", true, &push, false);
  bar->Update();
  EXPECT_EQ(bar->ButtonsUsed()[0]->Width, 73);   // 24 + 12 + 29.36 + 8
  EXPECT_EQ(bar->ButtonsUsed()[1]->Width, 146);  // 100 + 12 + 26.59 + 8
  EXPECT_EQ(bar->ButtonsUsed()[2]->Width, 96);   // a push button shows its own text
  EXPECT_EQ(bar->height(), 32);                  // icon + gap
}

// A horizontal bar's height comes from the mode alone; only a vertical bar keeps the height passed
// in.
TEST(ToolbarLayout, BarHeightPerDisplayMode) {
  // Line height of the caption font: 13.
  const int heights[5] = {48, 24, 37, 24, 21};
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(mode);
    Host host(400, mode, false, false, /*height=*/50);
    AddButton(*host.bar, "open", "Open");
    host.bar->Update();
    EXPECT_EQ(host.bar->height(), heights[mode]) << "a horizontal bar ignores the height given";
  }
  Host vertical(100, 0, true, false, 50);
  EXPECT_EQ(vertical.bar->height(), 50);
}

TEST(ToolbarLayout, SlotHeightsOfAVerticalBar) {
  // Bar 100 wide: captions wrap at 92. "Previous Next Page" takes two lines.
  const struct {
    const char* name;
    int heights[5];
  } rows[] = {
      {"Open", {53, 29, 45, 24, 29}},
      {"Previous Next Page", {66, 42, 45, 24, 42}},
      {"label 20 high / Page", {49, 49, 36, 36, 29}},
      {"push button 20 high", {36, 36, 36, 36, 29}},
      {"spacer", {16, 16, 16, 16, 16}},
  };
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(mode);
    // A vertical bar 100 wide: each slot is as wide as the bar, and the slots stack from y 0.
    Host host(100, mode, /*vertical=*/true, false, 400);
    PaneToolBar& bar = *host.bar;
    QLabel label(&host.window);
    label.resize(60, 20);
    QPushButton push("Go", &host.window);
    push.resize(60, 20);
    AddButton(bar, "open", "Open");
    AddButton(bar, "long", "Previous Next Page");
    bar.CreateControl("label", "Page", "", true, &label, false);
    bar.CreateControl("push", "Page", "", true, &push, false);
    bar.CreateSpacer(true);
    // An invisible button with a taller icon still sets the big-icon height.
    AddButton(bar, "tall", "Tall", true, nullptr, QString(), 48);
    bar.ButtonsAvail().back()->Visible = false;
    // The hidden item gets a 32×32 picture after creation. The heights of the big-icon modes rest
    // on it rather than on the 24-pixel icons that are shown.
    bar.ButtonsAvail().back()->Icon = std::make_shared<QImage>(Solid(32, 32));
    bar.Update();
    ASSERT_EQ(bar.ButtonsUsed().size(), std::size(rows));
    int y = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
      SCOPED_TRACE(rows[i].name);
      const PTBButton& button = *bar.ButtonsUsed()[i];
      EXPECT_EQ(button.Height, rows[i].heights[mode]);
      EXPECT_EQ(button.y, y);
      EXPECT_EQ(button.x, 0);
      EXPECT_EQ(button.Width, 100);
      y += button.Height;
    }
    EXPECT_EQ(bar.height(), 400) << "a vertical bar keeps its height";
  }
}

// Words are added to a line while the line with its blank still fits the width; a word that does
// not fit starts a new line.
TEST(ToolbarLayout, CaptionsBreakWordByWord) {
  const QFont font = PTBGraphics::SystemFont(11);
  const struct {
    const char* text;
    double width;
    QStringList lines;
  } rows[] = {
      {"Find Open Mail", 40, {"Find", "Open", "Mail"}},  // no two words fit together
      {"Find Open Mail", 60, {"Find Open", "Mail"}},
      {"Previous", 30, {"", "Previous"}},  // the first word is too wide with its blank
      {"Open", 200, {"Open"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(PTBGraphics::BreakCaption(font, row.text, row.width), row.lines);
  }
}

// In mode 2 each button is 24 + 16 = 40, the spacer 16 and the 50-pixel label 66. The invisible
// button and the invisible control get no slot, so IndexAvail jumps from 1 to 4.
TEST(ToolbarLayout, HiddenItemsLeaveNoGap) {
  Host host(800, 2);
  PaneToolBar& bar = *host.bar;
  QLabel hiddenLabel(&host.window);
  hiddenLabel.show();
  QLabel label(&host.window);
  label.resize(50, 20);
  AddButton(bar, "a", "A");
  bar.CreateSpacer(true);
  AddButton(bar, "b", "B");
  bar.ButtonsAvail().back()->Visible = false;
  bar.CreateControl("hidden", "", "", false, &hiddenLabel, false);
  // Shown again after creation, since CreateControl hides it; Update must hide it once more
  // because its item is invisible.
  hiddenLabel.show();
  bar.CreateControl("label", "", "", true, &label, false);
  AddButton(bar, "d", "D");
  bar.Update();

  const auto& used = bar.ButtonsUsed();
  ASSERT_EQ(used.size(), 4u);
  const struct {
    const char* name;
    int x, width, indexAvail;
  } expected[] = {{"a", 0, 40, 0}, {"Space", 40, 16, 1}, {"label", 56, 66, 4}, {"d", 122, 40, 5}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(used[i]->Name, expected[i].name);
    EXPECT_EQ(used[i]->x, expected[i].x);
    EXPECT_EQ(used[i]->Width, expected[i].width);
    // Index is the position among laid-out buttons, IndexAvail the position in ButtonsAvail.
    EXPECT_EQ(used[i]->Index, i);
    EXPECT_EQ(used[i]->IndexAvail, expected[i].indexAvail);
  }
  EXPECT_TRUE(used[1]->IsSpace);
  EXPECT_TRUE(hiddenLabel.isHidden()) << "an invisible item hides its control";
}

TEST(ToolbarModes, SetupMapsModesOutOfRangeToZero) {
  // Flags per mode: 0 caption with big icon, 1 caption with small icon, 2 big icon, 3 small icon,
  // 4 caption only. Modes outside 0 to 4 become 0 for both the stored and the default mode.
  const struct {
    int mode;
    int stored;
    bool caption, icon, small;
  } rows[] = {
      {0, 0, true, true, false},  {1, 1, true, true, true},   {2, 2, false, true, false},
      {3, 3, false, true, true},  {4, 4, false, false, false}, {5, 0, true, true, false},
      {-1, 0, true, true, false}, {7, 0, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    QWidget window;
    auto* bar = new CountingBar(&window);
    bar->Setup("Bar", 0, 0, 300, 0, false, std::make_shared<PTBStyleOSX>(), row.mode, false, 24);
    EXPECT_EQ(bar->ToolbarStyle(), row.stored);
    EXPECT_EQ(bar->DefaultStyle(), row.stored);
    EXPECT_EQ(bar->GetToolbarStyle(), row.stored);
    EXPECT_EQ(bar->UseCaption(), row.caption);
    EXPECT_EQ(bar->UseIcon(), row.icon);
    EXPECT_EQ(bar->SmallIcon(), row.small);
    // Setup never calls CustomizeToolbar, not even for mode 5.
    EXPECT_EQ(bar->customise, 0);
  }
}

TEST(ToolbarModes, SwitchingModes) {
  QWidget window;
  auto* bar = new CountingBar(&window);
  EXPECT_EQ(bar->GetToolbarStyle(), 4) << "a bar before set-up has every flag off";
  bar->Setup("Bar", 0, 0, 300, 0, false, std::make_shared<PTBStyleOSX>(), 1, false, 24);
  AddButton(*bar, "open", "Open");
  bar->Update();
  // Kept to tell whether a later call laid the bar out again, since a new layout makes new button
  // objects.
  const std::shared_ptr<PTBButton> laidOut = bar->ButtonsUsed()[0];

  bar->SetToolbarStyle(5);  // the customise dialog, nothing else
  EXPECT_EQ(bar->customise, 1);
  EXPECT_EQ(bar->ToolbarStyle(), 1);
  EXPECT_EQ(bar->ButtonsUsed()[0], laidOut);

  bar->SetToolbarStyle(6);  // nothing at all
  EXPECT_EQ(bar->customise, 1);
  EXPECT_EQ(bar->ButtonsUsed()[0], laidOut);

  bar->SetToolbarStyle(-2);  // stored, flags kept, laid out again
  EXPECT_EQ(bar->ToolbarStyle(), -2);
  // GetToolbarStyle reads the mode back from the flags, which -2 left as mode 1 had set them.
  EXPECT_EQ(bar->GetToolbarStyle(), 1);
  EXPECT_TRUE(bar->SmallIcon());
  EXPECT_NE(bar->ButtonsUsed()[0], laidOut);

  // Each valid mode reads back unchanged.
  for (int mode = 0; mode < 5; ++mode) {
    bar->SetToolbarStyle(mode);
    EXPECT_EQ(bar->GetToolbarStyle(), mode);
  }
}

// Update raises Resized with the bar's rectangle each time it works out the height; in mode 2 the
// bar is 37 high.
TEST(ToolbarModes, ResizedIsRaisedOnEveryHeightComputation) {
  Host host(300, 2);
  std::vector<QRect> resized;
  QObject::connect(host.bar, &PaneToolBar::Resized, [&](int left, int top, int width, int height) {
    resized.emplace_back(left, top, width, height);
  });
  AddButton(*host.bar, "open", "Open");
  host.bar->Update();
  host.bar->Update();
  ASSERT_EQ(resized.size(), 2u) << "also when the height does not change";
  EXPECT_EQ(resized[1], QRect(0, 0, 300, 37));
}

TEST(ToolbarModes, AStyleIsRequired) {
  QWidget window;
  auto* bar = new PaneToolBar(&window);
  EXPECT_THROW(bar->Setup("Bar", 0, 0, 300, 0, false, nullptr, 0, false, 24),
               ZNT_ArgumentException);
  // A bar whose Setup was refused has no style, and Update throws instead of laying out.
  EXPECT_THROW(bar->Update(), NilObjectException);
  Host host;
  const auto style = host.bar->ButtonStyle();
  EXPECT_THROW(host.bar->SetButtonStyle(nullptr), ZNT_ArgumentException);
  // The refused null leaves the earlier style in place.
  EXPECT_EQ(host.bar->ButtonStyle(), style);
}

// A bar like the full-screen reader's: big icons without labels and a page
// label that takes up the free width.
struct StretchBar {
  // Mode 2 by default: the two buttons take 40 pixels each, and the page label stretches.
  explicit StretchBar(int width, int mode = 2) : host(width, mode) {
    label = new QLabel(&host.window);
    label->resize(100, 20);
    AddButton(*host.bar, "previous", "Previous");
    AddButton(*host.bar, "next", "Next");
    host.bar->CreateControl("page", "Page", "", true, label, true);
    host.bar->Update();
  }
  // The label's width is what the layout gave it.
  int ControlWidth() const { return label->width(); }
  Host host;
  QLabel* label = nullptr;
};

TEST(ToolbarStretch, TheControlSettlesToTheFreeWidthAfterResizes) {
  StretchBar s(400);
  PaneToolBar& bar = *s.host.bar;
  ASSERT_EQ(bar.StretchBtn()->Name, "page");
  PaintSettled(bar);
  // Two 40-pixel buttons, then the label with 8 pixels on each side.
  EXPECT_EQ(s.ControlWidth(), 400 - 80 - 16);
  EXPECT_EQ(bar.LastButtonEnd(), 400);
  EXPECT_FALSE(bar.HasMore());

  // Each new width is checked after painting settles. The label gets the width less 96 (the two
  // buttons plus its 16 pixels of margin), so 300 gives 204.
  for (const int width : {300, 520, 250}) {
    SCOPED_TRACE(width);
    bar.resize(width, bar.height());
    PaintSettled(bar);
    EXPECT_EQ(s.ControlWidth(), width - 96);
    EXPECT_EQ(bar.LastButtonEnd(), width);
  }
}

// At 150 the label stays at its default 100, so the items end at 80 + 116 = 196, past the bar.
// Widening to 500 gives 404 again.
TEST(ToolbarStretch, TheControlNeverBecomesNarrowerThanItsDefault) {
  StretchBar s(400);
  PaneToolBar& bar = *s.host.bar;
  PaintSettled(bar);
  bar.resize(150, bar.height());
  PaintSettled(bar);
  EXPECT_EQ(s.ControlWidth(), 100);
  EXPECT_EQ(bar.LastButtonEnd(), 196);
  EXPECT_TRUE(bar.HasMore()) << "what does not fit goes to the overflow menu";

  bar.resize(500, bar.height());
  PaintSettled(bar);
  EXPECT_EQ(s.ControlWidth(), 404);
  EXPECT_EQ(bar.LastButtonEnd(), 500);
}

// Labels Only has no stretching control, so the label keeps its 100 pixels.
TEST(ToolbarStretch, NothingStretchesWithLabelsOnly) {
  StretchBar s(400, 4);
  PaintSettled(*s.host.bar);
  EXPECT_EQ(s.host.bar->StretchBtn(), nullptr);
  EXPECT_EQ(s.ControlWidth(), 100);
}

}  // namespace
