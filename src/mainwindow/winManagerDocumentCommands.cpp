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

namespace {

using DocumentPtr = winManager::DocumentPtr;

// Runs a change of one document's record: on failure the database is rolled
// back, the field is given its old value again and the error goes on.
template <class Change, class Undo>
void ChangeRecord(Change change, Undo undo) {
  try {
    change();
    DataFile::Commit();
  } catch (...) {
    DataFile::Rollback();
    undo();
    throw;
  }
}

}  // namespace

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
  try {
    DataFile::Savepoint savepoint;
    for (const DocumentPtr& document : documents) {
      if (!document) continue;
      for (const CollectionPtr& collection : document->Collections()) collection->RemoveDocument(document);
      if (!document->bTrash()) {
        // Only the mark changes, on the record as stored now: an edit saved
        // since this record was read stays.
        if (!document->Reload()) continue;
        document->setbTrash(true);
        trashed.push_back(document);
        document->Save();
      } else {
        if (files.HasFile(document)) deletedFiles.push_back(document);
        document->Delete();
      }
    }
    savepoint.Release();
    DataFile::Commit();
  } catch (...) {
    DataFile::Rollback();
    for (const DocumentPtr& document : trashed) document->setbTrash(false);
    throw;
  }

  for (const DocumentPtr& document : documents) CloseDocumentTabIfOpen(document);
  RemoveDeletedFiles(deletedFiles);
  DocumentLibrary()->SelectedDocuments()->Clear();
  DocumentLibrary()->Load();
}

bool winManager::HandleEmptyTrash(ZNT_MenuItem*) {
  if (!AskWithin(QStringLiteral("Are you sure you want to permanently delete the documents in the trash?"),
                 QString(), QStringLiteral("Delete"), QStringLiteral("Cancel"))) {
    return true;
  }
  const clsDocumentFiles& files = *DocumentLibrary()->Files();
  const std::vector<DocumentPtr> documents = DataFile::Document::ListTrash();
  if (!EndEditOf(documents)) return true;
  std::vector<DocumentPtr> deletedFiles;
  try {
    DataFile::Savepoint savepoint;
    for (const DocumentPtr& document : documents) {
      if (files.HasFile(document)) deletedFiles.push_back(document);
      document->Delete();
    }
    savepoint.Release();
    DataFile::Commit();
  } catch (...) {
    DataFile::Rollback();
    throw;
  }

  clsDocumentSelection& selection = *DocumentLibrary()->SelectedDocuments();
  for (const DocumentPtr& document : documents) {
    CloseDocumentTabIfOpen(document);
    if (selection.HasDocument(document)) selection.Remove(document);
  }
  RemoveDeletedFiles(deletedFiles);
  DocumentLibrary()->Documents()->ReloadList();
  return true;
}

bool winManager::EndEditOf(const std::vector<DocumentPtr>& documents) {
  DocumentInspectorControl* inspector = ctlDocumentInspector();
  const DocumentPtr edited = inspector ? inspector->EditedDocument() : nullptr;
  if (!edited) return true;
  const bool involved = std::any_of(documents.begin(), documents.end(), [&edited](const DocumentPtr& d) {
    return d && d->Operator_Compare(edited.get()) == 0;
  });
  if (!involved) return true;
  inspector->setIsEditing(false);
  return !inspector->IsEditing();
}

void winManager::RemoveDeletedFiles(const std::vector<DocumentPtr>& documents) {
  // The records are gone; their objects still name the copies.
  QStringList failures;
  for (const DocumentPtr& document : documents) {
    try {
      DocumentLibrary()->Files()->DeleteFile(document);
    } catch (const RuntimeException& e) {
      qCWarning(lcMainWindow) << "could not remove the copy" << document->sFileName() << ":" << e.Message();
      failures << document->sFileName() + QStringLiteral(": ") + e.Message() + QStringLiteral(" (") +
                      QString::number(e.ErrorNumber()) + QLatin1Char(')');
    }
  }
  if (failures.isEmpty()) return;
  ZNT::AlertWithin(this, ZNT::kAlertCaution,
                   QStringLiteral("Some PDF files could not be removed from the library folder"),
                   QStringLiteral("The documents were deleted, but these files are still there:\n") +
                       failures.join(QLatin1Char('\n')),
                   QString(), QString(), QString());
}

void winManager::DocumentRestoreAction(const DocumentPtr& document) {
  if (!document || !document->bTrash()) return;
  // The document leaves the Trash's list.
  if (!EndEditOf({document})) return;
  ChangeRecord(
      [&] {
        if (!document->Reload()) return;
        document->setbTrash(false);
        document->Save();
      },
      [&] { document->setbTrash(true); });
  DocumentLibrary()->Documents()->ReloadList();
  DocumentUpdate(document);
}

void winManager::DocumentFlagAction(const DocumentPtr& document) {
  if (!document) return;
  const bool flag = document->bFlag();
  ChangeRecord(
      [&] {
        document->setbFlag(!flag);
        document->Save();
      },
      [&] { document->setbFlag(flag); });
  DocumentUpdate(document);
}

void winManager::DocumentRatingAction(const DocumentPtr& document, int rating) {
  if (!document) return;
  const int before = document->iRating();
  ChangeRecord(
      [&] {
        document->setiRating(rating);
        document->Save();
      },
      [&] { document->setiRating(before); });
  DocumentUpdate(document);
}

void winManager::DocumentToggleReadAction(const DocumentPtr& document) {
  if (!document) return;
  UpdateDocumentRead(document, document->HasBeenRead() ? QDateTime() : QDateTime::currentDateTime());
}

bool winManager::HandleDeleteAction(ZNT_MenuItem*) {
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
  connect(&thread, &ZNT_UpdateUIThread::ThreadFailed, this, [&failed] { failed = true; });
  AppServices::RunWithProgress(thread);
  DocumentUpdate(document);
  // A run that threw has gone to the last-chance handler, which tells the user.
  if (failed || thread.ImportFiles().empty() || thread.ImportFiles().front()->Imported) return;
  ZNT::AlertWithin(this, ZNT::kAlertCaution, QStringLiteral("The PDF file could not be attached"),
                   QStringLiteral("File Name: ") + QFileInfo(file).fileName() +
                       QStringLiteral("\nThe file could not be read as a PDF document."),
                   QString(), QString(), QString());
}

void winManager::NewDocumentAction() {
  SelectFilterFromList(clsDocumentList::kLibrary, nullptr);
  clsDocumentLibrary& library = *DocumentLibrary();
  auto document = std::make_shared<DataFile::Document>();
  try {
    DataFile::Savepoint savepoint;
    document->setdtImported(ImportDateNow());
    document->Save();
    if (const CollectionPtr& collection = library.Documents()->oCollection) collection->AppendDocument(document);
    savepoint.Release();
    DataFile::Commit();
  } catch (...) {
    DataFile::Rollback();
    throw;
  }
  library.Documents()->Append(document);
  library.setSelectedDocument(document);
}
