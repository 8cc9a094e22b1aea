/*
 * Runs a menu item's command and sets its enabled state through delegates held in public fields;
 * each delegate is called on a local copy of itself.
 */
#include "foundation/widgets/ZNT_MenuItem.h"

ZNT_MenuItem::ZNT_MenuItem(QObject* parent) : MenuItem(parent) {}

ZNT_MenuItem::ZNT_MenuItem(const QString& text, const QVariant& tag, ActionDelegate handler,
                           QObject* parent)
    : MenuItem(text, tag, parent), ActionHandler(std::move(handler)) {}

bool ZNT_MenuItem::Action() {
  if (!ActionHandler) return false;
  // Keep the delegate alive even if it replaces itself.
  const ActionDelegate handler = ActionHandler;
  return handler(this);
}

void ZNT_MenuItem::EnableMenu() {
  if (EnableMenuHandler) {
    // A copy, as in Action, so the delegate may replace itself while it runs.
    const EnableMenuDelegate handler = EnableMenuHandler;
    handler(this);
  } else if (AutoEnable()) {
    setEnabled(static_cast<bool>(ActionHandler));
  }
}
