/*
 * Builds the application's single menu bar from tables of rows, one per item, then attaches it to
 * MenuUpdater. Instance() holds the bar through a QPointer, so a bar that has been destroyed is
 * built afresh on the next call. The constructor appends File, Edit, View, Document, Window and
 * Help in that order through AddMenu. AddMenu creates a title MenuItem with its own QMenu, then
 * one MenuItem per row.
 */
#include "foundation/widgets/ManagerMenuBar.h"

#include <QMenu>

#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/QuitMenuItem.h"

ManagerMenuBar* ManagerMenuBar::Instance() {
  // A QPointer rather than a raw pointer: once the bar is deleted it reads as null, and the next
  // call builds a new bar instead of returning a dangling one.
  static QPointer<ManagerMenuBar> shared;
  if (!shared) shared = new ManagerMenuBar();
  return shared;
}

ManagerMenuBar::ManagerMenuBar() {
  FileMenu();
  EditMenu();
  ViewMenu();
  DocumentMenu();
  WindowMenu();
  HelpMenu();
  MenuUpdater::Instance().Attach(this);
}

void ManagerMenuBar::AddMenu(const char* name, const char* caption,
                             std::initializer_list<ItemRow> items) {
  // The title action and its drop-down menu are both owned by the bar, and the menu takes the
  // title's name as its object name.
  auto* title = new MenuItem(this);
  title->setName(QString::fromLatin1(name));
  title->setText(QString::fromLatin1(caption));
  auto* menu = new QMenu(this);
  menu->setObjectName(title->Name());
  title->setMenu(menu);
  addAction(title);

  for (const ItemRow& row : items) {
    // Quit rows get a QuitMenuItem; every other kind is a plain MenuItem owned by the menu it sits
    // in.
    MenuItem* item = row.kind == Kind::Quit ? new QuitMenuItem(menu) : new MenuItem(menu);
    item->setName(QString::fromLatin1(row.name));
    // With autoEnable false, MenuItem::EnableMenu() always disables the item, whatever handler is
    // bound.
    item->setAutoEnable(row.autoEnable);
    // A separator is drawn as a line alone: its caption "-" would be drawn beside it.
    if (row.kind != Kind::Separator) item->setText(QString::fromLatin1(row.caption));
    // Shortcuts use the text form that MenuItem::ShortcutFromText parses, where "Cmd" maps to the
    // Control modifier.
    if (row.shortcut) item->setKeyboardShortcut(QString::fromLatin1(row.shortcut));
    switch (row.kind) {
      case Kind::Separator:
        item->setSeparator(true);
        break;
      // A submenu row gets an empty QMenu, named after the item and owned by the parent menu, to
      // be filled later.
      case Kind::Submenu: {
        auto* submenu = new QMenu(menu);
        submenu->setObjectName(item->Name());
        item->setMenu(submenu);
        break;
      }
      // AboutRole lets Qt move the item into the application menu on macOS.
      case Kind::About:
        item->setMenuRole(QAction::AboutRole);
        break;
      default:
        break;
    }
    menu->addAction(item);
  }
}

// Separators carry unique names too, so every row is a MenuItem that can be found by name; their
// "-" captions are never shown.
void ManagerMenuBar::FileMenu() {
  AddMenu("FileMenu", "&File",
          {
              {"FileNew", "New Document", "Cmd+N", true, Kind::Item},
              {"UntitledSeparator2", "-", nullptr, true, Kind::Separator},
              {"FileImportPdf", "Import PDF Files...", "Cmd+O", true, Kind::Item},
              {"FileImportDirectory", "Import Directory...", nullptr, true, Kind::Item},
              {"UntitledSeparator9", "-", nullptr, true, Kind::Separator},
              {"FilePrint", "Print...", "Cmd+P", false, Kind::Item},
              {"UntitledSeparator", "-", nullptr, true, Kind::Separator},
              {"FileQuit", "&Quit", "Cmd+Q", true, Kind::Quit},
          });
}

void ManagerMenuBar::EditMenu() {
  AddMenu("EditMenu", "&Edit",
          {
              {"EditUndo", "&Undo", "Cmd+Z", true, Kind::Item},
              {"UntitledMenu1", "-", nullptr, true, Kind::Separator},
              {"EditCut", "Cu&t", "Cmd+X", true, Kind::Item},
              {"EditCopy", "&Copy", "Cmd+C", true, Kind::Item},
              {"EditPaste", "&Paste", "Cmd+V", true, Kind::Item},
              {"EditClear", "&Delete", nullptr, true, Kind::Item},
              {"UntitledMenu0", "-", nullptr, true, Kind::Separator},
              {"EditSelectAll", "Select &All", "Cmd+A", true, Kind::Item},
          });
}

// The preview and full-screen items have autoEnable off, so EnableMenu() keeps them disabled.
void ManagerMenuBar::ViewMenu() {
  AddMenu("ViewMenu", "View",
          {
              {"ViewToggleInspector", "Show Inspector", nullptr, true, Kind::Item},
              {"ViewTogglePreview", "Show Preview", nullptr, false, Kind::Item},
              {"UntitledSeparator8", "-", nullptr, true, Kind::Separator},
              {"ViewReadFullScreen", "Read Full Screen", "Cmd+Shift+F", false, Kind::Item},
          });
}

// Every row here except the separators has autoEnable off, so EnableMenu() disables them all; the
// two collection rows are submenus with nothing in them yet.
void ManagerMenuBar::DocumentMenu() {
  AddMenu("DocumentMenu", "Document",
          {
              {"DocumentMarkasRead", "Mark as Read", "Cmd+Shift+U", false, Kind::Item},
              {"DocumentMarkasFlagged", "Mark as Flagged", "Cmd+Shift+L", false, Kind::Item},
              {"DocumentDelete", "Delete", "Cmd+D", false, Kind::Item},
              {"DocumentRestorefromTrash", "Restore from Trash", nullptr, false, Kind::Item},
              {"UntitledSeparator6", "-", nullptr, true, Kind::Separator},
              {"DocumentAttachPDF", "Attach PDF...", nullptr, false, Kind::Item},
              {"DocumentShowPDFonDisk", "Show PDF on Disk...", nullptr, false, Kind::Item},
              {"UntitledSeparator5", "-", nullptr, true, Kind::Separator},
              {"DocumentOpenPDFinTab", "Open PDF in Tab", nullptr, false, Kind::Item},
              {"DocumentOpenURLinBrowser", "Open URL in Browser...", nullptr, false, Kind::Item},
              {"DocumentEmail", "Email...", "Cmd+Shift+E", false, Kind::Item},
              {"UntitledSeparator3", "-", nullptr, true, Kind::Separator},
              {"DocumentMatchDocument", "Match Document...", "Cmd+Shift+M", false, Kind::Item},
              {"UntitledSeparator4", "-", nullptr, true, Kind::Separator},
              {"DocumentCreateaCollection", "Create a Collection", nullptr, false, Kind::Item},
              {"DocumentAddToCollection", "Add To Collection", nullptr, false, Kind::Submenu},
              {"DocumentShowInCollection", "Show In Collection", nullptr, false, Kind::Submenu},
              {"UntitledSeparator7", "-", nullptr, true, Kind::Separator},
              {"DocumentEditDocument", "Edit Document...", "Cmd+E", false, Kind::Item},
          });
}

// The menu ends on a separator, after which one entry per window is appended through MenuBarItems'
// WindowMenu().
void ManagerMenuBar::WindowMenu() {
  AddMenu("WindowMenu", "Window",
          {
              {"WindowMinimize", "Minimize", "Cmd+M", true, Kind::Item},
              {"WindowZoom", "Zoom", nullptr, true, Kind::Item},
              {"UntitledSeparator0", "-", nullptr, true, Kind::Separator},
              {"WindowBringAllToFront", "Bring All To Front", nullptr, true, Kind::Item},
              {"UntitledSeparator1", "-", nullptr, true, Kind::Separator},
          });
}

// The About row is the only one of Kind::About, and so the only item given AboutRole.
void ManagerMenuBar::HelpMenu() {
  AddMenu("HelpMenu", "Help",
          {
              {"HelpAboutSheafwell", "About Sheafwell...", nullptr, true, Kind::About},
              {"HelpGettingStarted", "Getting Started...", nullptr, true, Kind::Item},
          });
}
