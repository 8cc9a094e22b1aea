// The mouse: hover, press, release and click, drop-down and overflow menus,
// and the exact events the owner receives.
//
// The bar (mode 0, 48 high) holds: "open" 0..53, a spacer 53..69, "find"
// 69..117, "mail" (disabled) 117..165, "print" with a drop-down menu
// 165..216 and "page", a label, 216..282.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// The colour the icons of these buttons show in their resting look; the pressed and washed-out
// looks are measured against it.
const QColor kIcon(40, 90, 200);

// Records every event of a bar as text.
struct Recorder {
  // Each signal is stored as a line of text in the order it arrives, so tests can compare whole
  // sequences; an Action line joins the button name and caption with "|".
  explicit Recorder(PaneToolBar* bar) {
    QObject::connect(bar, &PaneToolBar::Action, [this](const QString& name, const QString& c) {
      events.push_back("Action " + name + "|" + c);
    });
    QObject::connect(bar, &PaneToolBar::HelpTagText,
                     [this](const QString& text) { events.push_back("Help " + text); });
    QObject::connect(bar, &PaneToolBar::MouseOver,
                     [this](const QString& name) { events.push_back("Over " + name); });
  }
  // The events since the last call.
  QStringList Take() {
    // Copying before clearing means each call returns only what arrived since the previous one; a
    // bare Take() just discards earlier events.
    QStringList taken = events;
    events.clear();
    return taken;
  }
  QStringList events;
};

// Answers pop-up menus: with the entry of a tag, or by dismissing them.
struct MenuAnswer {
  // An empty tag makes the pop-up hook return no entry, which the bar treats as a dismissed menu.
  QString tag;
  // shownAt and entries keep only the latest pop-up, while shown counts every pop-up since SetUp.
  QPoint shownAt;
  QStringList entries;
  int shown = 0;
};

class ToolbarMouse : public ::testing::Test {
 protected:
  // The buttons are laid out by Update and the first paint before any mouse event, because hit
  // tests use the positions the paint sets.
  void SetUp() override {
    host = std::make_unique<Host>(400);
    bar = host->bar;
    menu.addAction("Letter")->setData("letter");
    menu.addAction("A4")->setData("a4");
    // The label is parented to the host window, which owns and deletes it.
    label = new QLabel(&host->window);
    label->resize(50, 20);
    AddButton(*bar, "open", "Open", true, nullptr, "Open a file");
    bar->CreateSpacer(true);
    AddButton(*bar, "find", "Find", true, nullptr, "Find text");
    AddButton(*bar, "mail", "Mail", false, nullptr, "Send");
    AddButton(*bar, "print", "Print", true, &menu, "Print it");
    bar->CreateControl("page", "Page", "Page number", true, label, false);
    bar->Update();
    bar->Event_Paint();
    // The hook stands in for a real menu. It records what would be shown and returns the entry
    // whose data equals the tag, or nullptr when the tag is empty or nothing matches.
    bar->setMenuPopUp([this](QMenu& shown, const QPoint& at) -> QAction* {
      ++answer.shown;
      answer.shownAt = at;
      answer.entries.clear();
      QAction* chosen = nullptr;
      for (QAction* entry : shown.actions()) {
        answer.entries << entry->text();
        if (!answer.tag.isEmpty() && entry->data().toString() == answer.tag) chosen = entry;
      }
      return chosen;
    });
    // The recorder is connected last, so nothing emitted during setup is recorded.
    recorder = std::make_unique<Recorder>(bar);
  }

  // The release is sent only when the press was accepted, as with a real refused press.
  void Click(int x, int y = 20) {
    if (bar->Event_MouseDown(x, y)) bar->Event_MouseUp(x, y);
  }

  std::unique_ptr<Host> host;
  PaneToolBar* bar = nullptr;
  QMenu menu;
  QLabel* label = nullptr;
  MenuAnswer answer;
  std::unique_ptr<Recorder> recorder;
};

// A press alone emits nothing. A release still on the pressed button emits the Action and then the
// hover events again for the button under the pointer.
TEST_F(ToolbarMouse, AClickOnAButton) {
  bar->Event_MouseMove(20, 20);
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Open a file", "Over open"}));
  EXPECT_TRUE(bar->Event_MouseDown(20, 20));
  EXPECT_TRUE(recorder->Take().isEmpty());
  bar->Event_MouseDrag(25, 22);
  bar->Event_MouseUp(25, 22);
  EXPECT_EQ(recorder->Take(),
            (QStringList{"Action open|Open", "Help Open a file", "Over open"}));
}

// Ending a hover always emits three events: an empty help text, an empty MouseOver and another
// empty help text.
TEST_F(ToolbarMouse, HoverMovesBetweenButtonsAndEndsOnSpacersAndOutsideTheRow) {
  bar->Event_MouseMove(20, 20);
  bar->Event_MouseMove(30, 20);  // the same button
  bar->Event_MouseMove(53, 20);  // on an edge, between buttons: nothing changes
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Open a file", "Over open"}));
  bar->Event_MouseMove(60, 20);  // the spacer
  EXPECT_EQ(recorder->Take(), (QStringList{"Help ", "Over ", "Help "}));
  bar->Event_MouseMove(62, 20);
  // The hover already ended on the spacer, so leaving the bar emits nothing more.
  bar->Event_MouseExit();
  EXPECT_TRUE(recorder->Take().isEmpty()) << "a hover ends once";
  bar->Event_MouseMove(80, 20);
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Find text", "Over find"}));
  bar->Event_MouseMove(300, 20);  // beyond the last button
  EXPECT_EQ(recorder->Take(), (QStringList{"Help ", "Over ", "Help "}));
  bar->Event_MouseMove(80, 20);
  bar->Event_MouseExit();
  EXPECT_EQ(recorder->Take(),
            (QStringList{"Help Find text", "Over find", "Help ", "Over ", "Help "}));
}

TEST_F(ToolbarMouse, DisabledButtonsTakeTheHoverButNoPress) {
  bar->Event_MouseMove(130, 20);
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Send", "Over mail"}));
  // A disabled button shows its help but refuses the press, so no release is expected.
  EXPECT_FALSE(bar->Event_MouseDown(130, 20));
  EXPECT_TRUE(recorder->Take().isEmpty());
}

TEST_F(ToolbarMouse, PressesThatAreRefused) {
  const struct {
    const char* name;
    int x, y;
  } rows[] = {
      {"first pixel column of a button", 0, 20},
      {"a spacer", 60, 20},
      {"the disabled button", 130, 20},
      {"beyond the last button", 350, 20},
  };
  // The "open" button's span starts at 0, but a press on column 0 is still refused.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(bar->Event_MouseDown(row.x, row.y));
  }
  // An inactive window refuses presses on enabled buttons and suppresses hover events too.
  bar->LostFocus(true);
  EXPECT_FALSE(bar->Event_MouseDown(20, 20));
  bar->Event_MouseMove(20, 20);
  EXPECT_TRUE(recorder->Take().isEmpty()) << "no hover while the window is inactive";
}

TEST_F(ToolbarMouse, ReleasesThatAreNoClick) {
  // Released on another button: no click; the hover goes to that button.
  ASSERT_TRUE(bar->Event_MouseDown(20, 20));
  // Dragging onto another button and releasing there gives no Action, only the hover of the button
  // under the pointer.
  bar->Event_MouseDrag(80, 20);
  bar->Event_MouseUp(80, 20);
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Find text", "Over find"}));
  // Released on the bar's edge across it.
  for (const int y : {0, 48}) {
    // y 0 and y 48 count as off the bar, so a release at either cancels the click.
    ASSERT_TRUE(bar->Event_MouseDown(20, 20));
    bar->Event_MouseUp(20, y);
    EXPECT_TRUE(recorder->Take().isEmpty()) << y;
  }
  // Away and back onto the pressed button: one click.
  ASSERT_TRUE(bar->Event_MouseDown(20, 20));
  // A press ends in a click whenever the pointer is back on the pressed button at release,
  // whatever path it took.
  bar->Event_MouseDrag(80, 20);
  bar->Event_MouseDrag(20, 21);
  bar->Event_MouseUp(20, 21);
  EXPECT_EQ(recorder->Take().first(), "Action open|Open");
}

TEST_F(ToolbarMouse, ThePressedLookFollowsThePointer) {
  // (20, 15) lies inside the open button's icon.
  auto iconPixel = [&] { return bar->Screen().pixelColor(20, 15); };
  ASSERT_TRUE(bar->Event_MouseDown(20, 20));
  const QColor pressed = iconPixel();
  EXPECT_LT(pressed.blue(), 110) << "the icon is darkened";
  // Leaving the bar restores the resting look while the press stays armed; returning brings the
  // pressed look back.
  bar->Event_MouseDrag(20, -5);  // straight up out of the bar
  EXPECT_EQ(iconPixel(), kIcon);
  bar->Event_MouseDrag(20, 20);
  EXPECT_EQ(iconPixel(), pressed);
  // Onto a point on no button: the look stays until the release puts the
  // resting look back.
  bar->Event_MouseDrag(53, 20);
  EXPECT_EQ(iconPixel(), pressed);
  bar->Event_MouseUp(53, 20);
  EXPECT_EQ(iconPixel(), kIcon);
  EXPECT_TRUE(recorder->Take().isEmpty());
}

TEST_F(ToolbarMouse, ACommandPressShowsTheDragLookAndClicksNothing) {
  // With the command key, the press starts a drag of the button instead of arming a click, and the
  // icon is washed out.
  ASSERT_TRUE(bar->Event_MouseDown(20, 20, /*commandKey=*/true));
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_GT(bar->Screen().pixelColor(20, 15).red(), 120) << "the icon is washed out";
  bar->Event_MouseDrag(30, 20);
  bar->Event_MouseUp(30, 20);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_FALSE(recorder->Take().contains("Action open|Open"));
}

TEST_F(ToolbarMouse, ADropDownMenuOpensOnThePress) {
  answer.tag = "a4";
  // The menu runs inside the press, so the press returns false and no release follows.
  EXPECT_FALSE(bar->Event_MouseDown(180, 20)) << "the press ends with the menu";
  // The menu is placed 4 pixels below the button's bottom-left corner (165, 48), in global
  // coordinates.
  EXPECT_EQ(answer.shownAt, bar->mapToGlobal(QPoint(165, 48)) + QPoint(0, 4));
  EXPECT_EQ(answer.entries, (QStringList{"Letter", "A4"}));
  // The menu closing ends the hover (here the new bar's first).
  EXPECT_EQ(recorder->Take(), (QStringList{"Action a4|A4", "Help ", "Over ", "Help "}));
  EXPECT_EQ(bar->Screen().pixelColor(185, 15), kIcon) << "the pressed look is gone";

  answer.tag.clear();
  bar->Event_MouseMove(180, 20);
  // Discards the hover events of the new move, so only the press's own events are checked.
  recorder->Take();
  EXPECT_FALSE(bar->Event_MouseDown(180, 20));
  EXPECT_EQ(recorder->Take(), (QStringList{"Help ", "Over ", "Help "}))
      << "a dismissed menu raises no Action and ends the hover";
}

TEST_F(ToolbarMouse, EmbeddedControlsAreHoveredButClickedOnlyWithLabelsOnly) {
  // In mode 0 the embedded control reports MouseOver but no help text, and a click on it gives no
  // Action.
  bar->Event_MouseMove(250, 20);
  EXPECT_EQ(recorder->Take(), (QStringList{"Over page"}));
  Click(250);
  EXPECT_FALSE(recorder->Take().contains("Action page|Page"));

  // In mode 4 the control is drawn as a labelled button with help, and it takes clicks.
  bar->SetToolbarStyle(4);
  bar->Event_Paint();
  const PTBButton& page = *bar->ButtonsUsed().back();
  const int x = page.x + page.Width / 2;
  bar->Event_MouseMove(x, 10);
  EXPECT_EQ(recorder->Take(), (QStringList{"Help Page number", "Over page"}));
  Click(x, 10);
  EXPECT_EQ(recorder->Take().first(), "Action page|Page");
}

TEST_F(ToolbarMouse, TheOverflowMenuReportsTheHiddenButton) {
  // Narrowing the bar to 150 hides the trailing buttons behind the chevron, near x 140.
  bar->resize(150, bar->height());
  bar->Event_Paint();
  ASSERT_TRUE(bar->HasMore());
  answer.tag = "page";
  bar->Event_MouseMove(20, 20);
  recorder->Take();
  EXPECT_FALSE(bar->Event_MouseDown(140, 30));
  // The overflow menu opens at the press point, 4 pixels lower, not at the button's corner.
  EXPECT_EQ(answer.shownAt, bar->mapToGlobal(QPoint(140, 30)) + QPoint(0, 4));
  // Only the buttons that did not fit are listed, and a choice is reported as an Action of that
  // button.
  EXPECT_EQ(answer.entries, (QStringList{"Mail", "Print", "Page"}));
  EXPECT_EQ(recorder->Take(), (QStringList{"Action page|Page", "Help ", "Over ", "Help "}));

  answer.tag.clear();
  // A dismissed overflow menu still counts as shown but emits no events.
  EXPECT_FALSE(bar->Event_MouseDown(140, 30));
  EXPECT_EQ(answer.shown, 2);
  EXPECT_TRUE(recorder->Take().isEmpty());
}

TEST(ToolbarPreference, AClickOrAnOverflowChoiceSelectsExactlyOneButton) {
  // In a preference bar exactly one button is selected, the first one at the start.
  Host host(160, 0, false, /*preference=*/true);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "general", "General");
  AddButton(bar, "fonts", "Fonts");
  AddButton(bar, "colours", "Colours");
  bar.Update();
  PaintSettled(bar);
  ASSERT_TRUE(bar.ButtonSelected("general"));
  Recorder recorder(&bar);

  const int x = bar.ButtonsUsed()[1]->x + 10;
  ASSERT_TRUE(bar.Event_MouseDown(x, 20));
  bar.Event_MouseUp(x, 20);
  EXPECT_FALSE(bar.ButtonSelected("general"));
  EXPECT_TRUE(bar.ButtonSelected("fonts"));
  EXPECT_EQ(recorder.Take().first(), "Action fonts|Fonts");

  QString tag;
  // Returns the overflow entry whose data equals the tag; an empty tag dismisses the menu.
  bar.setMenuPopUp([&tag](QMenu& menu, const QPoint&) -> QAction* {
    for (QAction* entry : menu.actions()) {
      if (!tag.isEmpty() && entry->data().toString() == tag) return entry;
    }
    return nullptr;
  });
  bar.Event_Paint();
  ASSERT_TRUE(bar.HasMore());
  // Dismissing the menu leaves the selection as it was.
  bar.Event_MouseDown(150, 20);
  EXPECT_TRUE(bar.ButtonSelected("fonts"));
  tag = "colours";
  bar.Event_MouseDown(150, 20);
  EXPECT_TRUE(bar.ButtonSelected("colours"));
  EXPECT_FALSE(bar.ButtonSelected("fonts"));
}

// An owner may close its view, and the bar with it, from any handler.
TEST(ToolbarOwner, MayCloseTheBarFromAHandler) {
  const struct {
    const char* name;
    bool onAction, onHelp, onOver, fromMenu;
  } rows[] = {
      {"Action of a click", true, false, false, false},
      {"Action of a menu", true, false, false, true},
      {"HelpTagText", false, true, false, false},
      {"MouseOver", false, false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Host host(110);
    // The QPointer becomes null once the bar is deleted, so later steps can tell whether a handler
    // closed it.
    QPointer<PaneToolBar> bar = host.bar;
    AddButton(*bar, "open", "Open");
    AddButton(*bar, "find", "Find");
    AddButton(*bar, "mail", "Mail");
    bar->Update();
    bar->Event_Paint();
    bar->setMenuPopUp([](QMenu& menu, const QPoint&) { return menu.actions().value(0); });
    // Deletes the bar from inside its own signal, which the bar must survive without touching
    // freed state.
    auto close = [&bar] { delete bar.data(); };
    if (row.onAction) QObject::connect(bar, &PaneToolBar::Action, close);
    if (row.onHelp) QObject::connect(bar, &PaneToolBar::HelpTagText, close);
    if (row.onOver) QObject::connect(bar, &PaneToolBar::MouseOver, close);
    if (row.fromMenu) {
      bar->Event_MouseDown(105, 30);  // the chevron
    } else {
      bar->Event_MouseMove(20, 20);
      // The bar is checked again after the press, because the hover or the press may already have
      // deleted it.
      if (bar && bar->Event_MouseDown(20, 20) && bar) bar->Event_MouseUp(20, 20);
    }
    EXPECT_TRUE(bar.isNull());
  }
}

TEST(ToolbarWidget, MouseEventsReachTheBar) {
  Host host(400);
  PaneToolBar& bar = *host.bar;
  AddButton(bar, "open", "Open");
  bar.Update();
  bar.Event_Paint();
  Recorder recorder(&bar);
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    // A release reports no buttons held, while press events report the pressed button as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, bar.mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers the event at once, so the recorder holds its results on return.
    QApplication::sendEvent(&bar, &event);
  };
  send(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton);
  EXPECT_EQ(recorder.Take().first(), "Action open|Open");
  // A press the bar refuses is not followed to its release.
  send(QEvent::MouseButtonPress, {300, 20}, Qt::LeftButton);
  // This release falls on "open", yet no Action follows, because the bar ignored the press at 300.
  send(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton);
  EXPECT_FALSE(recorder.Take().contains("Action open|Open"));
}

}  // namespace
