/*
 * Tests two kinds of menu code: delegate menu items (ZNT_MenuItem, MenuItem) and the window menu
 * that lists open WindowMenuWindow instances. A delegate item decides its enabled state in
 * EnableMenu from an enabling delegate, from its auto-enable flag and action, or leaves it as set,
 * and it runs its ActionHandler through Action() or trigger(). The window menu tests rely on the
 * fixture's menu bar and active host window. MenuUpdater::UpdateMenus is the point where entries
 * take new titles, entries of closed or destroyed windows go (after deferred deletes run), and
 * Minimize and Zoom are enabled for the front window.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/WindowExtensions.h"
#include "foundation/widgets/WindowMenuItem.h"
#include "foundation/widgets/WindowMenuWindow.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "menus_fixture.h"

namespace {

// Expected results: with an enabling delegate, it is called once and the state stays as
// enabledBefore; otherwise auto-enable makes the item enabled exactly when it has an action, and
// without auto-enable the state set beforehand stands.
TEST(DelegateMenuItem, EnablingFollowsItsDelegates) {
  const struct {
    const char* name;
    bool autoEnable;
    bool hasAction;
    bool hasEnableHandler;
    bool enabledBefore;
    bool enabledAfter;
  } cases[] = {
      {"auto, no action", true, false, false, true, false},
      {"auto, with action", true, true, false, false, true},
      {"not auto, no action, enabled", false, false, false, true, true},
      {"not auto, with action, disabled", false, true, false, false, false},
      // The enabling delegate decides alone (it leaves the item as it is here).
      {"enable delegate over auto", true, false, true, true, true},
      {"enable delegate over action", true, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZNT_MenuItem item;
    item.setAutoEnable(c.autoEnable);
    if (c.hasAction) item.ActionHandler = [](ZNT_MenuItem*) { return true; };
    int enableCalls = 0;
    if (c.hasEnableHandler) item.EnableMenuHandler = [&](ZNT_MenuItem*) { ++enableCalls; };
    item.setEnabled(c.enabledBefore);
    item.EnableMenu();
    EXPECT_EQ(item.isEnabled(), c.enabledAfter);
    EXPECT_EQ(enableCalls, c.hasEnableHandler ? 1 : 0);
  }
}

TEST(DelegateMenuItem, ChoosingCallsTheActionWithTheItem) {
  ZNT_MenuItem* seen = nullptr;
  // Caption, tag and action; the action returns whether the tag is 42, so Action() reports true
  // here and hands over the item itself.
  ZNT_MenuItem item("Empty Trash", 42, [&](ZNT_MenuItem* chosen) {
    seen = chosen;
    return chosen->Tag().toInt() == 42;
  });
  EXPECT_EQ(item.text(), "Empty Trash");
  EXPECT_EQ(item.Tag(), QVariant(42));
  EXPECT_TRUE(item.Action());
  EXPECT_EQ(seen, &item);

  seen = nullptr;
  // trigger() reaches the same action as Action().
  item.trigger();
  EXPECT_EQ(seen, &item);

  ZNT_MenuItem bare;
  // An item with no ActionHandler reports false.
  EXPECT_FALSE(bare.Action());
}

TEST(DelegateMenuItem, SubmenusAreEmptiedAndRefilled) {
  MenuItem parent;
  EXPECT_EQ(parent.Count(), 0);
  for (const char* caption : {"Reading", "Reviews"}) {
    auto* row = new ZNT_MenuItem(caption, QString(caption).toLower(), [](ZNT_MenuItem*) { return true; });
    row->setName(caption);
    parent.Append(row);
  }
  ASSERT_EQ(parent.Count(), 2);
  // Appending the first row gives the parent a submenu.
  ASSERT_TRUE(parent.menu());
  EXPECT_EQ(parent.Child("Reviews"), parent.Item(1));
  EXPECT_EQ(parent.Child("Missing"), nullptr);

  // QPointer turns null once the action is deleted; Remove defers that deletion, so the posted
  // DeferredDelete events are flushed before the check.
  QPointer<QAction> removed = parent.Item(0);
  parent.Remove(0);
  EXPECT_EQ(parent.Count(), 1);
  EXPECT_EQ(parent.Item(0)->text(), "Reviews");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(removed.isNull());
}

class WindowMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host gets the menu bar and is made active, so it is the front window and holds the first
    // window entry.
    bar = menutest::InstallMenuBar(host);
    host.setWindowTitle("Host");
    menutest::ShowActive(host);
  }

  // The captions of the window entries, in order.
  QStringList Entries() const {
    QStringList captions;
    // Qualified as ::WindowMenu() to call the global menu accessor rather than name this fixture
    // class.
    for (QAction* action : ::WindowMenu()->menu()->actions()) {
      if (auto* entry = qobject_cast<WindowMenuItem*>(action)) {
        // Window entries are never checkable, so each is checked while collecting.
        EXPECT_FALSE(entry->isCheckable());
        captions << entry->text();
      }
    }
    return captions;
  }

  WindowMenuItem* EntryOf(const QWidget* window) const {
    for (QAction* action : ::WindowMenu()->menu()->actions()) {
      auto* entry = qobject_cast<WindowMenuItem*>(action);
      if (entry && entry->Window() == window) return entry;
    }
    return nullptr;
  }

  // Entries of closed windows are deleted later; this runs those deletions now so the menu can be
  // inspected.
  static void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  WindowMenuWindow host;
  ManagerMenuBar* bar = nullptr;
};

TEST_F(WindowMenu, EntriesFollowTitlesAndDropClosedWindows) {
  EXPECT_EQ(Entries(), QStringList({"Host"}));
  // The host's entry is item 5 of the window menu.
  EXPECT_EQ(::WindowMenu()->Item(5), EntryOf(&host));

  WindowMenuWindow first;
  auto* second = new WindowMenuWindow;
  first.setWindowTitle("Paper");
  second->setWindowTitle("Paper");
  first.show();
  second->show();
  EXPECT_EQ(Entries(), QStringList({"Host", "Paper", "Paper"}));

  // Each entry brings back its own window.
  second->hide();
  EntryOf(second)->trigger();
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(first.isVisible());

  // A new title shows at the next update, not before.
  first.setWindowTitle("Notes & Drafts");
  EXPECT_EQ(Entries(), QStringList({"Host", "Paper", "Paper"}));
  MenuUpdater::UpdateMenus();
  // The ampersand is doubled in the entry's caption so that Qt shows it literally instead of as a
  // shortcut marker.
  EXPECT_EQ(Entries(), QStringList({"Host", "Notes && Drafts", "Paper"}));

  // A closed window keeps its entry until the next update; a hidden one keeps it.
  first.close();
  second->hide();
  EXPECT_EQ(Entries().size(), 3);
  MenuUpdater::UpdateMenus();
  DeleteLaterNow();
  EXPECT_EQ(Entries(), QStringList({"Host", "Paper"}));

  // So does a window that is destroyed.
  delete second;
  MenuUpdater::UpdateMenus();
  DeleteLaterNow();
  EXPECT_EQ(Entries(), QStringList({"Host"}));
}

// Re-showing a window after hiding it must not emit Open again, and the entry must already exist
// when Open fires.
TEST_F(WindowMenu, OpenIsEmittedOnceAfterTheEntryExists) {
  WindowMenuWindow window;
  window.setWindowTitle("Opened");
  int opened = 0;
  QObject::connect(&window, &WindowMenuWindow::Open, [&] {
    ++opened;
    EXPECT_TRUE(EntryOf(&window));
  });
  window.show();
  window.hide();
  window.show();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Entries(), QStringList({"Host", "Opened"}));
}

TEST_F(WindowMenu, MinimizeAndZoomFollowTheFrontWindow) {
  int subclassUpdates = 0;
  // The front window's EnableMenuItems signal fires during the update, after Minimize has already
  // been enabled.
  QObject::connect(&host, &WindowMenuWindow::EnableMenuItems, [&] {
    ++subclassUpdates;
    EXPECT_TRUE(WindowMinimize()->isEnabled());
  });
  MenuUpdater::UpdateMenus();
  EXPECT_EQ(subclassUpdates, 1);
  EXPECT_TRUE(WindowMinimize()->isEnabled());
  EXPECT_TRUE(WindowZoom()->isEnabled());

  // A fixed-size window cannot be zoomed, so Zoom is disabled while Minimize stays enabled.
  host.setFixedSize(400, 300);
  MenuUpdater::UpdateMenus();
  EXPECT_FALSE(WindowZoom()->isEnabled());
  EXPECT_TRUE(WindowMinimize()->isEnabled());

  // Without a window of this kind in front nothing serves them.
  QWidget plain;
  menutest::ShowActive(plain);
  MenuUpdater::UpdateMenus();
  EXPECT_FALSE(WindowMinimize()->isEnabled());
  EXPECT_FALSE(WindowZoom()->isEnabled());
}

TEST_F(WindowMenu, MinimizeAndZoomChangeTheWindowAndReportNotHandled) {
  EXPECT_FALSE(WindowExtensions::IsMinimized(&host));
  // Dispatch reports false (not handled) even though it maximises the host; calling the zoom
  // action again restores the window.
  EXPECT_FALSE(MenuHandlers::Dispatch("WindowZoom"));
  EXPECT_TRUE(host.isMaximized());
  EXPECT_FALSE(WindowExtensions::IsMinimized(&host));
  EXPECT_FALSE(host.WindowZoom_Action());
  EXPECT_FALSE(host.isMaximized());

  EXPECT_FALSE(MenuHandlers::Dispatch("WindowMinimize"));
  EXPECT_TRUE(WindowExtensions::IsMinimized(&host));

  // Choosing its entry brings a minimised window back.
  EntryOf(&host)->trigger();
  EXPECT_FALSE(WindowExtensions::IsMinimized(&host));
}

}  // namespace
