/*
 * Keeps a cell object and the owner's tag together as one CustomCellPair inside the base list's
 * cell tag. Each setter reads the stored pair, replaces one half and writes the whole pair back.
 * Painting raises the background layer first and paints the cell object on top of it. A click goes
 * to the cell object first, and reaches the owner's onCellClick only when the object declines it.
 */
#include "controls/CustomCellListbox.h"

#include <utility>

CustomCellListbox::CustomCellListbox(QWidget* parent) : AlternatingList(parent) {}

CustomCellPair CustomCellListbox::PairOf(const QVariant& stored) {
  // Any stored tag that is not a CustomCellPair, an invalid QVariant included, reads as an empty
  // pair: no cell object and an invalid tag.
  if (stored.metaType() != QMetaType::fromType<CustomCellPair>()) return CustomCellPair();
  return stored.value<CustomCellPair>();
}

CustomCellPair CustomCellListbox::StoredPair(int row, int column) const {
  // Reads the raw tag through the base class, because this class's CellTag override returns only
  // the owner's half.
  return PairOf(AlternatingList::CellTag(row, column));
}

QVariant CustomCellListbox::CellTag(int row, int column) const {
  return StoredPair(row, column).tag;
}

void CustomCellListbox::setCellTag(int row, int column, const QVariant& value) {
  // The stored cell object is carried over, so setting the owner's value never drops it.
  const CustomCellPair pair{StoredPair(row, column).cell, value};
  AlternatingList::setCellTag(row, column, QVariant::fromValue(pair));
}

std::shared_ptr<CustomListboxCell> CustomCellListbox::CustomCell(int row, int column) const {
  return StoredPair(row, column).cell;
}

void CustomCellListbox::setCustomCell(int row, int column,
                                      std::shared_ptr<CustomListboxCell> cell) {
  // The mirror of setCellTag: the owner's tag is carried over while the object is replaced.
  const CustomCellPair pair{std::move(cell), StoredPair(row, column).tag};
  AlternatingList::setCellTag(row, column, QVariant::fromValue(pair));
}

void CustomCellListbox::setItemCustomCell(QTreeWidgetItem& item, int column,
                                          std::shared_ptr<CustomListboxCell> cell) {
  setItemCellPair(item, column, {std::move(cell), ItemCellPair(item, column).tag});
}

CustomCellPair CustomCellListbox::ItemCellPair(const QTreeWidgetItem& item, int column) {
  return PairOf(ItemCellTag(item, column));
}

void CustomCellListbox::setItemCellPair(QTreeWidgetItem& item, int column, const CustomCellPair& pair) {
  setItemCellTag(item, column, QVariant::fromValue(pair));
}

void CustomCellListbox::RaiseCellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                                 int column) {
  PaintUnderCellObject(g, cell, row, column);
  // A row at or past ListCount() has no item to hold a cell object, so only the background layer
  // is painted for it.
  if (row >= ListCount()) return;
  if (const std::shared_ptr<CustomListboxCell> object = CustomCell(row, column)) {
    object->CellPaint(*this, g, cell, row, column);
  }
}

void CustomCellListbox::PaintUnderCellObject(QPainter& g, const QSize& cell, int row, int column) {
  emit CellBackgroundPaint(g, cell, row, column);
}

bool CustomCellListbox::Event_CellClick(int row, int column, int x, int y) {
  const std::shared_ptr<CustomListboxCell> cell = CustomCell(row, column);
  if (!cell) return false;
  // A handled click also repaints the cell, so any change the object made to its own state shows
  // at once.
  if (cell->CellClick(*this, row, column, x, y)) {
    emit CustomCellClick(cell);
    InvalidateCell(row, column);
    return true;
  }
  // Without a callback an unhandled click reports false to the list.
  return onCellClick ? onCellClick(cell) : false;
}
