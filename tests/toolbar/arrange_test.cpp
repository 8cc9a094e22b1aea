// Arranging the bar: moving available items, dragging buttons with Ctrl
// held, and the view menu of display modes.
//
// The drag bars are in mode 2 (big icons, no labels), where a button with no
// caption is 40 wide and a spacer 16: "a b c d" lies at 0, 40, 80, 120.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "toolbar/PTBWindow.h"
#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// A bar of the named items: "-" a spacer, "[h]" a hidden button "h".
void Fill(PaneToolBar& bar, const QString& items) {
  // Items are split on spaces. A bracketed one loses its brackets through mid, so "[h]", of size
  // 3, gives mid(1, 1), the name "h".
  for (const QString& item : items.split(' ', Qt::SkipEmptyParts)) {
    if (item == "-") {
      bar.CreateSpacer(true);
    } else if (item.startsWith('[')) {
      const QImage icon = Solid(32, 32);
      const QImage mask = GreyMask(32, 32);
      bar.CreateButton(item.mid(1, item.size() - 2), "", "", icon, mask, icon, mask, false, true);
    } else {
      AddButton(bar, item);
    }
  }
  // Layout and painting happen here, so a test can read positions and pixels right after Fill.
  bar.Update();
  PaintSettled(bar);
}

TEST(ToolbarReorder, MovesOneItemAndRenumbersAll) {
  const struct {
    int from, to;
    const char* order;
  } rows[] = {
      {2, 1, "a c b d"}, {1, 3, "a c d b"}, {3, 0, "d a b c"}, {1, 1, "a b c d"},
      // Out of range: the items stay as they were.
      {-1, 0, "a b c d"}, {0, 4, "a b c d"}, {4, 0, "a b c d"}, {0, -1, "a b c d"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(QStringLiteral("%1 to %2").arg(row.from).arg(row.to).toStdString());
    // A fresh bar for each row, so every move starts from "a b c d".
    Host host(400, 2);
    Fill(*host.bar, "a b c d");
    // Moves the item at from to index to: {2, 1} takes c out and puts it at 1, giving "a c b d".
    // Any index outside 0 to 3 changes nothing.
    host.bar->ReplaceArrayItem(row.from, row.to);
    EXPECT_EQ(Order(*host.bar), row.order);
    const auto& avail = host.bar->ButtonsAvail();
    // Index follows the new order while DefaultIndex keeps the letter's place in "abcd": after
    // that move c has Index 1 and DefaultIndex 2.
    for (int i = 0; i < static_cast<int>(avail.size()); ++i) {
      EXPECT_EQ(avail[i]->Index, i);
      EXPECT_EQ(avail[i]->DefaultIndex, QString("abcd").indexOf(avail[i]->Name));
    }
  }
}

class ToolbarDrag : public ::testing::Test {
 protected:
  // Build replaces any earlier host, so a test or a table row can call it again to get a new bar.
  void Build(const QString& items, int width = 400, bool vertical = false,
             bool preference = false) {
    host = std::make_unique<Host>(width, 2, vertical, preference, vertical ? 300 : 0);
    bar = host->bar;
    bar->setNoCustomize(false);
    Fill(*bar, items);
    // Every Action is recorded, so the tests can tell a drag from a click.
    QObject::connect(bar, &PaneToolBar::Action,
                     [this](const QString& name, const QString&) { actions << name; });
  }
  // Press, Move and Release keep the cross coordinate at 20 and take the other one from along.
  // Press passes true as its third argument, the Ctrl press that the drags need.
  bool Press(int along) {
    return vertical() ? bar->Event_MouseDown(20, along, true) : bar->Event_MouseDown(along, 20, true);
  }
  void Move(int along) {
    if (vertical()) {
      bar->Event_MouseDrag(20, along);
    } else {
      bar->Event_MouseDrag(along, 20);
    }
  }
  void Release(int along) {
    if (vertical()) {
      bar->Event_MouseUp(20, along);
    } else {
      bar->Event_MouseUp(along, 20);
    }
  }
  bool vertical() const { return bar->Vertical(); }
  // The laid-out buttons that carry the drag mark.
  QString Marked() const {
    // A spacer shows as "-", so the names join in Fill's notation.
    QStringList names;
    for (const auto& b : bar->ButtonsUsed()) {
      if (b->IsDragging) names << (b->IsSpace ? QStringLiteral("-") : b->Name);
    }
    return names.join(' ');
  }

  std::unique_ptr<Host> host;
  PaneToolBar* bar = nullptr;
  QStringList actions;
};

TEST_F(ToolbarDrag, AButtonPassesANeighbourOnceItsWholeExtentHasPassedIt) {
  Build("a b c d");
  // 60 lies inside b, which is laid out from 40 to 80, so during the drag b's left edge stays 20
  // behind the mouse.
  ASSERT_TRUE(Press(60));
  Move(75);
  EXPECT_EQ(bar->ButtonsUsed()[1]->x, 55) << "the button follows the mouse";
  EXPECT_EQ(Marked(), "b");
  bar->Event_MouseDrag(75, 30);  // across the bar only
  Move(99);                      // trailing edge at 119, short of c's at 120
  EXPECT_EQ(Order(*bar), "a b c d");
  // At 100 b sits at 80 and its trailing edge reaches 120, c's far edge, so c moves to 40 and b
  // takes index 2.
  Move(100);
  EXPECT_EQ(Order(*bar), "a c b d");
  EXPECT_EQ(bar->ButtonsUsed()[2]->x, 80) << "it jumps to the place it has taken";
  EXPECT_EQ(Marked(), "b") << "the drag follows it to its new index";
  Move(61);  // back left: its leading edge at 41, not yet at c's 40
  EXPECT_EQ(Order(*bar), "a c b d");
  Move(60);
  EXPECT_EQ(Order(*bar), "a b c d");

  // The release ends the drag at the order it has reached, which here is the original one.
  Release(60);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(Marked(), "");
  EXPECT_EQ(bar->ButtonsUsed()[1]->x, 40);
  EXPECT_TRUE(actions.isEmpty()) << "a drag is no click";
}

TEST_F(ToolbarDrag, TheScreenShowsTheDraggedButtonWhereTheMouseTookIt) {
  Build("a b c d");
  const QColor icon(40, 90, 200);
  ASSERT_EQ(bar->Screen().pixelColor(50, 15), icon);
  ASSERT_TRUE(Press(60));
  Move(70);
  Move(75);  // b's icon now spans 63 to 87
  EXPECT_NE(bar->Screen().pixelColor(50, 15), icon) << "its old place is cleared";
  // x 70 is inside b's moved icon. A red above 120, against the icon's 40, shows the lighter
  // drawing.
  EXPECT_GT(bar->Screen().pixelColor(70, 15).red(), 120) << "drawn washed out at its new place";
  // c's icon spans 88 to 112 by the same inset of 8, so x 100 is inside it.
  EXPECT_EQ(bar->Screen().pixelColor(100, 15), icon) << "c is untouched";
}

TEST_F(ToolbarDrag, MovesAlongEitherAxis) {
  const struct {
    const char* name;
    const char* items;
    int width;
    bool vertical;
    int press;
    std::vector<int> moves;
    const char* order;
  } rows[] = {
      {"right, then back left before any move", "a b c d", 400, false, 60, {75, 21, 20},
       "b a c d"},
      {"the first never moves left", "a b c", 400, false, 20, {5, -30}, "a b c"},
      {"the last never moves right", "a b c", 400, false, 100, {200, 390}, "a b c"},
      {"a hidden item stays after the passed one", "a [h] b c", 400, false, 60, {20},
       "b a [h] c"},
      {"a spacer moves like a button", "a - b", 400, false, 48, {88}, "a b -"},
      {"past the end of the bar, onto a button that did not fit", "a b c d", 100, false, 50,
       {90}, "a c b d"},
      // Vertical buttons are 37 high: a 0, b 37, c 74.
      {"down a column", "a b c", 400, true, 50, {86, 87}, "a c b"},
      {"up a column", "a b c", 400, true, 90, {54, 53}, "a c b"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // In "down a column" the press at 50 is 13 into b at 37. At 86 b's bottom is 110, one short of
    // c's 111; at 87 it reaches it and they swap.
    Build(row.items, row.width, row.vertical);
    ASSERT_TRUE(Press(row.press));
    for (const int along : row.moves) Move(along);
    Release(row.moves.back());
    EXPECT_EQ(Order(*bar), row.order);
    EXPECT_TRUE(actions.isEmpty());
  }
}

TEST_F(ToolbarDrag, NoCustomizeOrAPreferenceBarMovesNothing) {
  Build("a b c d");
  // Turned off after Build, so the press below meets a bar that forbids reordering.
  bar->setNoCustomize(true);
  ASSERT_TRUE(Press(60));
  EXPECT_TRUE(bar->IsDragging()) << "the press still shows the drag look";
  Move(100);
  Move(200);
  Release(200);
  EXPECT_EQ(Order(*bar), "a b c d");
  EXPECT_EQ(bar->ButtonsUsed()[1]->x, 40);

  // A second bar, this time a preference bar, replaces the first.
  Build("a b c d", 400, false, /*preference=*/true);
  ASSERT_TRUE(Press(60));
  EXPECT_FALSE(bar->IsDragging()) << "a Ctrl-press on a preference bar is a plain press";
  Move(61);
  Release(61);
  EXPECT_EQ(Order(*bar), "a b c d");
  // The press and release act as one click on b.
  EXPECT_EQ(actions, QStringList{"b"});
}

// The view menu, answered by a recorded pop-up.
class ToolbarViewMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bar starts in mode 3, which the menu shows as checked.
    host = std::make_unique<Host>(400, 3);
    bar = host->bar;
    bar->setNoCustomize(false);
    AddButton(*bar, "open", "Open");
    bar->Update();
    bar->Event_Paint();
    // The pop-up is recorded instead of shown. Each call counts, lists the entries as text|data
    // with " checked" added where set, and returns the entry whose data equals choose, or null, a
    // dismissal, when none matches.
    bar->setMenuPopUp([this](QMenu& menu, const QPoint&) -> QAction* {
      ++shown;
      entries.clear();
      QAction* chosen = nullptr;
      for (QAction* entry : menu.actions()) {
        if (entry->isSeparator()) {
          entries << "-";
          continue;
        }
        entries << entry->text() + "|" + entry->data().toString() +
                       (entry->isChecked() ? " checked" : "");
        if (!choose.isEmpty() && entry->data().toString() == choose) chosen = entry;
      }
      return chosen;
    });
    QObject::connect(bar, &PaneToolBar::Action,
                     [this](const QString& name, const QString&) { actions << name; });
  }
  // A contextual press at x 20 with false as the third argument. The result tells whether a button
  // was pressed.
  bool Contextual(int x = 20) { return bar->Event_MouseDown(x, 10, false, /*contextual=*/true); }

  std::unique_ptr<Host> host;
  PaneToolBar* bar = nullptr;
  QString choose;
  QStringList entries;
  QStringList actions;
  int shown = 0;
};

TEST_F(ToolbarViewMenu, ListsTheModesWithTheCurrentOneChecked) {
  EXPECT_FALSE(Contextual()) << "a contextual click presses no button";
  // Entries 0 to 4 carry the mode numbers, then come a separator and 5 for the dialog.
  EXPECT_EQ(entries, (QStringList{"Big Icons with Labels|0", "Small Icons with Labels|1",
                                  "Big Icons|2", "Small Icons|3 checked", "Labels Only|4", "-",
                                  "Customize...|5"}));
  EXPECT_EQ(bar->ToolbarStyle(), 3) << "dismissed, nothing happens";
  EXPECT_TRUE(actions.isEmpty());
}

TEST_F(ToolbarViewMenu, AChoiceSwitchesTheModeOrOpensTheDialog) {
  choose = "1";
  Contextual();
  EXPECT_EQ(bar->ToolbarStyle(), 1);
  EXPECT_EQ(bar->GetToolbarStyle(), 1);
  EXPECT_EQ(bar->findChild<PTBWindow*>(), nullptr);

  choose = "5";
  Contextual();
  EXPECT_NE(bar->findChild<PTBWindow*>(), nullptr);
  EXPECT_EQ(bar->ToolbarStyle(), 1) << "the customise entry is no mode";
  EXPECT_TRUE(actions.isEmpty()) << "the view menu raises no Action";
}

TEST_F(ToolbarViewMenu, OfferedOnlyWhereCustomisingIsAllowed) {
  // counting only counts, so any showing of the menu on the bars below raises shown.
  const PaneToolBar::MenuPopUp counting = [this](QMenu&, const QPoint&) -> QAction* {
    ++shown;
    return nullptr;
  };
  bar->setNoCustomize(true);
  EXPECT_FALSE(Contextual());
  EXPECT_EQ(shown, 0);

  // Customising is allowed here, so only its being a preference bar can keep the menu away.
  Host preference(400, 0, false, /*preference=*/true);
  preference.bar->setNoCustomize(false);
  preference.bar->setMenuPopUp(counting);
  EXPECT_FALSE(preference.bar->Event_MouseDown(20, 10, false, true));
  EXPECT_EQ(shown, 0);

  // Without any laid-out button the menu is still offered.
  Host empty(400);
  empty.bar->setNoCustomize(false);
  empty.bar->setMenuPopUp(counting);
  // shown is shared with the bars above, so this showing takes it from 0 to 1.
  empty.bar->Event_MouseDown(20, 10, false, true);
  EXPECT_EQ(shown, 1);
}

}  // namespace
