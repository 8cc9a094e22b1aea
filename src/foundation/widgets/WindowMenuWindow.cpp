/*
 * Binds its handlers and menu-enabling step on itself in the constructor, and adds its Window-menu
 * entry only on the first showEvent.
 */
#include "foundation/widgets/WindowMenuWindow.h"

#include "foundation/AppServices.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/WindowMenuItem.h"

WindowMenuWindow::WindowMenuWindow(QWidget* parent) : QMainWindow(parent) {
  MenuHandlers::Bind(this, QStringLiteral("WindowMinimize"), [this] { return WindowMinimize_Action(); });
  MenuHandlers::Bind(this, QStringLiteral("WindowZoom"), [this] { return WindowZoom_Action(); });
  MenuHandlers::SetEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

void WindowMenuWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, after a hide, skip this step, so the window never gets a second entry.
  if (m_bOpened) return;
  m_bOpened = true;
  AppServices::Guard(QStringLiteral("WindowMenuWindow.Open"), [this] {
    // The Window menu holds the entry from now on.
    new WindowMenuItem(this);
    emit Open();
  });
}

void WindowMenuWindow::Event_EnableMenuItems() {
  if (MenuItem* minimize = WindowMinimize()) minimize->setEnabled(true);
  if (MenuItem* zoom = WindowZoom()) zoom->setEnabled(ZoomIcon());
  emit EnableMenuItems();
}

bool WindowMenuWindow::ZoomIcon() const {
  const Qt::WindowFlags flags = windowFlags();
  // A customised frame without the maximise hint draws no zoom box.
  if ((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowMaximizeButtonHint)) return false;
  // Dialogs, tool windows and other non-plain window types are not zoomed.
  if (windowType() != Qt::Window) return false;
  // A window of fixed size cannot be zoomed.
  return minimumSize() != maximumSize();
}

bool WindowMenuWindow::WindowMinimize_Action() {
  showMinimized();
  return false;
}

bool WindowMenuWindow::WindowZoom_Action() {
  // Example: a maximised window returns to its normal size; any other window is maximised.
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
  return false;
}
