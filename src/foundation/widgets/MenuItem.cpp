/*
 * Wraps QAction as a named menu item whose triggering is routed by name to MenuHandlers::Dispatch
 * inside AppServices::Guard. Its enabled state follows AutoEnable() and whether a handler is
 * bound. It turns shortcut text such as "Cmd+Shift+X" into key sequences, and owns a submenu that
 * Append creates on demand. Find searches a widget's whole action tree for an item by name.
 */
#include "foundation/widgets/MenuItem.h"

#include <QMenu>

#include "foundation/AppServices.h"
#include "foundation/widgets/MenuHandlers.h"

MenuItem::MenuItem(QObject* parent) : QAction(parent) {
  // The menu bar serves every window, as a shared menu bar does.
  setShortcutContext(Qt::ApplicationShortcut);
  connect(this, &QAction::triggered, this, [this] {
    AppServices::Guard(QStringLiteral("menu item \"%1\"").arg(Name()), [this] { Action(); });
  });
}

MenuItem::MenuItem(const QString& text, const QVariant& tag, QObject* parent) : MenuItem(parent) {
  setText(text);
  setTag(tag);
}

// Only a submenu that Append created is deleted here; a menu given through setMenu elsewhere stays
// with its own parent.
MenuItem::~MenuItem() { delete m_ownedMenu.data(); }

QKeySequence MenuItem::ShortcutFromText(const QString& shortcut) {
  static const struct {
    QLatin1String name;
    Qt::KeyboardModifier modifier;
  } kModifiers[] = {
      {QLatin1String("Cmd"), Qt::ControlModifier},
      {QLatin1String("Shift"), Qt::ShiftModifier},
      {QLatin1String("Option"), Qt::AltModifier},
      {QLatin1String("Control"), Qt::MetaModifier},
  };
  Qt::KeyboardModifiers modifiers;
  QString rest = shortcut;
  // Prefixes are stripped until none matches, in any order and case: "shift-cmd+A" loses "shift-"
  // and then "cmd+", leaving "A" with Shift and Control.
  for (bool found = true; found;) {
    found = false;
    for (const auto& m : kModifiers) {
      const int length = m.name.size();
      if (rest.size() > length && rest.startsWith(m.name, Qt::CaseInsensitive) &&
          (rest[length] == u'+' || rest[length] == u'-')) {
        modifiers |= m.modifier;
        rest = rest.mid(length + 1);
        found = true;
      }
    }
  }
  // Text made only of modifiers, such as "Cmd+", leaves nothing and gives no shortcut.
  if (rest.isEmpty()) return {};
  int key = 0;
  if (rest == QLatin1String("\r")) {
    key = Qt::Key_Return;
  } else if (rest == QLatin1String("\n")) {
    key = Qt::Key_Enter;
  } else if (rest.size() == 1) {
    key = QKeySequence(rest)[0].key();
  } else {
    key = QKeySequence::fromString(rest)[0].key();
  }
  // Unparsable text gives an empty sequence rather than a shortcut on an unknown key.
  if (key == 0 || key == Qt::Key_unknown) return {};
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

void MenuItem::setKeyboardShortcut(const QString& shortcut) {
  m_sKeyboardShortcut = shortcut;
  setShortcut(ShortcutFromText(shortcut));
}

void MenuItem::Append(QAction* child) {
  QMenu* submenu = menu();
  if (!submenu) {
    submenu = new QMenu();
    m_ownedMenu = submenu;
    setMenu(submenu);
  }
  // A child without a parent is adopted by the submenu, so that Remove can delete it later.
  if (!child->parent()) child->setParent(submenu);
  submenu->addAction(child);
}

int MenuItem::Count() const {
  const QMenu* submenu = menu();
  return submenu ? static_cast<int>(submenu->actions().size()) : 0;
}

QAction* MenuItem::Item(int index) const {
  const QMenu* submenu = menu();
  if (!submenu || index < 0 || index >= submenu->actions().size()) return nullptr;
  return submenu->actions().at(index);
}

void MenuItem::Remove(int index) {
  QAction* child = Item(index);
  if (!child) return;
  menu()->removeAction(child);
  // Only children the submenu owns are deleted; any other child is just taken out of the menu.
  if (child->parent() == menu()) child->deleteLater();
}

MenuItem* MenuItem::Child(const QString& name) const {
  const QMenu* submenu = menu();
  if (!submenu) return nullptr;
  for (QAction* action : submenu->actions()) {
    if (action->objectName() == name) return qobject_cast<MenuItem*>(action);
  }
  return nullptr;
}

void MenuItem::Close() {
  // Takes the item out of every widget that shows it before the deferred delete, so no menu keeps
  // it.
  for (QObject* holder : associatedObjects()) {
    if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(this);
  }
  deleteLater();
}

MenuItem* MenuItem::Find(const QWidget* root, const QString& name) {
  if (!root) return nullptr;
  for (QAction* action : root->actions()) {
    if (action->objectName() == name) {
      if (auto* item = qobject_cast<MenuItem*>(action)) return item;
    }
    // Recurses into submenus; an action with the name that is not a MenuItem is skipped, and the
    // search goes on.
    if (MenuItem* found = Find(action->menu(), name)) return found;
  }
  return nullptr;
}

bool MenuItem::Action() { return MenuHandlers::Dispatch(Name()); }

void MenuItem::EnableMenu() { setEnabled(AutoEnable() && MenuHandlers::IsBound(Name())); }
