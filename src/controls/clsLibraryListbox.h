#pragma once

#include <functional>

#include "controls/CustomCellListbox.h"

// The common base of the library's record lists: grey column separators,
// Backspace and Delete turned into DeleteSelection, and the events through
// which the flag and rating cells report a click.
class clsLibraryListbox : public CustomCellListbox {
  Q_OBJECT

 public:
  explicit clsLibraryListbox(QWidget* parent = nullptr);

  // Asked for every key before the list's own handling; true: the owner took it.
  std::function<bool(const QString& key)> onKeyDown;

 signals:
  // A flag cell on the selected row was clicked.
  void CellFlagAction(int row, int column);
  // A rating cell on the selected row was clicked; rating is 0 to 5.
  void CellRatingAction(int row, int column, int rating);
  // Backspace or Delete was pressed while a row is selected.
  void DeleteSelection();

 protected:
  void PaintUnderCellObject(QPainter& g, const QSize& cell, int row, int column) override;
  bool Event_KeyDown(const QString& key) override;
};
