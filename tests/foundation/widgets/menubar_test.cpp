/*
 * Checks the shared ManagerMenuBar. Its menu tree is compared row by row with ExpectedTree, and
 * the accessors that find items through AppServices and the parsing of text shortcuts are tested.
 * Most tests cover how MenuHandlers and MenuUpdater dispatch commands and enable items. The
 * MenuDispatch fixture installs the bar on a shown main window whose focus sits in a line edit
 * inside one view, with a second view beside it. Handlers can be bound to the view, to the window
 * and to the application (nullptr), so their order from the focus outwards can be checked.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>

#include <vector>

#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/QuitMenuItem.h"
#include "foundation/widgets/WindowMenuItem.h"
#include "menus_fixture.h"

namespace {

// One expected menu item; a caption of "-" marks a separator, whose text must be empty.
struct ItemRow {
  const char* name;
  const char* caption;
  const char* keys;  // in Qt's form; Cmd is Ctrl
  // Whether the item reports AutoEnable; the update test shows that an item without it stays
  // disabled even when a handler is bound, unless the window's enabling callback turns it on.
  bool autoEnable;
};

struct MenuRow {
  const char* name;
  const char* caption;
  std::vector<ItemRow> items;
};

// Built once and kept for the whole process. Rows follow the order of the menu bar, and the update
// test reads index 3 as the Document menu, so reordering the menus changes that test too.
const std::vector<MenuRow>& ExpectedTree() {
  static const std::vector<MenuRow> tree = {
      {"FileMenu", "&File",
       {{"FileNew", "New Document", "Ctrl+N", true},
        {"UntitledSeparator2", "-", "", true},
        {"FileImportPdf", "Import PDF Files...", "Ctrl+O", true},
        {"FileImportDirectory", "Import Directory...", "", true},
        {"UntitledSeparator9", "-", "", true},
        {"FilePrint", "Print...", "Ctrl+P", false},
        {"UntitledSeparator", "-", "", true},
        {"FileQuit", "&Quit", "Ctrl+Q", true}}},
      {"EditMenu", "&Edit",
       {{"EditUndo", "&Undo", "Ctrl+Z", true},
        {"UntitledMenu1", "-", "", true},
        {"EditCut", "Cu&t", "Ctrl+X", true},
        {"EditCopy", "&Copy", "Ctrl+C", true},
        {"EditPaste", "&Paste", "Ctrl+V", true},
        {"EditClear", "&Delete", "", true},
        {"UntitledMenu0", "-", "", true},
        {"EditSelectAll", "Select &All", "Ctrl+A", true}}},
      {"ViewMenu", "View",
       {{"ViewToggleInspector", "Show Inspector", "", true},
        {"ViewTogglePreview", "Show Preview", "", false},
        {"UntitledSeparator8", "-", "", true},
        {"ViewReadFullScreen", "Read Full Screen", "Ctrl+Shift+F", false}}},
      {"DocumentMenu", "Document",
       {{"DocumentMarkasRead", "Mark as Read", "Ctrl+Shift+U", false},
        {"DocumentMarkasFlagged", "Mark as Flagged", "Ctrl+Shift+L", false},
        {"DocumentDelete", "Delete", "Ctrl+D", false},
        {"DocumentRestorefromTrash", "Restore from Trash", "", false},
        {"UntitledSeparator6", "-", "", true},
        {"DocumentAttachPDF", "Attach PDF...", "", false},
        {"DocumentShowPDFonDisk", "Show PDF on Disk...", "", false},
        {"UntitledSeparator5", "-", "", true},
        {"DocumentOpenPDFinTab", "Open PDF in Tab", "", false},
        {"DocumentOpenURLinBrowser", "Open URL in Browser...", "", false},
        {"DocumentEmail", "Email...", "Ctrl+Shift+E", false},
        {"UntitledSeparator3", "-", "", true},
        {"DocumentMatchDocument", "Match Document...", "Ctrl+Shift+M", false},
        {"UntitledSeparator4", "-", "", true},
        {"DocumentCreateaCollection", "Create a Collection", "", false},
        {"DocumentAddToCollection", "Add To Collection", "", false},
        {"DocumentShowInCollection", "Show In Collection", "", false},
        {"UntitledSeparator7", "-", "", true},
        {"DocumentEditDocument", "Edit Document...", "Ctrl+E", false}}},
      {"WindowMenu", "Window",
       {{"WindowMinimize", "Minimize", "Ctrl+M", true},
        {"WindowZoom", "Zoom", "", true},
        {"UntitledSeparator0", "-", "", true},
        {"WindowBringAllToFront", "Bring All To Front", "", true},
        {"UntitledSeparator1", "-", "", true}}},
      {"HelpMenu", "Help",
       {{"HelpAboutSheafwell", "About Sheafwell...", "", true},
        {"HelpGettingStarted", "Getting Started...", "", true}}},
  };
  return tree;
}

TEST(MenuBarTree, ItemsByNameWithCaptionsShortcutsAndEnabling) {
  ManagerMenuBar* bar = ManagerMenuBar::Instance();
  const auto& tree = ExpectedTree();
  const QList<QAction*> titles = bar->actions();
  // The bar's top-level actions are the menu titles, one for each row.
  ASSERT_EQ(titles.size(), static_cast<qsizetype>(tree.size()));
  for (size_t m = 0; m < tree.size(); ++m) {
    SCOPED_TRACE(tree[m].name);
    auto* title = qobject_cast<MenuItem*>(titles[m]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Name(), tree[m].name);
    EXPECT_EQ(title->text(), tree[m].caption);
    // The menu titles themselves must auto-enable and carry no shortcut.
    EXPECT_TRUE(title->AutoEnable());
    EXPECT_TRUE(title->shortcut().isEmpty());

    const auto& items = tree[m].items;
    // Window entries may follow the Window menu's own items.
    if (title->Name() == "WindowMenu") {
      // The Window menu can hold entries after its five fixed items, so only a lower bound is
      // checked, and the loop below covers the first five.
      ASSERT_GE(title->Count(), 5);
    } else {
      ASSERT_EQ(title->Count(), static_cast<int>(items.size()));
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const ItemRow& row = items[i];
      SCOPED_TRACE(row.name);
      // Items are checked by position, so the order within a menu matters, separators included.
      auto* item = qobject_cast<MenuItem*>(title->Item(static_cast<int>(i)));
      ASSERT_TRUE(item);
      EXPECT_EQ(item->Name(), row.name);
      EXPECT_EQ(item->isSeparator(), QString(row.caption) == "-");
      EXPECT_EQ(item->text(), item->isSeparator() ? QString() : QString(row.caption));
      EXPECT_EQ(item->shortcut(), QKeySequence(row.keys));
      EXPECT_EQ(item->AutoEnable(), row.autoEnable);
      // Each item must be reachable both by a search of the whole bar and by its own menu's Child
      // lookup.
      EXPECT_EQ(MenuItem::Find(bar, row.name), item);
      EXPECT_EQ(title->Child(row.name), item);
    }
  }
  // FileQuit must be built as the QuitMenuItem subclass, and the About item carries
  // QAction::AboutRole, which Qt uses on macOS to move it into the application menu.
  EXPECT_TRUE(qobject_cast<QuitMenuItem*>(MenuItem::Find(bar, "FileQuit")));
  EXPECT_EQ(MenuItem::Find(bar, "HelpAboutSheafwell")->menuRole(), QAction::AboutRole);
  for (const char* name : {"DocumentAddToCollection", "DocumentShowInCollection"}) {
    MenuItem* submenu = MenuItem::Find(bar, name);
    // The two collection items are submenus that start out empty.
    ASSERT_TRUE(submenu->menu()) << name;
    EXPECT_EQ(submenu->Count(), 0) << name;
  }
}

TEST(MenuBarTree, SharedBarIsBuiltOnceAndAccessorsFindItsItems) {
  ManagerMenuBar* bar = ManagerMenuBar::Instance();
  // A second call to Instance returns the same bar rather than building a new one.
  EXPECT_EQ(ManagerMenuBar::Instance(), bar);
  EXPECT_EQ(bar->actions().size(), 6);
  EXPECT_EQ(MenuItem::Find(bar, "FileMenu")->Count(), 8);

  // With no menu bar registered, FilePrint() yields null, so these accessors find their items
  // through the bar registered in AppServices.
  AppServices::SetMenuBar(nullptr);
  EXPECT_EQ(FilePrint(), nullptr);
  AppServices::SetMenuBar(bar);
  EXPECT_EQ(FilePrint(), MenuItem::Find(bar, "FilePrint"));
  EXPECT_EQ(WindowZoom(), MenuItem::Find(bar, "WindowZoom"));
  EXPECT_EQ(WindowMinimize(), MenuItem::Find(bar, "WindowMinimize"));
  // Index 4 is the Window menu's title, following ExpectedTree's order.
  EXPECT_EQ(WindowMenu(), bar->actions().at(4));
  EXPECT_EQ(WindowMenu()->Child("WindowZoom"), WindowZoom());
}

TEST(MenuItemShortcut, TextFormsBecomeKeys) {
  // Text forms use Cmd for Ctrl and Option for Alt, joined by + or -. "\r" stands for Return, and
  // in "Cmd+-" the trailing minus is the key itself. Empty text gives no shortcut.
  const struct {
    const char* text;
    QKeySequence keys;
  } cases[] = {
      {"Cmd+N", QKeySequence("Ctrl+N")},
      {"Cmd+Shift+F", QKeySequence("Ctrl+Shift+F")},
      {"Cmd-\r", QKeySequence(Qt::ControlModifier | Qt::Key_Return)},
      {"Shift-Cmd-\r", QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Return)},
      {"Option+X", QKeySequence(Qt::AltModifier | Qt::Key_X)},
      {"Cmd+-", QKeySequence(Qt::ControlModifier | Qt::Key_Minus)},
      {"", QKeySequence()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MenuItem item;
    item.setKeyboardShortcut(c.text);
    EXPECT_EQ(item.shortcut(), c.keys);
    // The text is kept exactly as given, not rebuilt from the parsed keys.
    EXPECT_EQ(item.KeyboardShortcut(), c.text);
  }
}

// A window with two views: the focused one holds a text field, the other sits beside it.
class MenuDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = menutest::InstallMenuBar(window);
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    view = new QWidget(central);
    edit = new QLineEdit(view);
    sideView = new QWidget(central);
    menutest::ShowActive(window);
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
  }

  // The application-wide FileNew handler captures this fixture and is tied to no widget, so it
  // must be unbound by hand.
  void TearDown() override { MenuHandlers::Unbind(nullptr, "FileNew"); }

  MenuItem* Item(const char* name) const { return MenuItem::Find(bar, name); }

  QMainWindow window;
  ManagerMenuBar* bar = nullptr;
  QWidget* view = nullptr;
  QLineEdit* edit = nullptr;
  QWidget* sideView = nullptr;
  QStringList calls;
};

TEST_F(MenuDispatch, HandlersRunFromTheFocusOutwardsUntilOneHandlesTheCommand) {
  // The view's handler returns false and passes the command outwards. The window's handler returns
  // true, so the application's handler does not run.
  MenuHandlers::Bind(view, "FileNew", [this] { calls << "view"; return false; });
  MenuHandlers::Bind(&window, "FileNew", [this] { calls << "window"; return true; });
  MenuHandlers::Bind(nullptr, "FileNew", [this] { calls << "application"; return true; });
  // The update enables FileNew first, because a disabled QAction ignores trigger().
  MenuUpdater::UpdateMenus();
  Item("FileNew")->trigger();
  EXPECT_EQ(calls, QStringList({"view", "window"}));

  calls.clear();
  MenuHandlers::Unbind(&window, "FileNew");
  // Dispatch returns true when some handler returned true. With the window unbound, the
  // application's handler comes next after the view's.
  EXPECT_TRUE(MenuHandlers::Dispatch("FileNew"));
  EXPECT_EQ(calls, QStringList({"view", "application"}));

  // A view beside the focus serves while it is shown.
  MenuHandlers::Bind(sideView, "FilePrint", [this] { calls << "side"; return true; });
  EXPECT_TRUE(MenuHandlers::IsBound("FilePrint"));
  sideView->hide();
  // Once the side view is hidden its binding counts as absent, so dispatch finds no handler and
  // returns false.
  EXPECT_FALSE(MenuHandlers::IsBound("FilePrint"));
  EXPECT_FALSE(MenuHandlers::Dispatch("FilePrint"));

  // A destroyed view's bindings go with it.
  sideView->show();
  // The view is shown again before it is deleted, so the last check shows that deletion, and not
  // hiding, removed the binding.
  delete sideView;
  EXPECT_FALSE(MenuHandlers::IsBound("FilePrint"));
}

TEST_F(MenuDispatch, UpdateEnablesBoundItemsAndLetsTheWindowEnableTheRest) {
  MenuHandlers::Bind(&window, "FileNew", [] { return true; });
  MenuHandlers::Bind(&window, "ViewTogglePreview", [] { return true; });
  bool previewAvailable = false;
  MenuHandlers::SetEnableMenuItems(&window, [&] {
    if (previewAvailable) Item("ViewTogglePreview")->setEnabled(true);
  });

  // FileImportPdf has no handler, so it stays off despite AutoEnable. FilePrint and
  // ViewReadFullScreen have neither a handler nor AutoEnable.
  MenuUpdater::UpdateMenus();
  EXPECT_TRUE(Item("FileNew")->isEnabled());
  EXPECT_FALSE(Item("FileImportPdf")->isEnabled());
  // Without AutoEnable a bound handler is not enough.
  EXPECT_FALSE(Item("ViewTogglePreview")->isEnabled());
  EXPECT_FALSE(Item("FilePrint")->isEnabled());
  EXPECT_FALSE(Item("ViewReadFullScreen")->isEnabled());
  // Every Document item that is not a separator (index 3) is off, since none is bound and none
  // auto-enables.
  for (const ItemRow& row : ExpectedTree()[3].items) {
    if (QString(row.caption) != "-") {
      EXPECT_FALSE(Item(row.name)->isEnabled()) << row.name;
    }
  }

  // Opening a menu runs the update.
  previewAvailable = true;
  // Emitting aboutToShow acts as opening the File menu. The update it runs calls the window's
  // enabling callback, which turns the preview item on.
  emit Item("FileMenu")->menu()->aboutToShow();
  EXPECT_TRUE(Item("ViewTogglePreview")->isEnabled());
  previewAvailable = false;
  // A later update turns the item off again, so each update resets the items before the callback
  // can enable them.
  MenuUpdater::UpdateMenus();
  EXPECT_FALSE(Item("ViewTogglePreview")->isEnabled());
}

TEST_F(MenuDispatch, ShortcutsSeeTheStateOfAFreshUpdate) {
  int chosen = 0;
  bool canRead = true;
  MenuHandlers::Bind(&window, "ViewReadFullScreen", [&] { ++chosen; return true; });
  MenuHandlers::SetEnableMenuItems(&window, [&] {
    if (canRead) Item("ViewReadFullScreen")->setEnabled(true);
  });
  // Ctrl+Shift+F is ViewReadFullScreen's shortcut in ExpectedTree.
  const QKeyCombination keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F);

  // Disabled since the last update, but the press updates first.
  Item("ViewReadFullScreen")->setEnabled(false);
  // The press runs an update first, so the callback enables the item and the handler runs despite
  // the stale disabled state.
  EXPECT_TRUE(menutest::PressShortcut(keys));
  EXPECT_EQ(chosen, 1);

  // Enabled since the last update, but no longer allowed.
  canRead = false;
  Item("ViewReadFullScreen")->setEnabled(true);
  // The fresh update leaves the item off, so the shortcut is not taken and the handler does not
  // run.
  EXPECT_FALSE(menutest::PressShortcut(keys));
  EXPECT_EQ(chosen, 1);
}

TEST_F(MenuDispatch, QuitClosesTheWindowsUnlessOneRefuses) {
  auto* quit = Item("FileQuit");
  MenuUpdater::UpdateMenus();
  EXPECT_TRUE(quit->isEnabled());

  class RefusingWindow : public QWidget {
    // Ignoring the close event is how a window refuses to close.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
  } refusing;
  refusing.show();
  // Action returns false while a window refuses, and that window stays open.
  EXPECT_FALSE(quit->Action());
  EXPECT_TRUE(refusing.isVisible());

  refusing.hide();
  // With the refusing window hidden, quitting closes the fixture's window and returns true.
  EXPECT_TRUE(quit->Action());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
