#pragma once

#include <QObject>
#include <QTimer>

class QMenu;
class QMenuBar;

// Runs the menu update of the application's menu bar: every item's
// EnableMenu(), then the menu-enabling step of the current context
// (MenuHandlers::RaiseEnableMenuItems).
//
// It runs before a menu of the bar opens and before a key that matches one of
// the bar's shortcuts is matched, so a shortcut sees the same state as the
// open menu. It also runs soon after the focus or the active window changes;
// code whose state decides the menus (a selection, the current view) asks for
// it with RequestUpdate().
class MenuUpdater : public QObject {
  Q_OBJECT

 public:
  static MenuUpdater& Instance();

  // Updates the bar's menus whenever one of them is about to open.
  void Attach(QMenuBar* bar);

  // Runs the update now.
  static void UpdateMenus();
  // Runs the update once on the next turn of the event loop.
  static void RequestUpdate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void OnMenuAboutToShow();

 private:
  MenuUpdater();
  static void UpdateItems(const QMenu* menu);

  QTimer m_tmrUpdate;
};
