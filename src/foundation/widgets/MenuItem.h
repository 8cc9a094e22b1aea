#pragma once

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QVariant>

class QMenu;
class QWidget;

// A menu item known by its name (the object name). Choosing it raises
// Action(); every menu update raises EnableMenu(). Its children, when it has
// any, are the items of its submenu.
//
// The default Action() hands the command to the handlers bound to the item's
// name (MenuHandlers). The default EnableMenu() enables an item with
// AutoEnable while a handler for its name is bound in the current context, and
// disables an item without AutoEnable until a menu-enabling step enables it.
class MenuItem : public QAction {
  Q_OBJECT

 public:
  explicit MenuItem(QObject* parent = nullptr);
  MenuItem(const QString& text, const QVariant& tag, QObject* parent = nullptr);
  ~MenuItem() override;

  QString Name() const { return objectName(); }
  void setName(const QString& name) { setObjectName(name); }

  bool AutoEnable() const { return m_bAutoEnable; }
  void setAutoEnable(bool autoEnable) { m_bAutoEnable = autoEnable; }

  // The shortcut as text: modifiers and the key joined by "+" or "-", such as
  // "Cmd+Shift+F" or "Cmd-" followed by a Return character. Cmd is Ctrl here;
  // Shift, Option (Alt) and Control (Meta) are the other modifiers.
  QString KeyboardShortcut() const { return m_sKeyboardShortcut; }
  void setKeyboardShortcut(const QString& shortcut);
  static QKeySequence ShortcutFromText(const QString& shortcut);

  QVariant Tag() const { return data(); }
  void setTag(const QVariant& tag) { setData(tag); }

  // The children: the items of the submenu, which Append makes when needed.
  void Append(QAction* child);
  int Count() const;
  QAction* Item(int index) const;
  // Takes the child at the index out of the submenu and frees it.
  void Remove(int index);
  // The direct child of that name, or nullptr.
  MenuItem* Child(const QString& name) const;

  // Takes the item out of every menu that shows it and frees it later.
  void Close();

  // The item of that name anywhere below a menu bar or menu, or nullptr.
  static MenuItem* Find(const QWidget* root, const QString& name);

  // Runs when the item is chosen; returns true when the command was handled.
  virtual bool Action();
  // Runs at every menu update and sets the item's state.
  virtual void EnableMenu();

 private:
  bool m_bAutoEnable = true;
  QString m_sKeyboardShortcut;
  QPointer<QMenu> m_ownedMenu;
};
