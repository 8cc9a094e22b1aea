#pragma once

#include <functional>

#include "foundation/widgets/MenuItem.h"

// A menu item that carries its command as a delegate, and optionally a
// delegate that sets its own state at each menu update.
class ZNT_MenuItem : public MenuItem {
  Q_OBJECT

 public:
  // Returns true when it handled the command.
  using ActionDelegate = std::function<bool(ZNT_MenuItem*)>;
  using EnableMenuDelegate = std::function<void(ZNT_MenuItem*)>;

  ActionDelegate ActionHandler;
  EnableMenuDelegate EnableMenuHandler;

  explicit ZNT_MenuItem(QObject* parent = nullptr);
  ZNT_MenuItem(const QString& text, const QVariant& tag, ActionDelegate handler,
               QObject* parent = nullptr);

  // Calls ActionHandler and gives its result; false without one.
  bool Action() override;
  // Calls EnableMenuHandler when set. Otherwise an item with AutoEnable is
  // enabled exactly when it has an ActionHandler, and one without keeps its state.
  void EnableMenu() override;
};
