// Matching a document with a record found online: the match view, the
// record taken into the document, and unmatching.

#include <utility>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/AllOrNothing.h"
#include "foundation/AlertCodes.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsSearchImportThread.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"
#include "views/document/RenameFailure.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// Takes the record into the document: its values, the library journal and
// authors of its names. The record passes through search records of its
// own, which are gone again at the end. Does not commit.
void TakeRecord(clsDocumentLibrary& library, const std::shared_ptr<DataFile::Document>& document,
                const clsSearchResult& record) {
  const std::shared_ptr<DataFile::Document> found = library.SaveSearchResult(record);

  document->setsTitle(found->sTitle());
  document->setsURL(found->sURL());
  document->setiYear(found->iYear());
  document->setsVolume(found->sVolume());
  document->setsIssue(found->sIssue());
  document->setsPageRange(found->sPageRange());
  document->setiCitations(found->iCitations());
  document->setsAbstract(found->sAbstract());
  document->setsDocumentIdentifier(found->sDocumentIdentifier());
  document->setsDocumentSource(found->sDocumentSource());

  const std::shared_ptr<DataFile::Journal> journal = found->Journal();
  clsSearchImportThread::ImportDocJournal(document, journal);
  document->Save();
  if (journal && journal->bSearch()) journal->Delete();

  const std::vector<std::shared_ptr<DataFile::Author>> authors = found->Authors();
  clsSearchImportThread::ImportDocAuthors(document, authors);
  for (const auto& author : authors) {
    if (author->bSearch()) author->Delete();
  }
  found->Delete();
}

// What undoes a failed change of the document: the document object is read
// again, so that it shows what is stored.
auto ShowStored(const std::shared_ptr<DataFile::Document>& document) {
  return [document] {
    try {
      document->Reload();
    } catch (const RuntimeException& e) {
      qCWarning(lcMainWindow) << "cannot read the document again after a failed change:" << e.Message();
    }
  };
}

}  // namespace

void winManager::DocumentMatch(const DocumentPtr& document) {
  if (!document) return;
  if (document->HasBeenMatched() && !DocumentUnmatchAction(document)) return;
  m_oMatchDocument = document;
  // A match asked for while another one shows starts afresh.
  if (m_iBaseView == kMatchView) SwitchBaseView(kLibraryView);
  SwitchBaseView(kMatchView);
}

void winManager::DocumentMatchCompleted(const DocumentPtr& document, const clsSearchResultPtr& record) {
  if (!document || !record) return;
  clsDocumentLibrary& library = *DocumentLibrary();
  const QString notDone = "The match of " + DocumentNamed(document->sTitle()) + " was not saved.";
  if (!CommitOrTellRefusal(this, notDone, [&] { TakeRecord(library, document, *record); }, ShowStored(document)))
    return;

  // The file follows the new metadata once the metadata is stored.
  UpdateDocumentFilename(document);
  m_oMatchDocument.reset();
  SwitchBaseView(kLibraryView);
  library.ReloadAll();
}

void winManager::DocumentMatchCancelled(const DocumentPtr&) {
  m_oMatchDocument.reset();
  SwitchBaseView(kLibraryView);
}

bool winManager::DocumentUnmatchAction(const DocumentPtr& document) {
  if (!document || !document->HasBeenMatched()) return true;

  const QString unmatch = QStringLiteral("Unmatch Document");
  const int answer = ZNT::AlertWithin(
      this, ZNT::kAlertQuestion, unmatch,
      QStringLiteral("Do you want to clear the metadata (title, authors, etc.) in addition to "
                     "unmatching the document?"),
      QStringLiteral("Keep Metadata"), QStringLiteral("Cancel"), QStringLiteral("Clear Metadata"),
      unmatch);
  switch (answer) {
    case ZNT::kAlertAction:
      return DocumentUnmatch(document, false);
    case ZNT::kAlertAlternate:
      return DocumentUnmatch(document, true);
    default:
      return false;
  }
}

bool winManager::DocumentUnmatch(const DocumentPtr& document, bool clearMetadata) {
  if (!document) return true;
  const QString notDone = Sentence(DocumentNamed(document->sTitle()) + " was not unmatched.");
  const bool stored = CommitOrTellRefusal(
      this, notDone,
      [&] {
        if (clearMetadata) {
          // The title stays: it names the document in the lists and its tab.
          for (const auto& author : document->Authors()) document->RemoveAuthor(author);
          document->setJournal(nullptr);
          document->setsURL(QString());
          document->setsVolume(QString());
          document->setsIssue(QString());
          document->setsPageRange(QString());
          document->setsAbstract(QString());
          document->setiYear(0);
          document->setiCitations(0);
        }
        document->setsDocumentSource(QString());
        document->setsDocumentIdentifier(QString());
        document->Save();
      },
      ShowStored(document));
  if (!stored) return false;
  DocumentUpdate(document);
  return true;
}

bool winManager::UpdateDocumentFilename(const DocumentPtr& document) { return UpdateDocumentFilenames({document}); }

bool winManager::UpdateDocumentFilenames(const std::vector<DocumentPtr>& documents) {
  // The failures are told once the run is over, after the views took the
  // names stored by then, once: the files renamed show their new names while
  // they are told, and the views are not redrawn for each failure.
  std::vector<std::pair<const DataFile::Document*, ZNT_FileException>> failures;
  const auto tell = [&] {
    if (failures.empty()) return;
    ShowStoredNames(documents);
    for (const auto& [document, failure] : failures) ShowRenameFailure(this, *document, failure);
  };
  bool renamed = false;
  try {
    renamed = DocumentLibrary()->Files()->UpdateFilenames(
        documents, [&failures](const DataFile::Document& document, const ZNT_FileException& failure) {
          failures.emplace_back(&document, failure);
        });
  } catch (...) {
    // Those before an exception that goes on to the caller, told first.
    tell();
    throw;
  }
  tell();
  return renamed;
}
