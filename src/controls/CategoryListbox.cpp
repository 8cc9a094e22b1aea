#include "controls/CategoryListbox.h"

#include <QPainter>

#include "controls/ControlFonts.h"

CategoryListbox::CategoryListbox(QWidget* parent) : Listbox(parent) {}

void CategoryListbox::setListIndex(int row) {
  // Selecting a header and then putting the selection back in the middle of
  // the selection model's own notice would make it report the selection
  // changing back and forth several times; refusing the header here leaves
  // the owner one notice at most.
  Listbox::setListIndex(IsCategoryHeader(row, 0) ? iSelected() : row);
}

QItemSelectionModel::SelectionFlags CategoryListbox::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
  if (index.isValid() && IsCategoryHeader(RowOfIndex(index), 0)) return QItemSelectionModel::NoUpdate;
  return Listbox::selectionCommand(index, event);
}

void CategoryListbox::setBackColor(const QColor& colour) {
  m_BackColor = colour;
  viewport()->update();
}

int CategoryListbox::iSelected() const {
  if (!m_selected.isValid()) return -1;
  return RowOf(itemFromIndex(m_selected));
}

bool CategoryListbox::IsCategoryHeader(int row, int column) const {
  if (row < 0 || row >= ListCount() || column < 0) return false;
  return ItemAt(row)->text(column).startsWith(QLatin1Char('~'));
}

void CategoryListbox::Event_Change() {
  // Headers are refused before they are selected; this keeps the rule for a
  // header row that became selected in any other way.
  const int i = ListIndex();
  const int accepted = iSelected();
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
    return IsCategoryHeader(row, column);
  }
  return false;
}

bool CategoryListbox::Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                                int column) {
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
  if (IsCategoryHeader(row, column)) {
    g.setPen(QColor(0x66, 0x66, 0x66));
    g.setFont(ControlFonts::Font(QStringLiteral("System"), 0, true));
    const QFontMetrics fm = g.fontMetrics();
    left = 0;
    baseline = (RowHeight() - fm.height()) / 2 + fm.ascent();
    text = text.mid(1);
  } else if (Selected(row)) {
    QFont bold = g.font();
    bold.setBold(true);
    g.setFont(bold);
    g.setPen(QColor(255, 255, 255));
  }
  g.drawText(left, baseline, g.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width() - left));
  return true;
}
