// The author and journal commands, and what follows every change to an
// author or a journal: the documents that show its name show it as stored,
// and the PDF files named after it get new names.

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentLibrary.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"
#include "views/lists/ccRecordView.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// Stores one changed field of a record and commits; after a failure the
// record holds its old value again. A refusal of the damaged library file is
// told as `notDone`, and false returned; any other failure goes on.
template <class Record, class Value>
bool StoreField(QWidget* window, const QString& notDone, Record& record, Value (Record::*get)() const,
                void (Record::*set)(Value), Value value) {
  const Value old = (record.*get)();
  return CommitOrTellRefusal(
      window, notDone,
      [&] {
        (record.*set)(value);
        record.Save();
      },
      [&] { (record.*set)(old); });
}

}  // namespace

void winManager::AuthorFlagAction(const std::shared_ptr<DataFile::Author>& author) {
  if (!author) return;
  const QString notDone = "The flag of the author " + author->sLastname() + " was not changed.";
  if (!StoreField<DataFile::Author, bool>(this, notDone, *author, &DataFile::Author::bFlag,
                                          &DataFile::Author::setbFlag, !author->bFlag()))
    return;
  AuthorUpdate(author);
}

void winManager::JournalFlagAction(const std::shared_ptr<DataFile::Journal>& journal) {
  if (!journal) return;
  const QString notDone = "The flag of the journal " + journal->sName() + " was not changed.";
  if (!StoreField<DataFile::Journal, bool>(this, notDone, *journal, &DataFile::Journal::bFlag,
                                           &DataFile::Journal::setbFlag, !journal->bFlag()))
    return;
  JournalUpdate(journal);
}

void winManager::JournalRatingAction(const std::shared_ptr<DataFile::Journal>& journal, int rating) {
  if (!journal) return;
  const QString notDone = "The rating of the journal " + journal->sName() + " was not changed.";
  if (!StoreField<DataFile::Journal, int>(this, notDone, *journal, &DataFile::Journal::iRating,
                                          &DataFile::Journal::setiRating, rating))
    return;
  JournalUpdate(journal);
}

void winManager::AuthorUpdate(const std::shared_ptr<DataFile::Author>& author) {
  if (!author) return;
  ctlAuthorView()->AuthorUpdate(author);
  // The files are named after the first author only: the documents where the
  // author comes later show the new name at once, the others once their
  // files have their new names.
  ShowStoredNames(DataFile::Document::List(
      QStringLiteral("d.id IN (SELECT idDocument FROM tblDocumentAuthor WHERE idAuthor=%1 AND "
                     "iOrder IS NOT 1)")
          .arg(author->ID()),
      QString()));
  RenameFilesAndShow(DataFile::Document::List(
      QStringLiteral("d.id IN (SELECT idDocument FROM tblDocumentAuthor WHERE idAuthor=%1 AND "
                     "iOrder=1)")
          .arg(author->ID()),
      QString()));
}

void winManager::JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal) {
  if (!journal) return;
  ctlJournalView()->JournalUpdate(journal);
  // Documents in the trash too: their files lie in the library folder as well.
  RenameFilesAndShow(DataFile::Document::List(QStringLiteral("d.idJournal=%1").arg(journal->ID()), QString()));
}

void winManager::ShowStoredNames(const std::vector<DocumentPtr>& stored) {
  // Besides the library's list and selection: the records that the document
  // tabs and the document inspector hold, which the list may have let go of.
  std::vector<DocumentPtr> held;
  for (size_t index = 1; index < m_arccView.size(); ++index) {
    if (const auto* tab = qobject_cast<const ccDocumentView*>(m_arccView[index].data())) held.push_back(tab->Document());
  }
  if (const ccDocumentInspector* inspector = ctlDocumentInspector()) held.push_back(inspector->Document());
  DocumentLibrary()->ShowStored(stored, held);
}

void winManager::RenameFilesAndShow(const std::vector<DocumentPtr>& documents) {
  // The records the window holds take the stored names and the new file
  // names once, after the renames, also when they stopped part-way. A stop
  // told while they run shows them before it is told (UpdateDocumentFilenames).
  const auto show = [&] {
    ShowStoredNames(documents);
    if (ccInspector* inspector = CurrentInspector()) inspector->Update();
  };
  try {
    UpdateDocumentFilenames(documents);
  } catch (...) {
    try {
      show();
    } catch (const RuntimeException& e) {
      // The renames' own failure is the one to tell.
      qCWarning(lcMainWindow).noquote() << "The views cannot show the new file names after a stopped rename:"
                                        << e.Message();
    }
    throw;
  }
  show();
}
