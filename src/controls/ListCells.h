#pragma once

#include "controls/CustomListboxCell.h"

// The cells of the library lists. A cell never changes its own value: a
// click is reported to the list's owner, which shows the change by giving
// the row new cells.

// A rating of 0 to 5 as grey asterisks; a click on the selected row sets it.
class clsRatingCell : public CustomListboxCell {
 public:
  explicit clsRatingCell(int rating = 0) : iRating(rating) {}

  // The rating a click at x inside the cell chooses: 0 to 5.
  static int RatingAt(int x);

  bool CellClick(CustomCellListbox& listbox, int row, int column, int x, int y) override;
  void CellPaint(CustomCellListbox& listbox, QPainter& g, const QSize& cell, int row,
                 int column) override;

  // Filled positions; more than 5 shows five, 0 or less none.
  int iRating = 0;
};

// A yellow flag when set; a click on the selected row is reported.
class clsFlagCell : public CustomListboxCell {
 public:
  explicit clsFlagCell(bool value = false) : bValue(value) {}

  bool CellClick(CustomCellListbox& listbox, int row, int column, int x, int y) override;
  void CellPaint(CustomCellListbox& listbox, QPainter& g, const QSize& cell, int row,
                 int column) override;

  bool bValue = false;
};

// A check mark when set; takes no clicks.
class clsCheckmarkCell : public CustomListboxCell {
 public:
  explicit clsCheckmarkCell(bool value = false) : bValue(value) {}

  void CellPaint(CustomCellListbox& listbox, QPainter& g, const QSize& cell, int row,
                 int column) override;

  bool bValue = false;
};
