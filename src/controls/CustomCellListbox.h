#pragma once

#include <functional>
#include <memory>

#include "controls/AlternatingList.h"
#include "controls/CustomListboxCell.h"

// A list whose cells may hold a cell object that paints the cell and answers
// clicks on it, while the owner keeps using the cell tag for its own value.
// Both live side by side in the cell's stored tag (a CustomCellPair); a
// stored tag of any other kind holds neither.
class CustomCellListbox : public AlternatingList {
  Q_OBJECT

 public:
  explicit CustomCellListbox(QWidget* parent = nullptr);

  // The owner's tag value; setting it keeps the cell object.
  QVariant CellTag(int row, int column) const override;
  void setCellTag(int row, int column, const QVariant& value) override;
  // The cell object; setting it keeps the owner's tag value.
  virtual std::shared_ptr<CustomListboxCell> CustomCell(int row, int column) const;
  virtual void setCustomCell(int row, int column, std::shared_ptr<CustomListboxCell> cell);
  // The same for an item that need not be in a list yet.
  static void setItemCustomCell(QTreeWidgetItem& item, int column,
                                std::shared_ptr<CustomListboxCell> cell);
  // The cell object and the tag of an item's cell together, read or written
  // at once: a cell rewritten in place is looked at once.
  static CustomCellPair ItemCellPair(const QTreeWidgetItem& item, int column);
  static void setItemCellPair(QTreeWidgetItem& item, int column, const CustomCellPair& pair);

  // A click that the cell object did not handle; the answer goes back to the
  // list (true: the click counts as handled).
  std::function<bool(const std::shared_ptr<CustomListboxCell>& cell)> onCellClick;

 signals:
  // A click that the cell object handled.
  void CustomCellClick(std::shared_ptr<CustomListboxCell> cell);

 protected:
  void RaiseCellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) final;
  // The layer between the row colour and the cell object: raises
  // CellBackgroundPaint; a subclass that handles the event overrides it.
  virtual void PaintUnderCellObject(QPainter& g, const QSize& cell, int row, int column);
  bool Event_CellClick(int row, int column, int x, int y) override;

 private:
  CustomCellPair StoredPair(int row, int column) const;
  static CustomCellPair PairOf(const QVariant& stored);
};
