#pragma once

#include <QDateTime>

#include <memory>
#include <vector>

#include "foundation/ZNT_ProgressThread.h"

namespace DataFile {
class Author;
class Document;
class DocumentCollection;
class Journal;
}  // namespace DataFile

// Turns search documents (records found online and stored with bSearch set,
// with search journals and search authors of their own) into library
// documents with library journals and authors.
//
// As a thread it imports a list of search documents under a progress window
// without a Cancel button. Each document is imported whole or not at all; a
// failure ends the run and keeps the documents imported before it; a refusal by
// a damaged library file ends it without failing (DamageRefusal()). The static
// operations hold the import rules; they neither commit nor catch, and work on
// the calling thread's connection.
class clsSearchImportThread : public ZNT_ProgressThread {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // Keeps the documents not imported yet, in order.
  explicit clsSearchImportThread(const std::vector<DocumentPtr>& documents,
                                 QObject* parent = nullptr);
  ~clsSearchImportThread() override;

  // The documents this run imports.
  const std::vector<DocumentPtr>& Documents() const { return m_aroDoc; }

  // Imports one search document: clears bSearch, sets the import date, takes
  // the library journal and authors in place of the search ones (which are
  // deleted) and adds it to the collection when one is given.
  static void Import(const DocumentPtr& document, const QDateTime& imported,
                     const std::shared_ptr<DataFile::DocumentCollection>& collection);
  // Gives the document the library journal of the journal's name, creating
  // it when missing; nullptr clears the document's journal. The document is
  // not saved.
  static void ImportDocJournal(const DocumentPtr& document,
                               const std::shared_ptr<DataFile::Journal>& journal);
  // Appends to the saved document, in order, the library author with the
  // same first name, last name and initials as each given author, creating
  // those that are missing.
  static void ImportDocAuthors(const DocumentPtr& document,
                               const std::vector<std::shared_ptr<DataFile::Author>>& authors);

 protected:
  void RunEvent() override;

 private:
  // The given document objects are left to the main thread; the run works on
  // copies of its own and refreshes these once it has finished.
  void RefreshDocuments();

  std::vector<DocumentPtr> m_aroDoc;
};
