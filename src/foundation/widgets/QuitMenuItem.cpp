/*
 * Lets bound handlers take Quit first, then closes all windows and quits only if no visible
 * ordinary window remains.
 */
#include "foundation/widgets/QuitMenuItem.h"

#include <QApplication>
#include <QWidget>

QuitMenuItem::QuitMenuItem(QObject* parent) : MenuItem(parent) { setMenuRole(QAction::QuitRole); }

bool QuitMenuItem::Action() {
  if (MenuItem::Action()) return true;
  QApplication::closeAllWindows();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = window->windowType();
    // A window still showing refused to close, so quitting stops and the command counts as
    // unhandled.
    if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip) return false;
  }
  QCoreApplication::quit();
  return true;
}
