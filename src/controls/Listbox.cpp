/*
 * Builds a list on QTreeWidget in which a row number is the position of an item among the shown
 * items. In flat mode that number is the top-level index; in hierarchical mode ItemAt and RowOf
 * find it by walking the shown items in order, which takes linear time. Painting replaces Qt's
 * own: drawRow and paintEvent hand each row to PaintCells, which calls PaintCell once per visible
 * column, and PaintCell calls the background and text hooks. A left press goes first to
 * Event_MouseDown and then to Event_CellClick. When a press is swallowed, m_bPressSwallowed also
 * holds back the moves and the release that follow it. While ExpandRow runs, m_aroExpanding sends
 * new rows beneath the folder.
 */
#include "controls/Listbox.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>

#include "controls/ControlEvents.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"

namespace {

// The role under which a cell keeps its tag, and the first cell its row's tag.
constexpr int kCellTagRole = Qt::UserRole + 100;
constexpr int kRowTagRole = Qt::UserRole + 101;
// The default inset of a cell's text inside its text area.
constexpr int kTextInset = 4;
// The room around a row picture.
constexpr int kPictureGap = 2;

// Gives every row the list's row height.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  // The delegate takes the list as its Qt parent, so the list deletes it.
  explicit RowHeightDelegate(Listbox* list) : QStyledItemDelegate(list), m_list(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the height is overridden. Because uniform row heights are on, a change of height shows
    // only after setRowHeight lays the items out again.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_list->RowHeight());
  }

 private:
  Listbox* m_list;
};

// The number of ancestors: 0 for a top-level item. TextLeft and PaintCell use it to indent the
// first column.
int Depth(const QTreeWidgetItem* item) {
  int depth = 0;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Walks the shown rows in order; fn answers true to stop. Returns true when
// fn stopped the walk.
template <typename Fn>
bool VisitShown(QTreeWidgetItem* item, Fn& fn) {
  // A hidden item hides its whole subtree. The children of a collapsed item are never visited, so
  // they have no row number.
  if (item->isHidden()) return false;
  if (fn(item)) return true;
  if (item->isExpanded()) {
    for (int i = 0; i < item->childCount(); ++i) {
      if (VisitShown(item->child(i), fn)) return true;
    }
  }
  return false;
}

// fn is taken by value here and passed on by reference, so a counter captured by the lambda is
// shared across the whole recursion.
template <typename Fn>
void VisitShownRows(const QTreeWidget* tree, Fn fn) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (VisitShown(tree->topLevelItem(i), fn)) return;
  }
}

// Uses the view's icon size, or 16 x 16 when none is set. QIcon::actualSize may answer smaller
// than the size asked for, but never larger.
QSize PictureSize(const QIcon& icon, const QSize& iconSize) {
  return icon.actualSize(iconSize.isValid() ? iconSize : QSize(16, 16));
}

}  // namespace

// A row that sorts through its list's comparison.
class ListboxRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  // sortItems orders items through this operator. Inside a Listbox the comparison goes to
  // SortsBefore; in any other tree it falls back to Qt's text comparison.
  bool operator<(const QTreeWidgetItem& other) const override {
    auto* list = qobject_cast<Listbox*>(treeWidget());
    return list ? list->SortsBefore(*this, other) : QTreeWidgetItem::operator<(other);
  }
};

// The list starts flat (no decorated root, nothing expandable), with one column and no header. It
// selects one whole row at a time. Sorting is not enabled in Qt; rows are reordered only through
// Sort.
Listbox::Listbox(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new RowHeightDelegate(this));
  setUniformRowHeights(true);
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setSectionsClickable(true);
  // Column -1 shows no sort indicator, which matches m_iSortColumn starting at -1.
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  header()->setSortIndicatorShown(true);
  // Every Qt signal is handled inside AppServices::Guard under a name of its own, like the paint,
  // mouse and key handlers further down.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
    AppServices::Guard(QStringLiteral("Listbox.SortColumn"), [&] { HeadingClicked(column); });
  });
  connect(this, &QTreeWidget::itemSelectionChanged, this,
          [this] { AppServices::Guard(QStringLiteral("Listbox.Change"), [this] { Event_Change(); }); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    AppServices::Guard(QStringLiteral("Listbox.ExpandRow"), [&] { ItemExpanded(item); });
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    AppServices::Guard(QStringLiteral("Listbox.CollapseRow"), [&] { ItemCollapsed(item); });
  });
}

// In hierarchical mode this walks all shown rows on every call.
int Listbox::ListCount() const {
  if (!Hierarchical()) return topLevelItemCount();
  int count = 0;
  VisitShownRows(this, [&count](QTreeWidgetItem*) {
    ++count;
    return false;
  });
  return count;
}

int Listbox::AddRow(const QString& text) { return AddRow(QStringList{text}); }

// The row number is looked up after the item is placed, so a row added beneath an expanding folder
// gets its number inside that folder.
int Listbox::AddRow(const QStringList& cells) { return RowOf(AppendItem(cells)); }

// ShowIndicator is what marks a row as a folder: it shows the triangle while the folder is empty,
// and RowIsFolder and setExpanded test for it.
int Listbox::AddFolder(const QString& text) {
  QTreeWidgetItem* item = AppendItem(QStringList{text});
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return RowOf(item);
}

// The persistent index follows the item through sorts and inserts. It becomes invalid when the
// item is deleted, and LastIndex then answers -1.
QTreeWidgetItem* Listbox::AppendItem(const QStringList& cells) {
  auto* item = new ListboxRow(cells);
  if (m_aroExpanding.empty()) {
    addTopLevelItem(item);
  } else {
    m_aroExpanding.back()->addChild(item);
  }
  m_lastAdded = QPersistentModelIndex(indexFromItem(item));
  return item;
}

void Listbox::InsertRow(int row, const QString& text) {
  InsertItem(row, new ListboxRow(QStringList{text}));
}

void Listbox::InsertFolder(int row, const QString& text) {
  auto* item = new ListboxRow(QStringList{text});
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  InsertItem(row, item);
}

// At row == ListCount() the item is appended at top level, even while a folder is expanding.
// Otherwise it goes before the item shown at that row, under that item's parent. Example: with A,
// B (expanded, holding B1 and B2) and C, the rows are 0 to 4; InsertRow(3, X) puts X under B,
// before B2, and X becomes row 3. A row past ListCount() throws.
void Listbox::InsertItem(int row, QTreeWidgetItem* item) {
  if (row == ListCount()) {
    addTopLevelItem(item);
  } else {
    QTreeWidgetItem* at = CheckedItem(row);
    QTreeWidgetItem* parent = at->parent() ? at->parent() : invisibleRootItem();
    parent->insertChild(parent->indexOfChild(at), item);
  }
  m_lastAdded = QPersistentModelIndex(indexFromItem(item));
}

int Listbox::LastIndex() const {
  return m_lastAdded.isValid() ? RowOf(itemFromIndex(m_lastAdded)) : -1;
}

bool Listbox::RowIsFolder(int row) const {
  return CheckedItem(row)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

bool Listbox::Expanded(int row) const { return CheckedItem(row)->isExpanded(); }

// On a folder, expanding sets off itemExpanded at once, so ExpandRow runs before this call
// returns.
void Listbox::setExpanded(int row, bool expanded) {
  QTreeWidgetItem* item = CheckedItem(row);
  if (item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return;
  item->setExpanded(expanded);
}

// The row < 0 check skips items that are not shown. The folder is pushed before ExpandRow so that
// AddRow and AddFolder, called by its receivers, nest their rows under it. A receiver that expands
// a child pushes again, so the innermost folder is last. The catch pops the folder if a receiver
// throws, so that later rows are not sent beneath it.
void Listbox::ItemExpanded(QTreeWidgetItem* item) {
  const int row = RowOf(item);
  if (row < 0) return;
  m_aroExpanding.push_back(item);
  try {
    emit ExpandRow(row);
  } catch (...) {
    m_aroExpanding.pop_back();
    throw;
  }
  m_aroExpanding.pop_back();
}

// CollapseRow is raised while the children still exist, so receivers can still read them. The
// children are then deleted, and the next expansion must add them again through ExpandRow.
void Listbox::ItemCollapsed(QTreeWidgetItem* item) {
  const int row = RowOf(item);
  if (row >= 0) emit CollapseRow(row);
  const QList<QTreeWidgetItem*> children = item->takeChildren();
  qDeleteAll(children);
}

// The row tag lives in column 0, under its own role, apart from the cell tags.
QVariant Listbox::RowTag(int row) const { return CheckedItem(row)->data(0, kRowTagRole); }

void Listbox::setRowTag(int row, const QVariant& tag) {
  CheckedItem(row)->setData(0, kRowTagRole, tag);
}

// A null image removes the picture.
void Listbox::setRowPicture(int row, const QImage& picture) {
  CheckedItem(row)->setIcon(0, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
}

// Deleting the item removes it from the tree together with all the rows beneath it.
void Listbox::RemoveRow(int row) { delete CheckedItem(row); }

void Listbox::DeleteAllRows() {
  // Clearing the model drops the selection silently; drop it first so that
  // the owner hears of the change.
  selectionModel()->clearSelection();
  clear();
}

// Negative rows give nullptr. In flat mode topLevelItem also gives nullptr past the end. In
// hierarchical mode the walk stops at the row-th shown item.
QTreeWidgetItem* Listbox::ItemAt(int row) const {
  if (row < 0) return nullptr;
  if (!Hierarchical()) return topLevelItem(row);
  QTreeWidgetItem* found = nullptr;
  int i = 0;
  VisitShownRows(this, [&](QTreeWidgetItem* item) {
    if (i++ == row) found = item;
    return found != nullptr;
  });
  return found;
}

// An item that belongs to another tree, or to none, gives -1. The fast path serves flat top-level
// items; any other item is found by walking, and a hidden item gives -1.
int Listbox::RowOf(const QTreeWidgetItem* item) const {
  if (!item || item->treeWidget() != this) return -1;
  if (!Hierarchical() && !item->parent()) return indexFromItem(item).row();
  int row = -1;
  int i = 0;
  VisitShownRows(this, [&](QTreeWidgetItem* shown) {
    if (shown == item) row = i;
    ++i;
    return row >= 0;
  });
  return row;
}

// Uses the same fast path as RowOf, which skips the item lookup.
int Listbox::RowOfIndex(const QModelIndex& index) const {
  if (!Hierarchical() && !index.parent().isValid()) return index.row();
  return RowOf(itemFromIndex(index));
}

// Every setter and getter that takes a row goes through here, so any bad row throws instead of
// returning null.
QTreeWidgetItem* Listbox::CheckedItem(int row) const {
  QTreeWidgetItem* item = ItemAt(row);
  if (!item) throw OutOfBoundsException(QStringLiteral("Row %1 is not in the list").arg(row));
  return item;
}

QString Listbox::Cell(int row, int column) const { return CheckedItem(row)->text(column); }

void Listbox::setCell(int row, int column, const QString& text) {
  CheckedItem(row)->setText(column, text);
}

QVariant Listbox::CellTag(int row, int column) const { return ItemCellTag(*CheckedItem(row), column); }

void Listbox::setCellTag(int row, int column, const QVariant& value) {
  setItemCellTag(*CheckedItem(row), column, value);
}

QVariant Listbox::ItemCellTag(const QTreeWidgetItem& item, int column) {
  return item.data(column, kCellTagRole);
}

void Listbox::setItemCellTag(QTreeWidgetItem& item, int column, const QVariant& value) {
  item.setData(column, kCellTagRole, value);
}

// selectedItems is not in row order, so the smallest row is kept. Selected items that are not
// shown are skipped.
int Listbox::ListIndex() const {
  int first = -1;
  for (const QTreeWidgetItem* item : selectedItems()) {
    const int row = RowOf(item);
    if (row >= 0 && (first < 0 || row < first)) first = row;
  }
  return first;
}

// clear() drops both the selection and the current index. ClearAndSelect with Rows selects the
// whole row alone and makes it current. Either way itemSelectionChanged raises Change when the
// selection actually changes.
void Listbox::setListIndex(int row) {
  if (row < 0) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(indexFromItem(CheckedItem(row)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Unlike setSelected, this does not throw: rows past the end, which are painted as the empty area,
// simply count as not selected.
bool Listbox::Selected(int row) const {
  const QTreeWidgetItem* item = ItemAt(row);
  return item && item->isSelected();
}

void Listbox::setSelected(int row, bool selected) { CheckedItem(row)->setSelected(selected); }

void Listbox::setSortedColumn(int column, Qt::SortOrder order) {
  m_iSortColumn = column;
  m_sortOrder = order;
  header()->setSortIndicator(column, order);
  Sort();
}

// Example: column 2 sorted ascending, a click on 2 gives descending; a click on column 3 gives
// ascending.
void Listbox::HeadingClicked(int column) {
  const Qt::SortOrder order = column == m_iSortColumn && m_sortOrder == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  setSortedColumn(column, order);
}

// A column at or beyond columnCount() is ignored, as well as -1.
void Listbox::Sort() {
  if (m_iSortColumn < 0 || m_iSortColumn >= columnCount()) return;
  // The model reorders the rows as one layout change, so the selection and
  // the current row follow their rows and no change event is raised.
  sortItems(m_iSortColumn, m_sortOrder);
}

// The hook answers for ascending order; for descending order Qt reverses the result of operator<.
// The fallback compares texts without regard to case, so "apple" sorts before "Banana".
bool Listbox::SortsBefore(const QTreeWidgetItem& a, const QTreeWidgetItem& b) {
  const int column = m_iSortColumn;
  int result = 0;
  if (!Event_CompareRows(RowOf(&a), RowOf(&b), column, result)) {
    result = a.text(column).compare(b.text(column), Qt::CaseInsensitive);
  }
  return result < 0;
}

int Listbox::ColumnWidthActual(int column) const { return header()->sectionSize(column); }

// Example: with a font height of 16, the default row height is 20. A height of 0 or less falls
// back to this default.
int Listbox::RowHeight() const {
  return m_iRowHeight > 0 ? m_iRowHeight : fontMetrics().height() + 4;
}

// Uniform row heights are cached, so the layout must run again for the delegate to be asked for
// the new height.
void Listbox::setRowHeight(int height) {
  m_iRowHeight = height;
  doItemsLayout();
}

// Hierarchical() reads rootIsDecorated, so this switch also changes how row numbers are found: as
// top-level indexes when off, by walking the shown items when on.
void Listbox::setHierarchical(bool hierarchical) {
  setRootIsDecorated(hierarchical);
  setItemsExpandable(hierarchical);
}

// The lookup probes at the left of the first visual column, clamped to the viewport's edge, so any
// x on the row finds it, even one past the last column.
int Listbox::RowFromXY(int x, int y) const {
  Q_UNUSED(x);
  const int first = std::max(0, header()->sectionViewportPosition(header()->logicalIndex(0)));
  const QModelIndex index = indexAt(QPoint(first, y));
  return index.isValid() ? RowOfIndex(index) : -1;
}

// Gives -1 outside every section.
int Listbox::ColumnFromXY(int x, int y) const {
  Q_UNUSED(y);
  return header()->logicalIndexAt(x);
}

// The top and height come from the row's column-0 rectangle; the left and width come from the
// header section. A missing row gives an empty rectangle.
QRect Listbox::CellRect(int row, int column) const {
  const QTreeWidgetItem* item = ItemAt(row);
  if (!item) return QRect();
  const QRect r = visualRect(indexFromItem(item, 0));
  return QRect(header()->sectionViewportPosition(column), r.top(), header()->sectionSize(column),
               r.height());
}

void Listbox::InvalidateCell(int row, int column) { viewport()->update(CellRect(row, column)); }

// In the first visual column the text is indented once per level, plus once more for the triangle
// in hierarchical mode. A picture adds its width plus a gap on each side. Example: indentation 20,
// depth 1, hierarchical, 16-pixel picture: 40 + 16 + 4 = 60.
int Listbox::TextLeft(int row, int column) const {
  const QTreeWidgetItem* item = ItemAt(row);
  if (!item) return 0;
  int left = 0;
  if (column == header()->logicalIndex(0)) {
    left = indentation() * (Depth(item) + (rootIsDecorated() ? 1 : 0));
  }
  const QIcon icon = item->icon(column);
  if (!icon.isNull()) left += PictureSize(icon, iconSize()).width() + 2 * kPictureGap;
  return left;
}

// The font's line is centred in the area and its baseline is returned. Example: area height 20,
// font height 16, ascent 13: (20 - 16) / 2 + 13 = 15, at x = 4.
QPoint Listbox::TextPosition(const QPainter& g, const QSize& textArea) const {
  const QFontMetrics fm(g.font());
  return QPoint(kTextInset, (textArea.height() - fm.height()) / 2 + fm.ascent());
}

// The background hook runs between save and restore, so changes it makes to the painter do not
// reach the text layer. A row with no item stops after its background.
void Listbox::PaintCell(QPainter& g, const QSize& cell, int row, int column) {
  const QTreeWidgetItem* item = ItemAt(row);
  const bool selected = item && item->isSelected();

  g.save();
  if (!Event_CellBackgroundPaint(g, cell, row, column)) {
    g.fillRect(QRect(QPoint(0, 0), cell),
               palette().color(selected ? QPalette::Highlight : QPalette::Base));
  }
  g.restore();
  if (!item) return;

  const int left = TextLeft(row, column);
  const bool treeColumn = column == header()->logicalIndex(0);
  // The triangle is drawn only in hierarchical mode, for items that have children or are folders.
  // It fills the indentation slot just left of the picture and text.
  if (treeColumn && rootIsDecorated() &&
      (item->childCount() > 0 ||
       item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)) {
    QStyleOption option;
    option.initFrom(this);
    const int triangleRight = indentation() * (Depth(item) + 1);
    option.rect = QRect(triangleRight - indentation(), 0, indentation(), cell.height());
    option.state = QStyle::State_Item | QStyle::State_Children |
                   (item->isExpanded() ? QStyle::State_Open : QStyle::State_None);
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &g, this);
  }
  const QIcon icon = item->icon(column);
  if (!icon.isNull()) {
    const QSize size = PictureSize(icon, iconSize());
    // The picture ends one gap before the text area.
    const int pictureLeft = left - size.width() - kPictureGap;
    icon.paint(&g, QRect(QPoint(pictureLeft, (cell.height() - size.height()) / 2), size));
  }

  // The text layer is shifted so that its origin is the left of the text area. It gets the list's
  // font and the highlighted text colour when the row is selected, and by default the text is cut
  // off with an ellipsis to fit past the inset.
  g.save();
  g.translate(left, 0);
  g.setFont(font());
  g.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  const QSize area(cell.width() - left, cell.height());
  const QPoint at = TextPosition(g, area);
  if (!Event_CellTextPaint(g, area, row, column, at.x(), at.y())) {
    const QString text = g.fontMetrics().elidedText(item->text(column), Qt::ElideRight,
                                                    std::max(0, area.width() - at.x()));
    g.drawText(at, text);
  }
  g.restore();
}

// Columns are visited in visual order, and hidden sections are skipped. Each cell is clipped to
// its rectangle and shifted so PaintCell draws from (0, 0). Each cell is guarded on its own.
void Listbox::PaintCells(QPainter& painter, int row, int top, int height) {
  const QHeaderView* head = header();
  for (int visual = 0; visual < head->count(); ++visual) {
    const int column = head->logicalIndex(visual);
    if (head->isSectionHidden(column)) continue;
    const QRect cell(head->sectionViewportPosition(column), top, head->sectionSize(column), height);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.translate(cell.topLeft());
    AppServices::Guard(QStringLiteral("Listbox.PaintCell"),
                       [&] { PaintCell(painter, cell.size(), row, column); });
    painter.restore();
  }
}

// This replaces Qt's drawing of the row entirely. The hooks are not const, hence the const_cast.
void Listbox::drawRow(QPainter* painter, const QStyleOptionViewItem& options,
                      const QModelIndex& index) const {
  auto* self = const_cast<Listbox*>(this);
  self->PaintCells(*painter, RowOfIndex(index), options.rect.top(), options.rect.height());
}

// The filler rows are numbered from ListCount() on, so PaintCell finds no item and paints only
// their background. For an empty list they start at the top of the viewport.
void Listbox::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  // The empty area below the last row is painted as further rows, so that
  // their backgrounds continue down to the bottom of the list.
  const int count = ListCount();
  int top = 0;
  if (count > 0) top = visualRect(indexFromItem(ItemAt(count - 1))).bottom() + 1;
  const int height = RowHeight();
  if (height <= 0) return;
  QPainter painter(viewport());
  for (int row = count; top < viewport()->height(); ++row, top += height) {
    PaintCells(painter, row, top, height);
  }
}

// Only the left button is offered. Event_MouseDown gets viewport coordinates; Event_CellClick gets
// coordinates inside the cell. Example: a press at (130, 47) in a cell at (100, 40) arrives as
// (30, 7).
bool Listbox::PressSwallowed(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const QPoint pos = event->position().toPoint();
  bool swallowed = false;
  AppServices::Guard(QStringLiteral("Listbox.MouseDown"), [&] {
    if (Event_MouseDown(pos.x(), pos.y())) {
      swallowed = true;
      return;
    }
    const int row = RowFromXY(pos.x(), pos.y());
    const int column = ColumnFromXY(pos.x(), pos.y());
    if (row < 0 || column < 0) return;
    const QRect cell = CellRect(row, column);
    swallowed = Event_CellClick(row, column, pos.x() - cell.left(), pos.y() - cell.top());
  });
  return swallowed;
}

// The result is kept so that the moves and the release after a swallowed press never reach
// QTreeWidget, which would otherwise select rows or start a drag.
void Listbox::mousePressEvent(QMouseEvent* event) {
  m_bPressSwallowed = PressSwallowed(event);
  if (m_bPressSwallowed) {
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is offered like any other press.
  m_bPressSwallowed = PressSwallowed(event);
  if (m_bPressSwallowed) {
    event->accept();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
  // DoubleClick follows the base handling, so the selection has already moved to the clicked row.
  if (event->button() == Qt::LeftButton) {
    AppServices::Guard(QStringLiteral("Listbox.DoubleClick"), [this] { emit DoubleClick(); });
  }
}

// Moves are held back only while the left button is still down.
void Listbox::mouseMoveEvent(QMouseEvent* event) {
  if (m_bPressSwallowed && (event->buttons() & Qt::LeftButton)) {
    event->accept();
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

// The release ends the swallowed press, so the next press is judged fresh.
void Listbox::mouseReleaseEvent(QMouseEvent* event) {
  if (m_bPressSwallowed) {
    m_bPressSwallowed = false;
    event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

// Keys the hook leaves unhandled go to QTreeWidget for its usual navigation.
void Listbox::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  AppServices::Guard(QStringLiteral("Listbox.KeyDown"),
                     [&] { handled = Event_KeyDown(ControlEvents::KeyString(*event)); });
  if (handled) {
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// m_bOpened makes Event_Open run on the first showing only, not when the list is shown again.
void Listbox::showEvent(QShowEvent* event) {
  QTreeWidget::showEvent(event);
  if (m_bOpened) return;
  m_bOpened = true;
  AppServices::Guard(QStringLiteral("Listbox.Open"), [this] { Event_Open(); });
}

// By default the hooks only raise their signals or answer false, which leaves the list's own
// behaviour in place.
void Listbox::Event_Open() { emit Open(); }

void Listbox::Event_Change() { emit Change(); }

bool Listbox::Event_MouseDown(int, int) { return false; }

bool Listbox::Event_CellClick(int, int, int, int) { return false; }

bool Listbox::Event_KeyDown(const QString&) { return false; }

bool Listbox::Event_CellBackgroundPaint(QPainter&, const QSize&, int, int) { return false; }

bool Listbox::Event_CellTextPaint(QPainter&, const QSize&, int, int, int, int) { return false; }

bool Listbox::Event_CompareRows(int, int, int, int&) { return false; }
