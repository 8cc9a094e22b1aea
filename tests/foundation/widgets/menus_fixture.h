#pragma once

// Helpers for tests of the menu bar, its handlers and the Window menu.

#include <QApplication>
#include <QKeyCombination>
#include <QMainWindow>
#include <QWidget>

#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"

// Qt's own hook for a key press that may be a shortcut (QtTest uses it): the
// key is offered to the focus object as ShortcutOverride, then matched
// against the shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

namespace menutest {

// The shared menu bar as the application's and the window's menu bar (so its
// shortcuts are live while the window is active). The window owns it from now on.
inline ManagerMenuBar* InstallMenuBar(QMainWindow& window) {
  ManagerMenuBar* bar = ManagerMenuBar::Instance();
  window.setMenuBar(bar);
  AppServices::SetMenuBar(bar);
  return bar;
}

inline void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QCoreApplication::processEvents();
}

// Presses the keys as the keyboard does; true when a shortcut took them.
inline bool PressShortcut(QKeyCombination keys) {
  return qt_sendShortcutOverrideEvent(QGuiApplication::focusObject(), 0, keys.key(),
                                      keys.keyboardModifiers());
}

}  // namespace menutest
