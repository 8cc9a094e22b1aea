#pragma once

#include <memory>

#include "views/document/ccInspector.h"
#include "views/lists/RecordKind.h"

class QLabel;
class ccInspectorStatusBar;
class ccRecordInfo;
class ccRecordInfoEdit;

namespace DataFile {
class Author;
class Document;
class Journal;
}  // namespace DataFile

// The inspector beside the author or the journal view. It shows a grey
// notice while no record is held, the record's info pane while it shows
// one, and the edit pane while the user edits the record's names. The bar
// along its bottom carries one button: "Edit" while the record is shown,
// "Save" while it is edited.
//
// Every way out of edit mode saves the typed names first: the button, a
// Display, another record or none set while editing, and EndEditing (the
// main window's close). After each save the inspector raises its kind's
// updated event (AuthorUpdated, JournalUpdated); at that moment Record()
// still answers the record just saved. A save that fails leaves the
// inspector in edit mode with the typed text, and its exception goes on to
// the caller; a save that the library file, found damaged, refuses is told
// in the words of the notice of the damage instead, at each attempt (the
// button, another record set, EndEditing). An edit whose last save was
// refused goes on, and neither a Display nor the same other record set
// again tries it again. A record deleted elsewhere while being edited (the
// document form deletes an author or journal it takes out of its last
// document) stores nothing: the edit ends, the user is told, no updated
// event is raised, and the inspector holds and shows no record, as it does
// for a record found deleted when it is displayed.
class ccRecordInspector : public ccInspector {
  Q_OBJECT

 public:
  // Takes the kind's info and edit panes as its own.
  ccRecordInspector(const RecordKind& kind, ccRecordInfo* info, ccRecordInfoEdit* edit,
                    QWidget* parent = nullptr);

  const RecordKind& Kind() const { return m_kind; }

  // Handed to the edit pane each time it is filled; used for nothing else.
  clsDocumentLibrary* DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(clsDocumentLibrary* library) { m_oDocumentLibrary = library; }

  // The record held, or nullptr.
  RecordKind::RecordPtr Record() const { return m_oRecord; }
  // Takes a record (one of another kind counts as none). While editing, a
  // different record, or none, first saves the one held; the caller then
  // calls Display. On a failed or refused save the old record stays held.
  void setRecord(const RecordKind::RecordPtr& record);
  // Shows the record held, leaving edit mode first (with a save), or the
  // notice when none is held. An edit whose last save was refused goes on,
  // shown as it is and not tried again.
  void Display();
  // Refills the pane in use from the record held, without changing the
  // state: while editing this replaces the typed text.
  void Update() override;
  // Ends edit mode with a save, as every way out of it does; nothing when
  // not editing. The main window calls it when it closes.
  void EndEditing() { setIsEditing(false); }
  bool IsEditing() const { return m_bIsEditing; }

  // Lays the inspector out: the notice, or the pane in use, above the bar.
  void PositionControls();

  QLabel* Notice() const { return m_stNotice; }
  ccInspectorStatusBar* StatusBar() const { return m_ctlStatusBar; }
  ccRecordInfo* InfoPane() const { return m_ctlInfo; }
  ccRecordInfoEdit* EditPane() const { return m_ctlInfoEdit; }

 signals:
  void DocumentOpen(std::shared_ptr<DataFile::Document> document);

 protected:
  // Raises the kind's updated event after a save.
  virtual void RaiseRecordUpdated() = 0;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum View { kUnknown = -1, kNotice = 0, kRecord = 1 };

  void DisplayRecord(const RecordKind::RecordPtr& record);
  void setIsEditing(bool editing);
  void SwitchView(int view);
  void ToggleEdit();
  // How a save of the edit ended: stored; refused by the disk or the
  // library file found damaged; or not tried, the record having been
  // deleted elsewhere. The user has been told of the last two.
  enum class Saved { kStored, kRefused, kGone };
  // Saves the edit pane into the record held.
  Saved SaveRecord();
  void ctlStatusBar_EditAction();
  void ctlInfo_DocumentOpen(const std::shared_ptr<DataFile::Document>& document);

  const RecordKind& m_kind;
  clsDocumentLibrary* m_oDocumentLibrary = nullptr;
  RecordKind::RecordPtr m_oRecord;
  bool m_bIsEditing = false;
  // The last save of the edit in progress was refused, and the user told;
  // when another record was being set, that record (a refresh that hands
  // it again does not try the save again).
  bool m_bSaveRefused = false;
  RecordKind::RecordPtr m_oRefusedRecord;
  int m_iView = kNotice;

  QLabel* m_stNotice = nullptr;
  ccInspectorStatusBar* m_ctlStatusBar = nullptr;
  ccRecordInfo* m_ctlInfo = nullptr;
  ccRecordInfoEdit* m_ctlInfoEdit = nullptr;
};

// The inspector of the selected author.
class ccAuthorInspector : public ccRecordInspector {
  Q_OBJECT

 public:
  explicit ccAuthorInspector(QWidget* parent = nullptr);

  std::shared_ptr<DataFile::Author> Author() const;
  void setAuthor(const std::shared_ptr<DataFile::Author>& author);

 signals:
  // The author held was saved.
  void AuthorUpdated();

 protected:
  void RaiseRecordUpdated() override { emit AuthorUpdated(); }
};

// The inspector of the selected journal.
class ccJournalInspector : public ccRecordInspector {
  Q_OBJECT

 public:
  explicit ccJournalInspector(QWidget* parent = nullptr);

  std::shared_ptr<DataFile::Journal> Journal() const;
  void setJournal(const std::shared_ptr<DataFile::Journal>& journal);

 signals:
  // The journal held was saved.
  void JournalUpdated();

 protected:
  void RaiseRecordUpdated() override { emit JournalUpdated(); }
};
