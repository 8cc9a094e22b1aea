#include "foundation/widgets/MenuUpdater.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include "foundation/AppServices.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"

namespace {

// Whether a key matches a shortcut of an item below the menu or menu bar.
bool MatchesShortcut(const QWidget* root, const QKeySequence& keys) {
  for (QAction* action : root->actions()) {
    if (action->isSeparator()) continue;
    if (!action->shortcut().isEmpty() && action->shortcut().matches(keys) == QKeySequence::ExactMatch) {
      return true;
    }
    if (const QMenu* submenu = action->menu(); submenu && MatchesShortcut(submenu, keys)) return true;
  }
  return false;
}

}  // namespace

MenuUpdater& MenuUpdater::Instance() {
  static QPointer<MenuUpdater> updater;
  if (!updater) updater = new MenuUpdater();
  return *updater;
}

MenuUpdater::MenuUpdater() {
  setParent(QCoreApplication::instance());
  m_tmrUpdate.setSingleShot(true);
  m_tmrUpdate.setInterval(0);
  connect(&m_tmrUpdate, &QTimer::timeout, this, [] { UpdateMenus(); });
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [] { RequestUpdate(); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [] { RequestUpdate(); });
}

void MenuUpdater::Attach(QMenuBar* bar) {
  for (QAction* title : bar->actions()) {
    if (QMenu* menu = title->menu()) {
      connect(menu, &QMenu::aboutToShow, this, &MenuUpdater::OnMenuAboutToShow, Qt::UniqueConnection);
    }
  }
}

void MenuUpdater::UpdateItems(const QMenu* menu) {
  // An entry may take itself out of the menu while the copy is walked.
  const QList<QAction*> actions = menu->actions();
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    if (auto* item = qobject_cast<MenuItem*>(action)) item->EnableMenu();
    if (const QMenu* submenu = action->menu()) UpdateItems(submenu);
  }
}

void MenuUpdater::UpdateMenus() {
  AppServices::Guard(QStringLiteral("menu update"), [] {
    Instance().m_tmrUpdate.stop();
    QMenuBar* bar = AppServices::MenuBar();
    if (!bar) return;
    for (QAction* title : bar->actions()) {
      if (const QMenu* menu = title->menu()) UpdateItems(menu);
    }
    MenuHandlers::RaiseEnableMenuItems();
  });
}

void MenuUpdater::OnMenuAboutToShow() { UpdateMenus(); }

void MenuUpdater::RequestUpdate() { Instance().m_tmrUpdate.start(); }

bool MenuUpdater::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers a key to the focus object as ShortcutOverride before it matches
  // shortcuts; the key travels on to the parents, so act on the first offer only.
  if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QMenuBar* bar = AppServices::MenuBar();
    if (bar && MatchesShortcut(bar, QKeySequence(key->keyCombination()))) UpdateMenus();
  }
  return QObject::eventFilter(watched, event);
}
