#pragma once

// Helpers for the tests of the document inspector and its parts: what the
// library stores and the person answering the file chooser.

#include <QString>
#include <QVariant>

namespace inspectortest {

// The stored notes of the document: a null QVariant when it has no notes row.
QVariant StoredNotes(int documentId);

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
