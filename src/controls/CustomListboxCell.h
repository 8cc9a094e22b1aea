#pragma once

#include <QMetaType>
#include <QSize>
#include <QVariant>

#include <memory>

class CustomCellListbox;
class QPainter;

// The base of the objects that paint a list cell and answer clicks on it.
// A cell holds no reference to its list: the list is passed to every call.
class CustomListboxCell {
 public:
  virtual ~CustomListboxCell();

  // A click at (x, y) inside the cell; true when the cell handled it.
  virtual bool CellClick(CustomCellListbox& listbox, int row, int column, int x, int y);
  // Paints the cell into g, whose origin is the cell's top-left corner.
  virtual void CellPaint(CustomCellListbox& listbox, QPainter& g, const QSize& cell, int row,
                         int column);
};

// What a cell of a CustomCellListbox keeps as its tag: the cell object beside
// the owner's own tag value.
struct CustomCellPair {
  std::shared_ptr<CustomListboxCell> cell;
  QVariant tag;

  bool operator==(const CustomCellPair& other) const {
    return cell == other.cell && tag == other.tag;
  }
};

Q_DECLARE_METATYPE(CustomCellPair)
