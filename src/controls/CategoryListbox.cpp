/*
 * Extends Listbox with heading rows that cannot be selected, owner-painted cells, drag and drop
 * limited to registered MIME types, a contextual menu and in-place editing. A heading is a flag
 * stored on the row's item under kHeadingRole. selectionCommand, setListIndex and Event_Change
 * keep headings out of the selection, and m_selected holds the last accepted row. The owner's
 * drag, drop and menu callbacks and the edit signals run inside AppServices::Guard, each under its
 * own name. EditCell makes a cell editable for a single edit only, and closeEditor removes that
 * flag again.
 */
#include "controls/CategoryListbox.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <memory>

#include "controls/ControlFonts.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/MenuItem.h"

namespace {
// The role under which a row keeps its header mark.
constexpr int kHeadingRole = Qt::UserRole + 110;
}  // namespace

// No edit trigger starts editing, so only EditCell opens an editor. Drag events are still refused
// until AcceptRawDataDrop registers a type, because each drag handler checks CarriesAcceptedType
// first.
CategoryListbox::CategoryListbox(QWidget* parent) : Listbox(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setDropIndicatorShown(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool CategoryListbox::RowHeading(int row) const {
  const QTreeWidgetItem* item = ItemAt(row);
  // A missing item, such as a row out of range, counts as not a heading.
  return item && item->data(0, kHeadingRole).toBool();
}

void CategoryListbox::setRowHeading(int row, bool heading) {
  if (QTreeWidgetItem* item = ItemAt(row)) item->setData(0, kHeadingRole, heading);
}

void CategoryListbox::setListIndex(int row) {
  // Selecting a header and then putting the selection back in the middle of
  // the selection model's own notice would make it report the selection
  // changing back and forth several times; refusing the header here leaves
  // the owner one notice at most.
  Listbox::setListIndex(IsCategoryHeader(row, 0) ? iSelected() : row);
}

QItemSelectionModel::SelectionFlags CategoryListbox::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
  // A click on a heading changes nothing. With RequiresSelection set, a click on empty space does
  // not clear the selection either.
  if (index.isValid() && IsCategoryHeader(RowOfIndex(index), 0)) return QItemSelectionModel::NoUpdate;
  if (!index.isValid() && RequiresSelection) return QItemSelectionModel::NoUpdate;
  return Listbox::selectionCommand(index, event);
}

void CategoryListbox::setBackColor(const QColor& colour) {
  m_BackColor = colour;
  viewport()->update();
}

int CategoryListbox::iSelected() const {
  // m_selected is a persistent index, so it follows its row when rows are inserted. It becomes
  // invalid, giving -1, when that row is removed.
  if (!m_selected.isValid()) return -1;
  return RowOf(itemFromIndex(m_selected));
}

bool CategoryListbox::IsCategoryHeader(int row, int column) const {
  // Headings cover the whole row; column only has to be non-negative.
  return column >= 0 && RowHeading(row);
}

void CategoryListbox::Event_Change() {
  // Headers are refused before they are selected; this keeps the rule for a
  // header row that became selected in any other way.
  const int i = ListIndex();
  const int accepted = iSelected();
  // For example, with row 2 accepted and heading row 0 selected by the program, the selection goes
  // back to row 2. Any other new row becomes the accepted one. Change is emitted either way.
  if (i >= 0 && i != accepted) {
    if (IsCategoryHeader(i, 0)) {
      setListIndex(accepted);
    } else {
      m_selected = QPersistentModelIndex(indexFromItem(ItemAt(i)));
    }
  }
  emit Change();
}

bool CategoryListbox::Event_MouseDown(int x, int y) {
  const int row = RowFromXY(x, y);
  const int column = ColumnFromXY(x, y);
  if (column >= 0 && column < ColumnCount() && row >= 0 && row < ListCount()) {
    // True only for a press on a heading cell inside the list's rows and columns; presses anywhere
    // else give false.
    return IsCategoryHeader(row, column);
  }
  return false;
}

bool CategoryListbox::Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                                int column) {
  // The owner may paint the whole background and return true. Otherwise a selected row gets a
  // fixed fill and any other cell gets m_BackColor.
  if (onCellBackgroundPaint && onCellBackgroundPaint(g, cell, row, column)) return true;
  const bool inList = row >= 0 && row < ListCount() && column >= 0 && column < ColumnCount();
  const QRect all(QPoint(0, 0), cell);
  if (inList && Selected(row)) {
    g.fillRect(all, QColor(0x1E, 0x1E, 0x64));
  } else {
    g.fillRect(all, m_BackColor);
  }
  return true;
}

bool CategoryListbox::Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column,
                                          int, int y) {
  QString text = Cell(row, column);
  int left = 10;
  int baseline = y;
  // Headings are drawn grey in the System font, flush left and centred in the row, with one
  // leading '~' dropped. For example, row height 20, font height 14 and ascent 11 give a baseline
  // of (20 - 14) / 2 + 11 = 14.
  if (IsCategoryHeader(row, column)) {
    g.setPen(QColor(0x66, 0x66, 0x66));
    g.setFont(ControlFonts::Font(QStringLiteral("System"), 0, true));
    const QFontMetrics fm = g.fontMetrics();
    left = 0;
    baseline = (RowHeight() - fm.height()) / 2 + fm.ascent();
    if (text.startsWith(QLatin1Char('~'))) text = text.mid(1);
  } else if (Selected(row)) {
    QFont bold = g.font();
    bold.setBold(true);
    g.setFont(bold);
    g.setPen(QColor(255, 255, 255));
  }
  // The elision width subtracts the left offset, so text stops inside the cell: 10 pixels less for
  // ordinary rows and none for headings.
  g.drawText(left, baseline, g.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width() - left));
  return true;
}

void CategoryListbox::AcceptRawDataDrop(const QString& mimeType) {
  // A type is registered only once. Both the view and its viewport accept drops, so drag events
  // reach the handlers below.
  if (!m_arsDropType.contains(mimeType)) m_arsDropType.append(mimeType);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

bool CategoryListbox::CarriesAcceptedType(const QMimeData* data) const {
  if (!data) return false;
  for (const QString& type : m_arsDropType) {
    if (data->hasFormat(type)) return true;
  }
  return false;
}

QMimeData* CategoryListbox::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // A drag starts only when onDragRow fills the data and returns true. Otherwise the view gets
  // null and no drag begins, and the unique_ptr frees the unused data.
  if (!onDragRow) return nullptr;
  // The row the drag started on is the one pressed, which is the current one.
  QTreeWidgetItem* pressed = currentItem();
  // Falls back to the first dragged item when there is no current item.
  if (!pressed && !items.isEmpty()) pressed = items.first();
  const int row = RowOf(pressed);
  auto data = std::make_unique<QMimeData>();
  bool start = false;
  AppServices::Guard(QStringLiteral("CategoryListbox.DragRow"),
                     [&] { start = onDragRow(*data, row); });
  return start ? data.release() : nullptr;
}

void CategoryListbox::dragEnterEvent(QDragEnterEvent* event) {
  if (!CarriesAcceptedType(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (onDragEnter) AppServices::Guard(QStringLiteral("CategoryListbox.DragEnter"), onDragEnter);
}

void CategoryListbox::dragMoveEvent(QDragMoveEvent* event) {
  if (!CarriesAcceptedType(event->mimeData())) {
    event->ignore();
    return;
  }
  // Rows are never moved by a drop, only copied or acted upon.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (!onDragOver) return;
  const QPoint at = event->position().toPoint();
  // A drag from inside this application has a source widget, while one from another program does
  // not.
  const bool local = event->source() != nullptr;
  AppServices::Guard(QStringLiteral("CategoryListbox.DragOver"),
                     [&] { onDragOver(at.x(), at.y(), *event->mimeData(), local); });
}

void CategoryListbox::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
  if (onDragExit) AppServices::Guard(QStringLiteral("CategoryListbox.DragExit"), onDragExit);
}

void CategoryListbox::dropEvent(QDropEvent* event) {
  if (!CarriesAcceptedType(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (!onDropObject) return;
  const bool local = event->source() != nullptr;
  AppServices::Guard(QStringLiteral("CategoryListbox.DropObject"),
                     [&] { onDropObject(*event->mimeData(), local); });
}

void CategoryListbox::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  const QPoint at = event->pos();
  AppServices::Guard(QStringLiteral("CategoryListbox.ContextualMenu"),
                     [&] { ShowContextualMenu(at.x(), at.y()); });
}

void CategoryListbox::ShowContextualMenu(int x, int y) {
  if (!onConstructContextualMenu) return;
  MenuItem base;
  // The owner builds the menu under base; a false return or no menu shows nothing. exec returns
  // null when the menu is dismissed, so onContextualMenuAction is called only for a chosen item
  // that is a MenuItem.
  if (!onConstructContextualMenu(base, x, y) || !base.menu()) return;
  // Choosing an item runs its own action first.
  auto* chosen = qobject_cast<MenuItem*>(RunMenu(*base.menu(), viewport()->mapToGlobal(QPoint(x, y))));
  if (chosen && onContextualMenuAction) onContextualMenuAction(chosen);
}

QAction* CategoryListbox::RunMenu(QMenu& menu, const QPoint& screenPoint) {
  return menu.exec(screenPoint);
}

void CategoryListbox::EditCell(int row, int column) {
  QTreeWidgetItem* item = ItemAt(row);
  // Rows without an item and columns out of range are ignored. m_editing remembers the cell, so
  // edit and closeEditor can tell this edit from any other.
  if (!item || column < 0 || column >= ColumnCount()) return;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  m_editing = QPersistentModelIndex(indexFromItem(item, column));
  editItem(item, column);
}

bool CategoryListbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!Listbox::edit(index, trigger, event)) return false;
  // Only the edit EditCell asked for goes on to find its editor and raise CellGotFocus; any other
  // successful edit just returns true.
  if (!m_editing.isValid() || QModelIndex(m_editing) != index) return true;
  // The editor the delegate just made is the viewport's shown line edit.
  for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
    // If several line edits match, the last visible or focused one is kept.
    if (editor->isVisible() || editor->hasFocus()) m_editor = editor;
  }
  const int row = RowOfIndex(index);
  const int column = index.column();
  AppServices::Guard(QStringLiteral("CategoryListbox.CellGotFocus"),
                     [&] { emit CellGotFocus(row, column); });
  return true;
}

void CategoryListbox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The edited cell is copied first, because the fields are cleared below.
  const QPersistentModelIndex edited = m_editing;
  Listbox::closeEditor(editor, hint);
  // A close for a different editor is ignored while one is tracked; with none tracked, the close
  // is handled.
  if (editor != m_editor.data() && m_editor) return;
  m_editing = QPersistentModelIndex();
  m_editor = nullptr;
  if (!edited.isValid()) return;
  if (QTreeWidgetItem* item = itemFromIndex(edited)) {
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  }
  // A reverted edit still loses its editable flag but raises no CellAction.
  if (hint == QAbstractItemDelegate::RevertModelCache) return;
  const int row = RowOfIndex(edited);
  const int column = edited.column();
  AppServices::Guard(QStringLiteral("CategoryListbox.CellAction"), [&] { emit CellAction(row, column); });
}

void CategoryListbox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // The view would make a neighbour of a removed current row current and,
  // with one row selectable, select it: the owner would hear of a choice no
  // one made.
  for (QModelIndex at = currentIndex(); at.isValid(); at = at.parent()) {
    // Walks from the current index up through its parents, so a current row inside a removed row's
    // subtree also counts.
    if (at.parent() == parent && at.row() >= start && at.row() <= end) {
      // Clearing the current index with NoUpdate leaves the selection as it was.
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
      break;
    }
  }
  Listbox::rowsAboutToBeRemoved(parent, start, end);
}
