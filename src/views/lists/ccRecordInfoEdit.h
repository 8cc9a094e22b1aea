#pragma once

#include <QWidget>

#include <vector>

#include "views/lists/EdgeLocks.h"
#include "views/lists/RecordKind.h"

namespace DataFile {
class Author;
class Journal;
}  // namespace DataFile

// The pane in which the user changes the names of an author or a journal.
// Its owner fills it from a record and later has it write the fields back
// into the record and store it; the pane never saves on its own, and what
// the user typed stays in the fields until it is saved or refilled.
class ccRecordInfoEdit : public QWidget {
  Q_OBJECT

 public:
  ccRecordInfoEdit(const RecordKind& kind, QWidget* parent = nullptr);

  const RecordKind& Kind() const { return m_kind; }

  RecordKind::RecordPtr Record() const { return m_oRecord; }
  void setRecord(const RecordKind::RecordPtr& record) { m_oRecord = m_kind.Checked(record); }
  // Kept for the owner; the pane does not use it.
  clsDocumentLibrary* DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(clsDocumentLibrary* library) { m_oDocumentLibrary = library; }

  // Fills every field from the record; without a record the fields keep
  // their text.
  void Display();
  // The fields follow the pane's width through their edge locks.
  void PositionControls() {}
  // Writes the fields, as typed, into the record, saves it and commits.
  // When that fails the record gets back the names it had, the fields keep
  // the typed text, a runtime failure rolls the connection back, and the
  // exception is raised again. NilObjectException for a missing record,
  // before anything is written.
  void SaveRecord(const RecordKind::RecordPtr& record);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DisplayRecord(const RecordKind::Record& record);

  const RecordKind& m_kind;
  RecordKind::RecordPtr m_oRecord;
  clsDocumentLibrary* m_oDocumentLibrary = nullptr;
  std::vector<QWidget*> m_arField;
  EdgeLocks m_locks;
};

// The author's last name, first name and initials.
class ccAuthorInfoEdit : public ccRecordInfoEdit {
  Q_OBJECT

 public:
  explicit ccAuthorInfoEdit(QWidget* parent = nullptr)
      : ccRecordInfoEdit(RecordKind::Author(), parent) {}

  std::shared_ptr<DataFile::Author> Author() const;
  void setAuthor(const std::shared_ptr<DataFile::Author>& author);
  void SaveAuthor(const std::shared_ptr<DataFile::Author>& author);
};

// The journal's name and abbreviation.
class ccJournalInfoEdit : public ccRecordInfoEdit {
  Q_OBJECT

 public:
  explicit ccJournalInfoEdit(QWidget* parent = nullptr)
      : ccRecordInfoEdit(RecordKind::Journal(), parent) {}

  std::shared_ptr<DataFile::Journal> Journal() const;
  void setJournal(const std::shared_ptr<DataFile::Journal>& journal);
  void SaveJournal(const std::shared_ptr<DataFile::Journal>& journal);
};
