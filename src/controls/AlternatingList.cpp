/*
 * Paints the list's cells. With alternate rows on, each background is filled with the highlight
 * colour or the even or odd row colour, and then CellBackgroundPaint is raised. Text is drawn here
 * unless onCellTextPaint says the owner drew it.
 */
#include "controls/AlternatingList.h"

#include <QPainter>

#include "controls/qarColors.h"

AlternatingList::AlternatingList(QWidget* parent) : Listbox(parent) {}

bool AlternatingList::Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                                int column) {
  if (m_bAlternateRows) {
    QColor colour;
    if (Selected(row)) {
      colour = qarColors::iAppsHighLightColor();
    } else if (row % 2 == 0) {
      colour = qarColors::listRowColorEven();
    } else {
      colour = qarColors::listRowColorOdd();
    }
    g.setPen(colour);
    g.fillRect(QRect(QPoint(0, 0), cell), colour);
  }
  // Raised whether alternate rows are on or off, and after any fill, so handlers paint over the
  // row colour.
  RaiseCellBackgroundPaint(g, cell, row, column);
  return true;
}

void AlternatingList::RaiseCellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                               int column) {
  emit CellBackgroundPaint(g, cell, row, column);
}

bool AlternatingList::Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column,
                                          int x, int y) {
  if (onCellTextPaint && onCellTextPaint(g, textArea, row, column, x, y)) return true;
  // Both handlers return true, telling Listbox the cell has been painted.
  g.setPen(Selected(row) ? QColor(255, 255, 255) : QColor(0, 0, 0));
  const QString text =
      g.fontMetrics().elidedText(Cell(row, column), Qt::ElideRight, textArea.width());
  g.drawText(x, y, text);
  return true;
}
