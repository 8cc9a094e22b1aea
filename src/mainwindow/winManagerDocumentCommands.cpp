// The commands on library documents: trash, delete for good, empty the
// trash, restore, flag, rate, read state, attach a PDF and a new empty
// document. Deleting changes the database all or nothing; the PDF copies go
// only after the commit.

#include <QFileInfo>

#include <algorithm>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Savepoint.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/ImportDate.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "library/clsImportPDFFile.h"
#include "library/clsPdfImportThread.h"
#include "mainwindow/HostedViews.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"
#include "views/refusals/RefusedWrite.h"

namespace {

using DocumentPtr = winManager::DocumentPtr;


// Deletes the record of a document in the Trash; its PDF copy, noted in
// `withFiles`, goes once the deletion is committed.
void DeleteForGood(const clsDocumentFiles& files, const DocumentPtr& document, std::vector<DocumentPtr>& withFiles) {
  // The copy is only noted here; RemoveDeletedFiles removes it after the commit succeeds, so a
  // rolled-back delete keeps its PDF.
  if (files.HasFile(document)) withFiles.push_back(document);
  document->Delete();
}

// What a refused delete did not do to the documents: move them to the
// Trash, delete those in it for good, or both.
QString NotDeleted(const std::vector<DocumentPtr>& documents) {
  // Null entries are dropped before counting, so the wording counts only real documents.
  std::vector<const DataFile::Document*> given;
  for (const DocumentPtr& document : documents)
    if (document) given.push_back(document.get());
  const auto trashed = std::count_if(given.begin(), given.end(), [](const auto* d) { return d->bTrash(); });
  // NotDeleted is called before the commit runs, so bTrash is each document's state before this
  // delete. Example: of 3 documents, 0 in the Trash gives "moved to the Trash", all 3 give
  // "deleted", and 1 gives "moved to the Trash or deleted".
  const QString done = trashed == 0                                       ? QStringLiteral("moved to the Trash")
                       : trashed == static_cast<std::ptrdiff_t>(given.size()) ? QStringLiteral("deleted")
                                                                          : QStringLiteral("moved to the Trash or deleted");
  // A single document is named by its title; several give only their count, e.g. "The 3 documents
  // were not deleted."
  if (given.size() == 1) return Sentence(DocumentNamed(given.front()->sTitle()) + " was not " + done + ".");
  return QStringLiteral("The %1 documents were not %2.").arg(given.size()).arg(done);
}

}  // namespace

// Closing the alert or choosing cancel gives false; only the action button gives true.
bool winManager::AskWithin(const QString& message, const QString& explanation, const QString& action,
                           const QString& cancel) {
  return ZNT::AlertWithin(this, ZNT::kAlertQuestion, message, explanation, action, cancel, QString()) ==
         ZNT::kAlertAction;
}

void winManager::DocumentDeleteAction(const std::vector<DocumentPtr>& documents) {
  if (documents.empty()) return;
  // Any document in the trash is about to go for good: ask first.
  const bool permanent =
      std::any_of(documents.begin(), documents.end(), [](const DocumentPtr& d) { return d && d->bTrash(); });
  if (permanent && !AskWithin(QStringLiteral("Are you sure you want to permanently delete the selected document?"),
                              QString(), QStringLiteral("Delete"), QStringLiteral("Cancel"))) {
    return;
  }
  // What was typed goes with the document, or the document stays.
  if (!EndEditOf(documents)) return;

  const clsDocumentFiles& files = *DocumentLibrary()->Files();
  std::vector<DocumentPtr> deletedFiles;
  std::vector<DocumentPtr> trashed;
  // The whole selection is one commit. On refusal, the rollback clears the mark on each object
  // marked in this run, so the objects agree again with the records that stayed.
  const bool stored = CommitOrTellRefusal(
      this, NotDeleted(documents),
      [&] {
        for (const DocumentPtr& document : documents) {
          if (!document) continue;
          // Every document leaves all its collections, whether it goes to the Trash or is deleted
          // for good.
          for (const CollectionPtr& collection : document->Collections()) collection->RemoveDocument(document);
          if (document->bTrash()) {
            DeleteForGood(files, document, deletedFiles);
            continue;
          }
          // Only the mark changes, on the record as stored now: an edit saved
          // since this record was read stays.
          if (!document->Reload()) continue;
          document->setbTrash(true);
          // It is noted before Save, so the rollback also unmarks a document whose Save threw.
          trashed.push_back(document);
          document->Save();
        }
      },
      [&] {
        for (const DocumentPtr& document : trashed) document->setbTrash(false);
      });
  if (!stored) return;

  // This runs only after the commit: tabs close, copies go, the selection is emptied and the list
  // reloads, so no view keeps a removed document.
  for (const DocumentPtr& document : documents) CloseDocumentTabIfOpen(document);
  RemoveDeletedFiles(deletedFiles);
  DocumentLibrary()->SelectedDocuments()->Clear();
  DocumentLibrary()->Load();
}

bool winManager::HandleEmptyTrash(ZNT_MenuItem*) {
  if (!AskWithin(QStringLiteral("Are you sure you want to permanently delete the documents in the trash?"),
                 QString(), QStringLiteral("Delete"), QStringLiteral("Cancel"))) {
    // True means the menu item was handled, also when the user cancelled.
    return true;
  }
  const clsDocumentFiles& files = *DocumentLibrary()->Files();
  // The Trash is read from the database, not from the view, so documents the list does not show
  // are included.
  const std::vector<DocumentPtr> documents = DataFile::Document::ListTrash();
  // A refused save of the edited document stops the whole emptying before anything is deleted.
  if (!EndEditOf(documents)) return true;
  std::vector<DocumentPtr> deletedFiles;
  const bool stored = CommitOrTellRefusal(
      this, QStringLiteral("The documents in the Trash were not deleted."),
      [&] {
        for (const DocumentPtr& document : documents) DeleteForGood(files, document, deletedFiles);
      });
  if (!stored) return true;

  clsDocumentSelection& selection = *DocumentLibrary()->SelectedDocuments();
  for (const DocumentPtr& document : documents) {
    CloseDocumentTabIfOpen(document);
    // Only the deleted documents leave the selection; other selected documents stay selected.
    if (selection.HasDocument(document)) selection.Remove(document);
  }
  RemoveDeletedFiles(deletedFiles);
  DocumentLibrary()->Documents()->ReloadList();
  return true;
}

bool winManager::EndEditOf(const std::vector<DocumentPtr>& documents) {
  DocumentInspectorControl* inspector = ctlDocumentInspector();
  // With no inspector, or no edit under way, there is nothing to end.
  const DocumentPtr edited = inspector ? inspector->EditedDocument() : nullptr;
  if (!edited) return true;
  const bool involved = std::any_of(documents.begin(), documents.end(), [&edited](const DocumentPtr& d) {
    // Documents are matched by Operator_Compare returning 0, not by pointer identity.
    return d && d->Operator_Compare(edited.get()) == 0;
  });
  if (!involved) return true;
  // Switching editing off saves the edit; when the save is refused the inspector stays in edit
  // mode, and that is what the return value reads.
  inspector->setIsEditing(false);
  return !inspector->IsEditing();
}

void winManager::RemoveDeletedFiles(const std::vector<DocumentPtr>& documents) {
  // The records are gone; their objects still name the copies.
  QStringList failures;
  for (const DocumentPtr& document : documents) {
    // Each file is tried on its own: a failure is logged and listed, and the remaining files are
    // still removed.
    try {
      DocumentLibrary()->Files()->DeleteFile(document);
    } catch (const RuntimeException& e) {
      qCWarning(lcMainWindow) << "could not remove the copy" << document->sFileName() << ":" << e.Message();
      // Each listed line reads "file name: message (error number)".
      failures << document->sFileName() + QStringLiteral(": ") + e.Message() + QStringLiteral(" (") +
                      QString::number(e.ErrorNumber()) + QLatin1Char(')');
    }
  }
  if (failures.isEmpty()) return;
  // The caution is shown only when at least one copy stayed; the records remain deleted either
  // way.
  ZNT::AlertWithin(this, ZNT::kAlertCaution,
                   QStringLiteral("Some PDF files could not be removed from the library folder"),
                   QStringLiteral("The documents were deleted, but these files are still there:\n") +
                       failures.join(QLatin1Char('\n')),
                   QString(), QString(), QString());
}

void winManager::DocumentRestoreAction(const DocumentPtr& document) {
  // Only a document in the Trash is restored; a null document or one not in the Trash is ignored.
  if (!document || !document->bTrash()) return;
  // The document leaves the Trash's list.
  if (!EndEditOf({document})) return;
  const QString notDone = Sentence(DocumentNamed(document->sTitle()) + " was not restored from the Trash.");
  const bool stored = CommitOrTellRefusal(
      this, notDone,
      [&] {
        // Reloading first changes only the trash mark on the record as stored; if the reload
        // fails, nothing is written.
        if (!document->Reload()) return;
        document->setbTrash(false);
        document->Save();
      },
      [&] { document->setbTrash(true); });
  if (!stored) return;
  DocumentLibrary()->Documents()->ReloadList();
  DocumentUpdate(document);
}

void winManager::DocumentFlagAction(const DocumentPtr& document) {
  if (!document) return;
  // The flag before the toggle is kept, so the rollback can put it back on the object.
  const bool flag = document->bFlag();
  const QString notDone = "The flag of " + DocumentNamed(document->sTitle()) + " was not changed.";
  const bool stored = CommitOrTellRefusal(
      this, notDone,
      [&] {
        document->setbFlag(!flag);
        document->Save();
      },
      [&] { document->setbFlag(flag); });
  if (!stored) return;
  DocumentUpdate(document);
}

void winManager::DocumentRatingAction(const DocumentPtr& document, int rating) {
  if (!document) return;
  // The earlier rating is kept, so a refused save leaves the object as it is stored.
  const int before = document->iRating();
  const QString notDone = "The rating of " + DocumentNamed(document->sTitle()) + " was not changed.";
  const bool stored = CommitOrTellRefusal(
      this, notDone,
      [&] {
        document->setiRating(rating);
        document->Save();
      },
      [&] { document->setiRating(before); });
  if (!stored) return;
  DocumentUpdate(document);
}

void winManager::DocumentToggleReadAction(const DocumentPtr& document) {
  if (!document) return;
  // A read document gets a null QDateTime (unread); an unread one gets the current time as its
  // reading date.
  const bool read = document->HasBeenRead();
  const QString notDone =
      Sentence(DocumentNamed(document->sTitle()) + " was not marked as " + (read ? "unread." : "read."));
  WriteOrTellRefusal(this, notDone,
                     [&] { UpdateDocumentRead(document, read ? QDateTime() : QDateTime::currentDateTime()); });
}

bool winManager::HandleDeleteAction(ZNT_MenuItem*) {
  // With an empty selection, DocumentDeleteAction returns at once; the item still counts as
  // handled.
  DocumentDeleteAction(DocumentLibrary()->SelectedDocuments()->Documents());
  return true;
}

bool winManager::HandleToggleFlagAction(ZNT_MenuItem*) {
  DocumentFlagAction(DocumentLibrary()->SelectedDocument());
  return true;
}

bool winManager::HandleToggleReadAction(ZNT_MenuItem*) {
  DocumentToggleReadAction(DocumentLibrary()->SelectedDocument());
  return true;
}

void winManager::AttachPdfAction(const DocumentPtr& document, const QString& file) {
  if (!document || file.isEmpty()) return;
  // The question comes only when a copy exists already; declining keeps that copy and attaches
  // nothing.
  if (DocumentLibrary()->Files()->HasFile(document) &&
      !AskWithin(QStringLiteral("Are you sure want to replace the existing file for this document?"),
                 QStringLiteral("The existing file will be deleted."), QStringLiteral("&Replace"),
                 QStringLiteral("Don't Replace"))) {
    return;
  }
  // The store copies the new file in before the old copy goes, and never
  // deletes the file chosen, even when it is the document's own copy.
  clsPdfImportThread thread(DocumentLibrary(), document, file);
  bool failed = false;
  // The lambda sets a flag on the stack, which stays valid because the thread object lives until
  // this method returns.
  connect(&thread, &ZNT_UpdateUIThread::ThreadFailed, this, [&failed] { failed = true; });
  AppServices::RunWithProgress(thread);
  // The views are refreshed before any message, so they show whatever state the run left behind.
  DocumentUpdate(document);
  if (const auto refusal = thread.DamageRefusal()) {
    TellWriteRefused(this,
                     QStringLiteral("The PDF file \u201c%1\u201d was not attached to ").arg(QFileInfo(file).fileName()) +
                         DocumentNamed(document->sTitle()) + QLatin1Char('.'),
                     *refusal);
    return;
  }
  // A run that threw has gone to the last-chance handler, which tells the user.
  if (failed || thread.ImportFiles().empty() || thread.ImportFiles().front()->Imported) return;
  ZNT::AlertWithin(this, ZNT::kAlertCaution, QStringLiteral("The PDF file could not be attached"),
                   QStringLiteral("File Name: ") + QFileInfo(file).fileName() +
                       QStringLiteral("\nThe file could not be read as a PDF document."),
                   QString(), QString(), QString());
}

void winManager::NewDocumentAction() {
  // The list is switched to the whole library before the document is made.
  SelectFilterFromList(clsDocumentList::kLibrary, nullptr);
  clsDocumentLibrary& library = *DocumentLibrary();
  auto document = std::make_shared<DataFile::Document>();
  const bool stored = CommitOrTellRefusal(
      this, QStringLiteral("The new document was not saved."),
      [&] {
        // The import date is set before the first save, so the stored record carries it.
        document->setdtImported(ImportDateNow());
        document->Save();
        if (const CollectionPtr& collection = library.Documents()->oCollection) collection->AppendDocument(document);
      });
  if (!stored) return;
  // The list and the selection take the document only after the commit, so a refused save leaves
  // both unchanged.
  library.Documents()->Append(document);
  library.setSelectedDocument(document);
}
