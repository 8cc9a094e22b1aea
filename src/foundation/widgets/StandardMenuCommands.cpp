/*
 * Describes the focused text field as a TextField snapshot and drives every Edit command from one
 * table, whose entries each pair a command name with a predicate on the snapshot and the
 * snapshot's action to run. Install binds one handler per entry plus Bring All To Front, and
 * registers EnableEditItems as the menu-enabling step. A snapshot is built afresh at each use, so
 * its state and widget pointers are not kept between calls.
 */
#include "foundation/widgets/StandardMenuCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <optional>

#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"

namespace StandardMenuCommands {
namespace {

// What an Edit command needs of a text field.
struct TextField {
  bool readOnly = false;
  bool hasSelection = false;
  bool canCopy = false;
  bool canUndo = false;
  bool hasText = false;
  std::function<void()> undo, cut, copy, paste, clear, selectAll;
};

// Serves both QTextEdit and QPlainTextEdit, which share the calls used here; for them, copying
// needs only a selection.
template <typename Edit>
TextField FromTextEdit(Edit* edit) {
  TextField field;
  field.readOnly = edit->isReadOnly();
  field.hasSelection = edit->textCursor().hasSelection();
  field.canCopy = field.hasSelection;
  field.canUndo = edit->document()->isUndoAvailable();
  field.hasText = !edit->document()->isEmpty();
  field.undo = [edit] { edit->undo(); };
  field.cut = [edit] { edit->cut(); };
  field.copy = [edit] { edit->copy(); };
  field.paste = [edit] { edit->paste(); };
  // The cursor is a copy, but removing text through it edits the shared document.
  field.clear = [edit] { edit->textCursor().removeSelectedText(); };
  field.selectAll = [edit] { edit->selectAll(); };
  return field;
}

// The focused text field, if the focus is in one.
std::optional<TextField> FocusedField() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    TextField field;
    field.readOnly = line->isReadOnly();
    field.hasSelection = line->hasSelectedText();
    // A password or otherwise masked field never offers Copy or Cut.
    field.canCopy = field.hasSelection && line->echoMode() == QLineEdit::Normal;
    field.canUndo = line->isUndoAvailable();
    field.hasText = !line->text().isEmpty();
    field.undo = [line] { line->undo(); };
    field.cut = [line] { line->cut(); };
    field.copy = [line] { line->copy(); };
    field.paste = [line] { line->paste(); };
    // Without a selection, del() would remove the character after the cursor, but EditClear
    // applies only when there is a selection.
    field.clear = [line] { line->del(); };
    field.selectAll = [line] { line->selectAll(); };
    return field;
  }
  if (auto* text = qobject_cast<QTextEdit*>(focus)) return FromTextEdit(text);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return FromTextEdit(plain);
  return std::nullopt;
}

bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

// run points at one of TextField's std::function members, so one entry picks the matching action
// from any snapshot.
struct EditCommand {
  const char* name;
  bool (*applies)(const TextField&);
  std::function<void()> TextField::*run;
};

const EditCommand kEditCommands[] = {
    {"EditUndo", [](const TextField& f) { return !f.readOnly && f.canUndo; }, &TextField::undo},
    {"EditCut", [](const TextField& f) { return !f.readOnly && f.canCopy; }, &TextField::cut},
    {"EditCopy", [](const TextField& f) { return f.canCopy; }, &TextField::copy},
    {"EditPaste", [](const TextField& f) { return !f.readOnly && ClipboardHasText(); },
     &TextField::paste},
    {"EditClear", [](const TextField& f) { return !f.readOnly && f.hasSelection; }, &TextField::clear},
    {"EditSelectAll", [](const TextField& f) { return f.hasText; }, &TextField::selectAll},
};

// Example: a read-only line edit with selected text enables only Copy and Select All. With no
// focused text field, every item is disabled unless a current context binds its name.
void EnableEditItems() {
  const std::optional<TextField> field = FocusedField();
  const QList<QWidget*> contexts = MenuHandlers::CurrentContexts();
  for (const EditCommand& command : kEditCommands) {
    const QString name = QString::fromLatin1(command.name);
    MenuItem* item = MenuBarItem(name);
    // A window or view that serves the item itself keeps it enabled.
    const bool servedByWindow = std::any_of(contexts.cbegin(), contexts.cend(), [&](QWidget* c) {
      return c && MenuHandlers::IsBoundOn(c, name);
    });
    // An item that is not on the menu bar is skipped.
    if (item && !servedByWindow) item->setEnabled(field && command.applies(*field));
  }
}

bool BringAllToFront() {
  QWidget* front = QApplication::activeWindow();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = window->windowType();
    if (window != front && window->isVisible() && !window->isMinimized() && type != Qt::Popup &&
        type != Qt::ToolTip) {
      window->raise();
    }
  }
  // The active window is raised last so that it ends up above the others; the handler always
  // reports the command as handled.
  if (front) front->raise();
  return true;
}

}  // namespace

void Install() {
  for (const EditCommand& command : kEditCommands) {
    // The entry is captured by reference; kEditCommands lives for the whole program, so the
    // reference stays valid.
    MenuHandlers::Bind(nullptr, QString::fromLatin1(command.name), [&command] {
      const std::optional<TextField> field = FocusedField();
      // Returning false when the command does not apply leaves it counted as unhandled.
      if (!field || !command.applies(*field)) return false;
      (*field.*command.run)();
      return true;
    });
  }
  MenuHandlers::Bind(nullptr, QStringLiteral("WindowBringAllToFront"), &BringAllToFront);
  MenuHandlers::SetEnableMenuItems(nullptr, &EnableEditItems);
}

}  // namespace StandardMenuCommands
