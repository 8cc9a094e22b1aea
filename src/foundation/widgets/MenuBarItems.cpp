/*
 * Each lookup walks the installed menu bar's action tree depth first, on every call, and returns
 * the first MenuItem with that name, or nullptr.
 */
#include "foundation/widgets/MenuBarItems.h"

#include <QMenuBar>

#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/MenuItem.h"

MenuItem* MenuBarItem(const QString& name) { return MenuItem::Find(AppServices::MenuBar(), name); }

MenuItem* WindowMenu() { return MenuBarItem(QStringLiteral("WindowMenu")); }
MenuItem* WindowZoom() { return MenuBarItem(QStringLiteral("WindowZoom")); }
MenuItem* WindowMinimize() { return MenuBarItem(QStringLiteral("WindowMinimize")); }
MenuItem* FilePrint() { return MenuBarItem(QStringLiteral("FilePrint")); }
