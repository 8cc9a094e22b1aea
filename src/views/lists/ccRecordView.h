#pragma once

#include <memory>

#include "database/ZNT_ActiveRecordList.h"
#include "library/IDocumentLibraryObserver.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"
#include "views/lists/RecordKind.h"

class clsRecordListbox;
class ccRecordInspector;

namespace DataFile {
class Author;
class Journal;
}  // namespace DataFile

// The author view or the journal view: the library's list of the kind in a
// list control, kept in step with the library's selected record of the kind
// both ways, the selected record handed to the inspector, flag and rating
// clicks passed on to the host, and the record count in the status line.
//
// While shown (from ActivateView to DeactivateView) the view is registered
// once with the library and once with the library's list of the kind, and
// reloads its rows on every change of that list. While hidden it is
// registered nowhere and its rows stay as they were. It writes no record:
// the host changes and saves a record and then asks the view to redisplay
// its row.
//
// The library must outlive the view's registrations: the host deactivates or
// closes a shown view before it lets go of the library.
class ccRecordView : public clsView,
                     public IDocumentLibraryObserver,
                     public ZNT_ActiveRecord::IListObserver {
  Q_OBJECT

 public:
  ccRecordView(const RecordKind& kind, clsRecordListbox* list, QWidget* parent = nullptr);
  ~ccRecordView() override;

  const RecordKind& Kind() const { return m_kind; }

  // Set by the host before the view is first shown.
  clsDocumentLibrary* DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(clsDocumentLibrary* library) { m_oDocumentLibrary = library; }

  QString Caption() const override { return m_kind.sCaption; }
  bool HideDocumentSearch() const override { return true; }
  // The list over the whole view.
  void PositionControls() override;

  // Redisplays the row of a record that the host changed and saved; nothing
  // when no row holds it.
  void RecordUpdate(const RecordKind::RecordPtr& record);

  clsRecordListbox* List() const { return m_lbRecords; }
  bool IsLoaded() const { return m_bLoaded; }

 protected:
  // Raise the kind's events for a record of the kind.
  virtual void RaiseFlagAction(const RecordKind::RecordPtr& record) = 0;
  virtual void RaiseRatingAction(const RecordKind::RecordPtr& record, int rating);

  // A new selection in the library: the row and the inspector follow it.
  void LibraryUpdate(Notification code) override;
  // Any change of the library's list of the kind reloads the rows.
  void RecordListUpdate(ZNT_ActiveRecord::List& list, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>& record) override;

 private:

  void Event_ActivateView();
  void Event_DeactivateView();
  void Unregister();
  void ReloadList();
  void FillRows(const RecordKind::RecordPtr& selected);
  void SelectionChanged();
  void ShowInInspector();
  // Selects the row of the record whose edit goes on, in the list and the
  // library.
  void SelectHeld(const RecordKind::RecordPtr& held);
  // The row that shows the record, or -1.
  int RowOf(const RecordKind::RecordPtr& record) const;
  ccRecordInspector* Inspector() const;

  void lbRecords_Open();
  void lbRecords_Change();
  void lbRecords_CellFlagAction(int row, int column);
  void lbRecords_CellRatingAction(int row, int column, int rating);

  const RecordKind& m_kind;
  clsDocumentLibrary* m_oDocumentLibrary = nullptr;
  // Where the view is registered while shown.
  clsDocumentLibrary* m_oRegisteredLibrary = nullptr;
  ZNT_ActiveRecord::List* m_oRegisteredList = nullptr;
  bool m_bLoaded = false;
  // The rows are being filled anew.
  bool m_bFilling = false;

  clsRecordListbox* m_lbRecords = nullptr;
  QWidget* m_cvEraseCorner = nullptr;
};

// The library's authors.
class ccAuthorView : public ccRecordView {
  Q_OBJECT

 public:
  explicit ccAuthorView(QWidget* parent = nullptr);

  // Redisplays the author's row after the host saved a change.
  void AuthorUpdate(const std::shared_ptr<DataFile::Author>& author);

 signals:
  // The flag cell of the selected author was clicked.
  void AuthorFlagAction(std::shared_ptr<DataFile::Author> author);

 protected:
  void RaiseFlagAction(const RecordKind::RecordPtr& record) override;
};

// The library's journals.
class ccJournalView : public ccRecordView {
  Q_OBJECT

 public:
  explicit ccJournalView(QWidget* parent = nullptr);

  // Redisplays the journal's row after the host saved a change.
  void JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal);

 signals:
  // The flag cell, or the rating cell, of the selected journal was clicked.
  void JournalFlagAction(std::shared_ptr<DataFile::Journal> journal);
  void JournalRatingAction(std::shared_ptr<DataFile::Journal> journal, int rating);

 protected:
  void RaiseFlagAction(const RecordKind::RecordPtr& record) override;
  void RaiseRatingAction(const RecordKind::RecordPtr& record, int rating) override;
};
