#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "controls/Listbox.h"

class MenuItem;
class QMenu;
class QMimeData;

// The source list. Its owner marks the rows that are section headers: a
// header is drawn as a grey bold caption (without a leading "~") and is never
// selectable; the selected ordinary row is filled with the list's own dark
// blue. Whether a row is a header is the owner's mark alone: an ordinary row
// whose text begins with "~" is shown and selected like any other.
//
// Beyond its painting the list passes the framework's events on to its owner:
// dragging a row out, drags over it and drops of the raw data types it
// accepts, the contextual menu, and the in-place editing of a cell.
class CategoryListbox : public Listbox {
  Q_OBJECT

 public:
  explicit CategoryListbox(QWidget* parent = nullptr);

  // The fill of every cell that is not a selected row, and of the empty area
  // below the last row.
  QColor BackColor() const { return m_BackColor; }
  void setBackColor(const QColor& colour);

  // The header mark of a row; a row added later is no header.
  bool RowHeading(int row) const;
  void setRowHeading(int row, bool heading);

  // The last row accepted as the selection, -1 when none (or when that row is
  // no longer in the list).
  int iSelected() const;

  // Selecting a header puts the selection back on the last accepted row.
  void setListIndex(int row) override;

  // With a selection required, a click below the rows keeps the selection.
  bool RequiresSelection = false;

  // Asked before the list paints a cell's background; true: the owner did.
  std::function<bool(QPainter& g, const QSize& cell, int row, int column)> onCellBackgroundPaint;

  // Drag and drop. Drags that carry none of the accepted data types are
  // refused before the owner hears of them. fromThisProgram tells whether the
  // drag started in this running program.
  void AcceptRawDataDrop(const QString& mimeType);
  QStringList AcceptedDropTypes() const { return m_arsDropType; }
  // Fills the data of a drag of the row; true starts the drag.
  std::function<bool(QMimeData& data, int row)> onDragRow;
  // A drag came over the list.
  std::function<void()> onDragEnter;
  // A drag moves over the point (x, y) of the list.
  std::function<void(int x, int y, const QMimeData& data, bool fromThisProgram)> onDragOver;
  // The drag left the list without a drop.
  std::function<void()> onDragExit;
  std::function<void(const QMimeData& data, bool fromThisProgram)> onDropObject;

  // The contextual menu: the owner fills base with the items for the point
  // (x, y) of the list and answers whether to show it. After the user chose
  // an item (which has run its own action) the owner hears of it.
  std::function<bool(MenuItem& base, int x, int y)> onConstructContextualMenu;
  std::function<bool(MenuItem* item)> onContextualMenuAction;
  // Builds and shows the contextual menu for the point (x, y).
  void ShowContextualMenu(int x, int y);

  // In-place editing of a cell: CellGotFocus when its editor takes the
  // keyboard, CellAction when the user ends the edit (Escape ends it
  // without). The row's text is then the edited text.
  void EditCell(int row, int column);
  QLineEdit* ActiveEditor() const { return m_editor.data(); }

 signals:
  void CellGotFocus(int row, int column);
  void CellAction(int row, int column);

 protected:
  // The keyboard passes over headers without selecting them.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void Event_Change() override;
  bool Event_MouseDown(int x, int y) override;
  bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
  bool Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column, int x,
                           int y) override;

  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override { return m_arsDropType; }
  // Rows are only ever copied out, so that a drag never removes them.
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  // A removed row takes its selection with it; no other row is selected in
  // its place.
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

  // Pops the menu up at a screen point and answers the action chosen.
  virtual QAction* RunMenu(QMenu& menu, const QPoint& screenPoint);

 private:
  bool IsCategoryHeader(int row, int column) const;
  bool CarriesAcceptedType(const QMimeData* data) const;

  QColor m_BackColor = QColor(255, 255, 255);
  // The accepted row, kept by its item so that it follows the row when rows
  // are inserted or removed above it, and is forgotten when the row goes.
  QPersistentModelIndex m_selected;
  QStringList m_arsDropType;
  QPointer<QLineEdit> m_editor;
  QPersistentModelIndex m_editing;
};
