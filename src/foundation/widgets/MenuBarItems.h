#pragma once

#include <QString>

class MenuItem;

// Items of the application's menu bar (AppServices::MenuBar), found by name
// anywhere in its tree. Each gives nullptr while there is no menu bar.
MenuItem* MenuBarItem(const QString& name);

// The Window menu's title item; window entries are appended to it.
MenuItem* WindowMenu();
MenuItem* WindowZoom();
MenuItem* WindowMinimize();
MenuItem* FilePrint();
