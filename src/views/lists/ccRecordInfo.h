#pragma once

#include <QWidget>

#include <vector>

#include "views/lists/EdgeLocks.h"
#include "views/lists/RecordKind.h"

class AlternatingList;
class QLabel;

namespace DataFile {
class Author;
class Document;
class Journal;
}  // namespace DataFile

// The read-only pane of an author or a journal: its names (an empty name
// shows the kind's placeholder in grey), the number of its documents outside
// the trash, and those documents as two-line cards. A double click in the
// list asks for the selected document to be opened. The pane only reads.
class ccRecordInfo : public QWidget {
  Q_OBJECT

 public:
  ccRecordInfo(const RecordKind& kind, QWidget* parent = nullptr);

  const RecordKind& Kind() const { return m_kind; }

  // The record to show; setting it changes nothing on screen until Display.
  RecordKind::RecordPtr Record() const { return m_oRecord; }
  void setRecord(const RecordKind::RecordPtr& record) { m_oRecord = m_kind.Checked(record); }

  // Empties the document list, then, for a record, fills the names, the
  // count and the list from the record and the database. Without a record
  // the names and the count keep what they showed.
  void Display();
  // The controls keep their designed places and follow the pane's size
  // through their edge locks.
  void PositionControls() {}

  AlternatingList* DocumentList() const { return m_lbDoc; }

 signals:
  void DocumentOpen(std::shared_ptr<DataFile::Document> document);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetPropertyText(QWidget* field, const QString& value, const QString& placeholder);
  void lbDoc_Open();
  void lbDoc_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
  void lbDoc_DoubleClick();

  const RecordKind& m_kind;
  RecordKind::RecordPtr m_oRecord;
  std::vector<QWidget*> m_arField;
  QLabel* m_stCount = nullptr;
  AlternatingList* m_lbDoc = nullptr;
  EdgeLocks m_locks;
};

// The author's names, documents and count.
class ccAuthorInfo : public ccRecordInfo {
  Q_OBJECT

 public:
  explicit ccAuthorInfo(QWidget* parent = nullptr) : ccRecordInfo(RecordKind::Author(), parent) {}

  std::shared_ptr<DataFile::Author> Author() const;
  void setAuthor(const std::shared_ptr<DataFile::Author>& author);
};

// The journal's name, abbreviation, documents and count.
class ccJournalInfo : public ccRecordInfo {
  Q_OBJECT

 public:
  explicit ccJournalInfo(QWidget* parent = nullptr)
      : ccRecordInfo(RecordKind::Journal(), parent) {}

  std::shared_ptr<DataFile::Journal> Journal() const;
  void setJournal(const std::shared_ptr<DataFile::Journal>& journal);
};
