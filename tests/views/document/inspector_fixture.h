#pragma once

// Helpers for the tests of the document inspector and its parts: what the
// library stores, writes made to fail, and the person answering the file
// chooser.

#include <QString>
#include <QVariant>

namespace inspectortest {

// The stored notes of the document: a null QVariant when it has no notes row.
QVariant StoredNotes(int documentId);

// One value as another connection to the library file reads it: only what
// has been committed.
QVariant CommittedValue(const QString& sql);

// While it lives, every write of the table fails: a trigger raises the
// message (plain tables), or the table is renamed away (full-text tables,
// which take no triggers).
class FailingWrites {
 public:
  FailingWrites(const QString& table, const QString& message);
  ~FailingWrites();
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  QString m_sTable;
  bool m_bRenamed = false;
};

// Answers the open-file dialog with the file ("" cancels) while it lives, and
// counts the dialogs asked for.
class FileChooserAnswer {
 public:
  explicit FileChooserAnswer(const QString& file);
  ~FileChooserAnswer();
  FileChooserAnswer(const FileChooserAnswer&) = delete;
  FileChooserAnswer& operator=(const FileChooserAnswer&) = delete;
  int asked() const { return m_iAsked; }
  // The filter of the type the last dialog was limited to.
  const QString& filter() const { return m_sFilter; }

 private:
  int m_iAsked = 0;
  QString m_sFilter;
};

}  // namespace inspectortest
