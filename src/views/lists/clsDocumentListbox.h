#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/clsLibraryListbox.h"

class QMimeData;
class QTreeWidgetItem;

namespace DataFile {
class Document;
}
namespace ZNT_ActiveRecord {
class Base;
class List;
}  // namespace ZNT_ActiveRecord

// The multi-column list of library documents. One row shows one document and
// keeps the record itself. The list knows eleven logical columns, each with a
// display position; an owner hides the columns it does not want, and the code
// that writes rows never needs to know which are shown.
//
// Beyond its base it paints placeholder titles and authors grey (and, when
// asked, unread documents bold), sorts flag, rating, year and date columns by
// value, refills itself from a record list while keeping one document
// selected, and keeps its Change event quiet while it refills.
class clsDocumentListbox : public clsLibraryListbox {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // The logical columns.
  enum Column : int {
    kFlag = 0,
    kTitle = 1,
    kAuthors = 2,
    kYear = 3,
    kJournal = 4,
    kVolume = 5,
    kIssue = 6,
    kRating = 7,
    kLastRead = 8,
    kImported = 9,
    kImportedMark = 10,
  };
  static constexpr int kColumnCount = 11;

  explicit clsDocumentListbox(QWidget* parent = nullptr);
  ~clsDocumentListbox() override;

  // Whether the logical column (0 to 10) is shown. Hiding closes the gap it
  // leaves; a column shown again takes its default place among the others.
  bool ColumnVisible(int column) const;
  void setColumnVisible(int column, bool visible);

  // Refills the list from the records in their order, selects the row of the
  // selected document (records compare equal as saved rows do), or row 0
  // when there is none, and applies the user's sort. Change is raised once at
  // the end, when the selected row's document is not the very object given.
  void DisplayDocuments(ZNT_ActiveRecord::List& list, const DocumentPtr& selected);
  // Brings the rows up to date after records were appended to the list they
  // were filled from: adds a row for each record after those shown, then
  // selects, sorts and raises Change as DisplayDocuments does, so that the
  // list ends as a refill would leave it. False, with nothing changed, when
  // the rows do not show the list's leading records: the caller refills.
  bool DisplayAppendedDocuments(ZNT_ActiveRecord::List& list, const DocumentPtr& selected);
  // Rewrites the row that shows the document, trying the selected row first.
  void UpdateDocumentRow(const DocumentPtr& document);
  // Rewrites the rows of the documents with these ids, in one pass.
  void UpdateDocumentRows(const QSet<int>& ids);

  // True: the rows of documents never read are drawn bold.
  bool ShowReadStatus() const { return m_bShowReadStatus; }
  void setShowReadStatus(bool value);

  // The document a row shows; nullptr for a row without one or outside.
  DocumentPtr RowDocument(int row) const;
  // The documents of the selected rows, from the last row up to row 0.
  std::vector<DocumentPtr> SelectedDocumentsBottomUp() const;
  // The first row from the top whose document equals the given one; -1 for
  // none or no document.
  int FindDocumentRow(const DataFile::Document* document) const;
  // Selects exactly the rows whose documents the test picks, as one change of
  // the selection.
  void SelectDocuments(const std::function<bool(const DataFile::Document&)>& selected);

  // Dragging rows out. The owner fills the drag's data for the row the drag
  // started on and answers whether to drag; unset, nothing is dragged.
  std::function<bool(QMimeData& data, int row)> onDragRow;
  // The data of a drag that starts on the row, or nullptr when it is refused.
  QMimeData* DragRowData(int row) const;

  // Files dropped from outside. When accepted, a drag that carries local
  // files may be dropped, and their paths arrive by FilesDropped after the
  // drop has ended.
  void setAcceptFileDrops(bool accept);

  // A contextual click at (x, y) in the list's viewport; true swallows the
  // press, so that it does not change the selection.
  std::function<bool(int x, int y)> onContextualClick;

  // The heading of the column at a display position.
  QString Heading(int position) const;

 signals:
  void FilesDropped(const QStringList& files);

 protected:
  void Event_Open() override;
  void Event_Change() override;
  bool Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column, int x,
                           int y) override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  Qt::DropActions supportedDropActions() const override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class RowItem;
  friend class RowItem;

  void SetupColumns();
  // The logical column shown at a display position; -1 for none.
  int LogicalColumn(int position) const;
  class DateTexts;
  // Writes the row's cells; the date texts come from one formatter for all
  // the rows written together. `fresh`: the item was just made, and its
  // cells hold nothing yet.
  void WriteRow(QTreeWidgetItem& item, DataFile::Document& document, DateTexts& dates,
                bool fresh = false) const;
  void RewriteAllRows();
  // After the row was rewritten: the rows stay known to stand in sort order
  // while this one still stands between its neighbours.
  void KeepSortOrderAfterRewrite(int row);
  // Adds a written row for each record, the first at list position
  // `firstIndex`, at the end or, when the rows are in sort order, each in its
  // place; returns the row item of the selected document among them (the
  // last one when it is listed twice), or nullptr.
  QTreeWidgetItem* AddRows(const std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records,
                           int firstIndex, const DocumentPtr& selected, bool inSortOrder);
  // Rows came or went other than by a refill.
  void RowsChangedOutside();
  // Selects the item's row alone (row 0 for none) and scrolls to it from the
  // top; returns the selected row's document.
  DocumentPtr SettleSelection(QTreeWidgetItem* selected);
  // The sort's comparison of two rows: by the sort column's value or text,
  // and, while m_bTiesInListOrder is set, rows that tie by their records'
  // order in the list.
  bool RowLess(const RowItem& a, const RowItem& b) const;
  // Whether row a stands before row b in the sort's direction.
  bool RowComesFirst(const RowItem& a, const RowItem& b) const;
  bool RowsInSortOrder() const;
  // A value comparison for the logical column; false leaves it to the texts.
  static bool CompareRows(DataFile::Document& a, DataFile::Document& b, int column, int& result);
  static QStringList LocalFiles(const QMimeData& data);

  std::array<int, kColumnCount> m_ariColumnIndex{};
  std::array<QString, kColumnCount> m_arsColumnHeading;
  std::array<int, kColumnCount> m_ariColumnWidth{};
  bool m_bLoadList = false;
  bool m_bTiesInListOrder = false;
  bool m_bShowReadStatus = false;
  bool m_bAcceptFileDrops = false;
  // The read of the record list (its ReadMark) that the rows show the first
  // m_iFilledRows records of; 0 when they show none in particular.
  quint64 m_iFilledFrom = 0;
  int m_iFilledRows = 0;
  // The rows are known to stand in sort order, rows that tie in list order.
  bool m_bInSortOrder = false;
};
