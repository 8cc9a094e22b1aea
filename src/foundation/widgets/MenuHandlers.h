#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Menu commands by item name. A window, a view (any widget) or the
// application binds a handler to an item's name; choosing the item calls the
// handlers of the current context in turn until one returns true. A context
// may also take part in the menu-enabling step.
//
// The current context, in dispatch order: the focus widget and its parents up
// to the front window, then the other visible contexts of the front window,
// then the application. Main thread only.
namespace MenuHandlers {

// Returns true when it handled the command.
using Handler = std::function<bool()>;
using EnableMenuItemsHandler = std::function<void()>;

// A null context stands for the application. A binding lasts until it is
// replaced, removed, or its context is destroyed.
void Bind(QWidget* context, const QString& itemName, Handler handler);
void Unbind(QWidget* context, const QString& itemName);
void SetEnableMenuItems(QWidget* context, EnableMenuItemsHandler handler);

// The active window, else the visible window that holds the application's menu bar.
QWidget* FrontWindow();

// The contexts of the current context that bind anything, in dispatch order;
// nullptr stands for the application.
QList<QWidget*> CurrentContexts();

// Whether a handler for the name is bound on that context.
bool IsBoundOn(const QWidget* context, const QString& itemName);

// Whether a handler for the name is bound in the current context.
bool IsBound(const QString& itemName);

// Calls the handlers bound to the name in the current context, in order, until
// one returns true; returns whether one did.
bool Dispatch(const QString& itemName);

// Raises the menu-enabling step of the current context: the application
// first, then the front window, then the contexts inside it.
void RaiseEnableMenuItems();

}  // namespace MenuHandlers
