/*
 * A two-column QTableWidget for a document's authors that reports in-place edits and drags to its
 * owner through signals and leaves the changes to the owner. A delegate lets the owner paint cell
 * backgrounds through CellBackgroundPaint. An edit is tracked from edit() through commitData() to
 * closeEditor(), which emits CellAction and then CellLostFocus once the editor is gone. A drag
 * carries only a marker that names this list, and a drop from the same list is taken whole and
 * reported as DragReorderRows with the target row.
 */
#include "views/document/ccAuthorListbox.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

#include "database/Author.h"

// Lets a shared author pointer be held in an item's QVariant under kTagRole.
Q_DECLARE_METATYPE(std::shared_ptr<DataFile::Author>)

namespace {

// Rows dragged within one list; the data names the list.
const QString kRowFormat = QStringLiteral("application/x-sheafwell-author-row");

// The role under which column 0's item keeps the row's author.
constexpr int kTagRole = Qt::UserRole;

// The list's address written as digits, so that a drop is matched only to the list the drag
// started from and not to another ccAuthorListbox.
QByteArray ListIdentity(const ccAuthorListbox* list) {
  return QByteArray::number(reinterpret_cast<quintptr>(list));
}

}  // namespace

// Lets the list's owner paint a cell's background before the text.
class ccAuthorListboxDelegate : public QStyledItemDelegate {
 public:
  explicit ccAuthorListboxDelegate(ccAuthorListbox* list) : QStyledItemDelegate(list), m_pList(list) {}

  // When the owner paints, the painter is moved and clipped to the cell, so that the callback
  // works in cell coordinates; save and restore undo that before the text is drawn.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    bool painted = false;
    if (m_pList->CellBackgroundPaint) {
      painter->save();
      painter->translate(option.rect.topLeft());
      painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
      painted = m_pList->CellBackgroundPaint(*painter, option.rect.size(), index.row(), index.column());
      painter->restore();
    }
    if (!painted) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem textOnly = option;
    // With the selection, focus and hover states removed, the style draws no highlight over the
    // owner's background, only the text.
    textOnly.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    QStyledItemDelegate::paint(painter, textOnly, index);
  }

 private:
  ccAuthorListbox* m_pList;
};

// Starts with no rows and two columns. Column 0 is 20 pixels wide, and the stretched last section
// gives the name column the rest; a minimum section size of 0 lets the grip column be that narrow.
ccAuthorListbox::ccAuthorListbox(QWidget* parent) : QTableWidget(0, 2, parent) {
  setItemDelegate(new ccAuthorListboxDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(0);
  setColumnWidth(0, 20);
  horizontalHeader()->setStretchLastSection(true);
  setShowGrid(false);
  setWordWrap(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setDragEnabled(true);
  setAcceptDrops(true);
  // InternalMove with overwrite off places drops between rows; dropEvent takes them before the
  // view moves anything.
  setDragDropMode(QAbstractItemView::InternalMove);
  setDragDropOverwriteMode(false);
  setDropIndicatorShown(true);
  // The list is one stop of its form's Tab chain: Tab and Shift+Tab leave it
  // rather than walk its cells.
  setTabKeyNavigation(false);
  // Change fires on every change of the selection, including the clearing done by setListIndex.
  connect(this, &QTableWidget::itemSelectionChanged, this, &ccAuthorListbox::Change);
}

QTableWidgetItem* ccAuthorListbox::NewItem(int column) const {
  auto* item = new QTableWidgetItem();
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  // The column indexes m_abEditable, which holds two entries; each new item takes its column's
  // editable flag, and setColumnEditable changes items that already exist.
  if (m_abEditable[static_cast<size_t>(column)]) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  return item;
}

void ccAuthorListbox::AddRow() { InsertRow(rowCount()); }

void ccAuthorListbox::InsertRow(int row) {
  // A row out of range is clamped: -3 inserts at the top, and 10 in a 4-row list appends.
  // m_iLastIndex records the inserted row even when it is not the last.
  row = qBound(0, row, rowCount());
  insertRow(row);
  for (int column = 0; column < columnCount(); ++column) setItem(row, column, NewItem(column));
  m_iLastIndex = row;
}

void ccAuthorListbox::RemoveRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  removeRow(row);
  // After a removal the last index is pulled back into range; it becomes -1 when the list is
  // empty. It is not shifted when an earlier row goes.
  if (m_iLastIndex >= rowCount()) m_iLastIndex = rowCount() - 1;
}

void ccAuthorListbox::DeleteAllRows() {
  setRowCount(0);
  m_iLastIndex = -1;
}

QString ccAuthorListbox::Cell(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void ccAuthorListbox::setCell(int row, int column, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
}

ccAuthorListbox::AuthorPtr ccAuthorListbox::RowTag(int row) const {
  const QTableWidgetItem* cell = item(row, 0);
  // An untagged row, or one outside the list, gives nullptr.
  return cell ? cell->data(kTagRole).value<AuthorPtr>() : nullptr;
}

void ccAuthorListbox::setRowTag(int row, const AuthorPtr& author) {
  if (QTableWidgetItem* cell = item(row, 0)) {
    // A null author clears the data rather than storing an empty pointer.
    cell->setData(kTagRole, author ? QVariant::fromValue(author) : QVariant());
    // The grip shows only on tagged rows.
    viewport()->update(visualRect(indexFromItem(cell)));
  }
}

int ccAuthorListbox::ListIndex() const {
  // Single selection by rows means that at most one row is selected.
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void ccAuthorListbox::setListIndex(int row) {
  // A row out of range, -1 included, clears the selection.
  if (row < 0 || row >= rowCount()) {
    clearSelection();
  } else {
    selectRow(row);
  }
}

void ccAuthorListbox::setColumnEditable(int column, bool editable) {
  m_abEditable[static_cast<size_t>(column)] = editable;
  for (int row = 0; row < rowCount(); ++row) {
    if (QTableWidgetItem* cell = item(row, column)) {
      // Only the editable flag is toggled, and the item's other flags are kept.
      cell->setFlags(editable ? cell->flags() | Qt::ItemIsEditable : cell->flags() & ~Qt::ItemIsEditable);
    }
  }
}

void ccAuthorListbox::EditCell(int row, int column) {
  if (QTableWidgetItem* cell = item(row, column)) {
    // The cell is made current first; editItem then goes through edit(), which records the edited
    // cell.
    setCurrentItem(cell);
    editItem(cell);
  }
}

// The default section size, not the height of any one row.
int ccAuthorListbox::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

int ccAuthorListbox::DropRow(const QPoint& point) const {
  const int row = rowAt(point.y());
  // rowAt gives -1 above the first row and below the last; a negative y means above.
  if (row < 0) return point.y() < 0 ? 0 : rowCount();
  // The upper half of a row lands before it, and the lower half after it. With 20-pixel rows, y 25
  // is 5 pixels into row 1, less than 10, so the drop lands at 1; y 35 gives 2.
  return point.y() - rowViewportPosition(row) < rowHeight(row) / 2 ? row : row + 1;
}

bool ccAuthorListbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTableWidget::edit(index, trigger, event);
  // Only an editor that actually opened is recorded, and its commit flag is reset.
  if (editing) {
    m_oEditedIndex = index;
    m_bCommitted = false;
  }
  return editing;
}

void ccAuthorListbox::commitData(QWidget* editor) {
  QTableWidget::commitData(editor);
  // Remembered so that closeEditor reports CellAction only when the editor's text was written
  // back.
  m_bCommitted = true;
}

void ccAuthorListbox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Both are cleared before any signal goes out, so that a handler that opens another editor
  // starts from a clean state.
  const QPersistentModelIndex edited = std::exchange(m_oEditedIndex, QPersistentModelIndex());
  const bool committed = std::exchange(m_bCommitted, false);
  // Tab ends the edit rather than opening the next cell, and then moves on
  // from the list as it does from any field.
  const bool tabbed =
      hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  // Clearing the hint stops the base class from opening the next cell.
  if (tabbed) hint = QAbstractItemDelegate::NoHint;
  QTableWidget::closeEditor(editor, hint);
  // Reported once the editor is gone, so that the owner may remove rows; the
  // commit first, so that a new row is tagged before it hears that the cell
  // lost the focus.
  if (edited.isValid()) {
    if (committed) emit CellAction(edited.row(), edited.column());
    // The commit may have removed the row.
    emit CellLostFocus(edited.isValid() ? edited.row() : -1, edited.isValid() ? edited.column() : -1);
  }
  // Focus moves on only if the list still has it after the handlers have run.
  if (tabbed && hasFocus()) focusNextPrevChild(forward);
}

QStringList ccAuthorListbox::mimeTypes() const { return {kRowFormat}; }

QMimeData* ccAuthorListbox::mimeData(const QList<QTableWidgetItem*>& items) const {
  // An empty selection gives no data, and so no drag.
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData();
  // The data holds no row contents, only which list the drag came from.
  data->setData(kRowFormat, ListIdentity(this));
  return data;
}

bool ccAuthorListbox::IsOwnDrag(const QMimeData* data) const {
  return data && data->data(kRowFormat) == ListIdentity(this);
}

void ccAuthorListbox::dropEvent(QDropEvent* event) {
  // Drops from other lists and from other applications are refused.
  if (!IsOwnDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  // Taken in full here: the drag itself must neither move nor remove a row.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // The base dropEvent is not called, so the drag state, the auto-scroll and the drop indicator
  // are ended here.
  setState(NoState);
  stopAutoScroll();
  viewport()->update();
  // The event's position is in viewport coordinates, as DropRow expects.
  emit DragReorderRows(DropRow(event->position().toPoint()));
}
