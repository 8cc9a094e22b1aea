#include "controls/clsLibraryListbox.h"

#include <QPainter>

clsLibraryListbox::clsLibraryListbox(QWidget* parent) : CustomCellListbox(parent) {}

void clsLibraryListbox::PaintUnderCellObject(QPainter& g, const QSize& cell, int, int column) {
  // The column separator, on the rightmost pixel column of a cell that is
  // exactly as wide as its column.
  if (ColumnWidthActual(column) == cell.width() && column < ColumnCount()) {
    g.setPen(QColor(170, 170, 170));
    g.drawLine(cell.width() - 1, 0, cell.width() - 1, cell.height());
  }
}

bool clsLibraryListbox::Event_KeyDown(const QString& key) {
  if (onKeyDown && onKeyDown(key)) return true;
  const int code = key.isEmpty() ? 0 : key.at(0).unicode();
  if (code == 8 || code == 127) {
    if (ListIndex() >= 0) emit DeleteSelection();
    return true;
  }
  return false;
}
