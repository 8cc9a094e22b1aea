#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <vector>

class QPainter;
class ListboxRow;

// The list control that the program's lists build on. Rows are counted from 0
// in the order they are shown, the rows of expanded folders included; a row
// has one cell per column, each with a text and a tag of any value. Every
// cell is painted in two layers through overridable hooks: its background,
// then its text. A hook that answers true has painted that layer itself.
//
// Mouse presses, keys, selection changes and the first showing reach the
// Event_ hooks; the list raises Change, DoubleClick and Open to its owner.
//
// Hierarchical rows (Hierarchical() on): a folder row shows its disclosure
// triangle also while nothing lies beneath it. Expanding a folder, by the
// user or through setExpanded, raises ExpandRow at once, and the rows added
// while that event runs go beneath the folder in the order added (each
// followed by its own rows when it is expanded in turn). Collapsing raises
// CollapseRow and then removes every row beneath the folder.
//
// A click on a shown column heading sorts the rows by that column, a second
// click on the same heading reverses the order. Rows are compared through
// Event_CompareRows, else by their cell texts; rows added later go to the
// end until the next sort.
class Listbox : public QTreeWidget {
  Q_OBJECT

 public:
  explicit Listbox(QWidget* parent = nullptr);

  // Rows.
  int ListCount() const;
  int AddRow(const QString& text);
  int AddRow(const QStringList& cells);
  int AddFolder(const QString& text);
  // A new row in the place of the row shown at that index, at its level; that
  // row and the rows after it move down. At ListCount() the row is appended.
  void InsertRow(int row, const QString& text);
  void InsertFolder(int row, const QString& text);
  // The row added or inserted last; -1 when it is not shown (or none was).
  int LastIndex() const;
  bool RowIsFolder(int row) const;
  bool Expanded(int row) const;
  // Expands or collapses a folder row; nothing for another row.
  void setExpanded(int row, bool expanded);
  // A value the owner keeps with a row.
  QVariant RowTag(int row) const;
  void setRowTag(int row, const QVariant& tag);
  // The picture drawn before the row's text in the first column.
  void setRowPicture(int row, const QImage& picture);
  void RemoveRow(int row);
  void DeleteAllRows();
  // The item shown as the row; nullptr outside 0 .. ListCount() - 1.
  QTreeWidgetItem* ItemAt(int row) const;
  // The row that shows the item; -1 when it is not shown.
  int RowOf(const QTreeWidgetItem* item) const;

  // Cells. A row outside the list raises OutOfBoundsException.
  QString Cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  virtual QVariant CellTag(int row, int column) const;
  virtual void setCellTag(int row, int column, const QVariant& value);
  // The stored cell tag of an item, also of one that is not in a list yet, so
  // that rows can be written in full before they are added.
  static QVariant ItemCellTag(const QTreeWidgetItem& item, int column);
  static void setItemCellTag(QTreeWidgetItem& item, int column, const QVariant& value);

  // Selection. ListIndex is the first selected row, -1 when none is selected;
  // setting it selects that row alone (-1 clears the selection).
  int ListIndex() const;
  virtual void setListIndex(int row);
  bool Selected(int row) const;
  void setSelected(int row, bool selected);

  // Columns and geometry, in viewport coordinates.
  int ColumnCount() const { return columnCount(); }
  int ColumnWidthActual(int column) const;
  int RowHeight() const;
  void setRowHeight(int height);
  bool Hierarchical() const { return rootIsDecorated(); }
  void setHierarchical(bool hierarchical);
  int RowFromXY(int x, int y) const;
  int ColumnFromXY(int x, int y) const;
  QRect CellRect(int row, int column) const;
  void InvalidateCell(int row, int column);

  // Where a cell's text area starts: past the indentation, the disclosure
  // triangle and the row picture in the first column.
  int TextLeft(int row, int column) const;
  // The position inside the text area at which the text is drawn by default.
  QPoint TextPosition(const QPainter& g, const QSize& textArea) const;

  // Sorting. SortedColumn is -1 until a column is sorted; rows then keep the
  // order in which they were added.
  int SortedColumn() const { return m_iSortColumn; }
  Qt::SortOrder ColumnSortDirection() const { return m_sortOrder; }
  // Makes the column the sort column and sorts the rows by it.
  void setSortedColumn(int column, Qt::SortOrder order);
  // Sorts the top-level rows by the sort column, keeping the selection; a
  // sort never changes a row. Nothing without a sort column.
  void Sort();

  // Paints one cell into g, whose origin is the cell's top-left corner. Rows
  // at or past ListCount() are the empty area below the last row: only their
  // background is painted.
  void PaintCell(QPainter& g, const QSize& cell, int row, int column);

 signals:
  void Open();
  void Change();
  // A folder row was expanded or collapsed (see above).
  void ExpandRow(int row);
  void CollapseRow(int row);
  // A double click anywhere in the list, after it has moved the selection;
  // not raised when the press was swallowed.
  void DoubleClick();

 protected:
  virtual void Event_Open();
  virtual void Event_Change();
  // True swallows the press.
  virtual bool Event_MouseDown(int x, int y);
  // x and y are the press inside the cell; true means the click was handled.
  virtual bool Event_CellClick(int row, int column, int x, int y);
  // True means the key was handled.
  virtual bool Event_KeyDown(const QString& key);
  virtual bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
  virtual bool Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column, int x,
                                   int y);
  // Compares two rows by a column for ascending order: true when result is
  // set (negative: row1 comes first, 0: equal, positive: row1 comes after);
  // false leaves the comparison to the cell texts.
  virtual bool Event_CompareRows(int row1, int row2, int column, int& result);

  void drawRow(QPainter* painter, const QStyleOptionViewItem& options,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

  int RowOfIndex(const QModelIndex& index) const;

 private:
  friend class ListboxRow;
  QTreeWidgetItem* CheckedItem(int row) const;
  // Adds a new row where rows go now: at the end, or beneath the folder
  // being expanded.
  QTreeWidgetItem* AppendItem(const QStringList& cells);
  void InsertItem(int row, QTreeWidgetItem* item);
  void ItemExpanded(QTreeWidgetItem* item);
  void ItemCollapsed(QTreeWidgetItem* item);
  void HeadingClicked(int column);
  bool SortsBefore(const QTreeWidgetItem& a, const QTreeWidgetItem& b);
  void PaintCells(QPainter& painter, int row, int top, int height);
  bool PressSwallowed(QMouseEvent* event);

  // The folders whose expand events run, innermost last.
  std::vector<QTreeWidgetItem*> m_aroExpanding;
  QPersistentModelIndex m_lastAdded;
  int m_iRowHeight = 0;
  bool m_bOpened = false;
  bool m_bPressSwallowed = false;
  int m_iSortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
