#pragma once

#include <QColor>
#include <QPersistentModelIndex>

#include <functional>

#include "controls/Listbox.h"

// The source list: rows whose text begins with "~" are section headers, drawn
// as grey bold captions without the "~" and never selectable; the selected
// ordinary row is filled with the list's own dark blue.
class CategoryListbox : public Listbox {
  Q_OBJECT

 public:
  explicit CategoryListbox(QWidget* parent = nullptr);

  // The fill of every cell that is not a selected row, and of the empty area
  // below the last row.
  QColor BackColor() const { return m_BackColor; }
  void setBackColor(const QColor& colour);

  // The last row accepted as the selection, -1 when none (or when that row is
  // no longer in the list).
  int iSelected() const;

  // Selecting a header puts the selection back on the last accepted row.
  void setListIndex(int row) override;

  // Asked before the list paints a cell's background; true: the owner did.
  std::function<bool(QPainter& g, const QSize& cell, int row, int column)> onCellBackgroundPaint;

 protected:
  // The keyboard passes over headers without selecting them.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void Event_Change() override;
  bool Event_MouseDown(int x, int y) override;
  bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
  bool Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column, int x,
                           int y) override;

 private:
  bool IsCategoryHeader(int row, int column) const;

  QColor m_BackColor = QColor(255, 255, 255);
  // The accepted row, kept by its item so that it follows the row when rows
  // are inserted or removed above it, and is forgotten when the row goes.
  QPersistentModelIndex m_selected;
};
