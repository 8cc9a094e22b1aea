/*
 * Keeps one table of handlers per context in a static vector, in the order the contexts were first
 * bound. The application's table is marked by a flag, and a widget's table by a QPointer to that
 * widget. Binding, and computing the current contexts, first prune the tables whose widget is
 * gone. CurrentContexts then orders the remaining tables for Dispatch, IsBound and
 * RaiseEnableMenuItems.
 */
#include "foundation/widgets/MenuHandlers.h"

#include <QApplication>
#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "foundation/widgets/AppMenuBar.h"

namespace MenuHandlers {
namespace {

struct Table {
  bool application = false;
  QPointer<QWidget> owner;
  QHash<QString, Handler> handlers;
  EnableMenuItemsHandler enableMenuItems;
};

// In order of first binding.
std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}

Table* Find(const QWidget* context) {
  for (auto& table : Tables()) {
    // A null context matches only the application table, and a widget matches only a
    // non-application table it owns; a destroyed widget's table, whose owner reads null, therefore
    // never matches nullptr.
    if (context ? (!table.application && table.owner == context) : table.application) return &table;
  }
  return nullptr;
}

// Drops the tables of destroyed widgets.
void Prune() {
  auto& tables = Tables();
  // The application table is never dropped, and a widget table emptied by Unbind stays until its
  // widget is destroyed.
  tables.erase(std::remove_if(tables.begin(), tables.end(),
                              [](const Table& t) { return !t.application && t.owner.isNull(); }),
               tables.end());
}

Table& TableOf(QWidget* context) {
  if (Table* table = Find(context)) return *table;
  // push_back may reallocate the vector, so a Table pointer from Find is valid only until a new
  // table is added.
  Tables().push_back(Table{context == nullptr, context, {}, {}});
  return Tables().back();
}

}  // namespace

void Bind(QWidget* context, const QString& itemName, Handler handler) {
  Prune();
  TableOf(context).handlers.insert(itemName, std::move(handler));
}

void Unbind(QWidget* context, const QString& itemName) {
  Prune();
  if (Table* table = Find(context)) table->handlers.remove(itemName);
}

void SetEnableMenuItems(QWidget* context, EnableMenuItemsHandler handler) {
  Prune();
  TableOf(context).enableMenuItems = std::move(handler);
}

QWidget* FrontWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  QMenuBar* bar = AppServices::MenuBar();
  // The bar's window() is the bar itself when it has no parent window; in that case, or when the
  // window is hidden, there is no front window.
  if (bar && bar->window() != bar && bar->window()->isVisible()) return bar->window();
  return nullptr;
}

QList<QWidget*> CurrentContexts() {
  Prune();
  QList<QWidget*> contexts;
  if (QWidget* front = FrontWindow()) {
    QWidget* widget = QApplication::focusWidget();
    // When the focus widget is in another window, or there is none, the walk starts at the front
    // window itself.
    if (!widget || widget->window() != front) widget = front;
    for (; widget; widget = widget->parentWidget()) {
      if (Find(widget)) contexts.append(widget);
      if (widget == front) break;
    }
    for (const auto& table : Tables()) {
      QWidget* owner = table.owner.data();
      if (owner && owner->window() == front && owner->isVisible() && !contexts.contains(owner)) {
        contexts.append(owner);
      }
    }
  }
  if (Find(nullptr)) contexts.append(nullptr);
  return contexts;
}

bool IsBoundOn(const QWidget* context, const QString& itemName) {
  const Table* table = Find(context);
  return table && table->handlers.contains(itemName);
}

bool IsBound(const QString& itemName) {
  const QList<QWidget*> contexts = CurrentContexts();
  return std::any_of(contexts.cbegin(), contexts.cend(), [&](QWidget* context) {
    // Find cannot return null here: every context that CurrentContexts returns has a table, and
    // nothing rebinds in between.
    return Find(context)->handlers.contains(itemName);
  });
}

bool Dispatch(const QString& itemName) {
  for (QWidget* context : CurrentContexts()) {
    // Look the handler up afresh: an earlier handler may have changed the bindings.
    Table* table = Find(context);
    if (!table) continue;
    const Handler handler = table->handlers.value(itemName);
    // A handler that returns false passes the command on to the next context, the application
    // coming last.
    if (handler && handler()) return true;
  }
  return false;
}

void RaiseEnableMenuItems() {
  const QList<QWidget*> contexts = CurrentContexts();
  // The application first, then the front window, then the contexts inside it.
  QList<QWidget*> order;
  if (contexts.contains(nullptr)) order.append(nullptr);
  QWidget* front = FrontWindow();
  if (front && contexts.contains(front)) order.append(front);
  for (QWidget* context : contexts) {
    if (context && context != front) order.append(context);
  }
  for (QWidget* context : order) {
    Table* table = Find(context);
    // The handler is copied before the call, so one that replaces its own binding does not destroy
    // the function while it runs.
    const EnableMenuItemsHandler handler = table ? table->enableMenuItems : nullptr;
    if (handler) handler();
  }
}

}  // namespace MenuHandlers
