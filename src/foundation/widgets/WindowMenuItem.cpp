#include "foundation/widgets/WindowMenuItem.h"

#include <QMenu>
#include <QWindow>

#include "foundation/widgets/MenuBarItems.h"

namespace {

// A window that was closed has lost its native window (Qt destroys it when a
// close is accepted); one that was only hidden keeps it.
bool HasNativeWindow(const QWidget* window) {
  return window && window->windowHandle() && window->windowHandle()->handle();
}

// A title shown as it is: an ampersand would otherwise mark a mnemonic.
QString CaptionOf(const QWidget* window) {
  return window->windowTitle().replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

WindowMenuItem::WindowMenuItem(QWidget* window) : mWindow(window) {
  setText(CaptionOf(window));
  // The Window menu holds the entry; without one the window does.
  if (MenuItem* menu = WindowMenu()) {
    menu->Append(this);
  } else {
    setParent(window);
  }
}

bool WindowMenuItem::Action() {
  if (QWidget* window = mWindow.data()) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
  }
  return false;
}

void WindowMenuItem::EnableMenu() {
  if (!HasNativeWindow(mWindow.data())) {
    Close();
    return;
  }
  setText(CaptionOf(mWindow));
  setEnabled(true);
}
