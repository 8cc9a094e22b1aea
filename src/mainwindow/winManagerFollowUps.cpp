// The author and journal commands, and what follows every change to an
// author or a journal: the PDF files named after it get new names.

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentLibrary.h"
#include "mainwindow/winManager.h"
#include "views/lists/ccRecordView.h"

namespace {

// Stores one changed field of a record and commits; after a failure the
// record holds its old value again and the exception is raised.
template <class Record, class Value>
void StoreField(Record& record, Value (Record::*get)() const, void (Record::*set)(Value),
                Value value) {
  const Value old = (record.*get)();
  try {
    (record.*set)(value);
    record.Save();
    DataFile::Commit();
  } catch (const RuntimeException&) {
    DataFile::Rollback();
    (record.*set)(old);
    throw;
  }
}

}  // namespace

void winManager::AuthorFlagAction(const std::shared_ptr<DataFile::Author>& author) {
  if (!author) return;
  StoreField<DataFile::Author, bool>(*author, &DataFile::Author::bFlag, &DataFile::Author::setbFlag,
                                     !author->bFlag());
  AuthorUpdate(author);
}

void winManager::JournalFlagAction(const std::shared_ptr<DataFile::Journal>& journal) {
  if (!journal) return;
  StoreField<DataFile::Journal, bool>(*journal, &DataFile::Journal::bFlag,
                                      &DataFile::Journal::setbFlag, !journal->bFlag());
  JournalUpdate(journal);
}

void winManager::JournalRatingAction(const std::shared_ptr<DataFile::Journal>& journal, int rating) {
  if (!journal) return;
  StoreField<DataFile::Journal, int>(*journal, &DataFile::Journal::iRating,
                                     &DataFile::Journal::setiRating, rating);
  JournalUpdate(journal);
}

void winManager::AuthorUpdate(const std::shared_ptr<DataFile::Author>& author) {
  if (!author) return;
  // The files are named after the first author only.
  if (UpdateDocumentFilenames(DataFile::Document::List(
          QStringLiteral("d.id IN (SELECT idDocument FROM tblDocumentAuthor WHERE idAuthor=%1 AND "
                         "iOrder=1)")
              .arg(author->ID()),
          QString()))) {
    DocumentLibrary()->ReloadAll();
  }
  ctlAuthorView()->AuthorUpdate(author);
  if (ccInspector* inspector = CurrentInspector()) inspector->Update();
}

void winManager::JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal) {
  if (!journal) return;
  ctlJournalView()->JournalUpdate(journal);
  if (ccInspector* inspector = CurrentInspector()) inspector->Update();
  // Documents in the trash too: their files lie in the library folder as well.
  if (UpdateDocumentFilenames(
          DataFile::Document::List(QStringLiteral("d.idJournal=%1").arg(journal->ID()), QString()))) {
    DocumentLibrary()->ReloadAll();
  }
}
