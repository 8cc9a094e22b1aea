#pragma once

#include <QTableWidget>

#include <functional>
#include <memory>

namespace DataFile {
class Author;
}

// The list of a document's authors in the metadata editor: rows of two
// columns, a narrow grip column and the author's name, each row tagged with
// its author record (none while a new name is being typed). Names are edited
// in place, and rows are dragged within the list; the owner moves them.
//
// When the in-place editor of a cell closes, a commit of its text is
// reported (CellAction) before the loss of focus (CellLostFocus), which
// comes also when the edit was abandoned. Both come once the editor is gone,
// so that their handlers may add and remove rows.
//
// For the keyboard the list is one field: Tab and Shift+Tab move on from it,
// also from a cell being edited, whose text is then committed.
class ccAuthorListbox : public QTableWidget {
  Q_OBJECT

 public:
  using AuthorPtr = std::shared_ptr<DataFile::Author>;

  explicit ccAuthorListbox(QWidget* parent = nullptr);

  int ListCount() const { return rowCount(); }
  // Adds a row with empty cells and no tag at the end.
  void AddRow();
  // Inserts a row with empty cells and no tag before the row.
  void InsertRow(int row);
  void RemoveRow(int row);
  void DeleteAllRows();
  // The row added last; -1 before any.
  int LastIndex() const { return m_iLastIndex; }

  // Cells and tags; a row outside the list reads as empty.
  QString Cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  AuthorPtr RowTag(int row) const;
  void setRowTag(int row, const AuthorPtr& author);

  // The selected row; -1 when none is.
  int ListIndex() const;
  void setListIndex(int row);
  // Makes the column's cells editable in place (or not).
  void setColumnEditable(int column, bool editable);
  // Opens the in-place editor on the cell.
  void EditCell(int row, int column);
  int RowHeight() const;

  // The row before which a drop at the point (in the viewport) lands,
  // counted with the dragged row still in its place: 0 above the first row,
  // ListCount() below the last.
  int DropRow(const QPoint& point) const;

  // Paints a cell's background, given a painter whose origin is the cell's
  // top-left corner and the cell's size; true when it has painted it, so the
  // list draws no background (nor selection) of its own there.
  std::function<bool(QPainter& g, const QSize& cell, int row, int column)> CellBackgroundPaint;

 signals:
  void Change();
  void CellAction(int row, int column);
  void CellLostFocus(int row, int column);
  // A row of this list was dropped before dropRow (see DropRow). The list
  // itself moves nothing.
  void DragReorderRows(int dropRow);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class ccAuthorListboxDelegate;
  bool IsOwnDrag(const QMimeData* data) const;
  QTableWidgetItem* NewItem(int column) const;

  QPersistentModelIndex m_oEditedIndex;
  bool m_bCommitted = false;
  int m_iLastIndex = -1;
  std::vector<bool> m_abEditable = {false, false};
};
