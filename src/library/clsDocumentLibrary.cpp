/*
 * Implements the library object the windows share: it builds the author, document and journal
 * lists and the document selection over a store of PDF copies, and passes selection changes to
 * registered observers through Notify. The constructor recovers interrupted file work only when
 * this program holds the library lock. The lists are refreshed either all at once by ReloadAll or
 * in place by ShowStored, which copies stored names into documents already in memory. Search
 * records are first saved as search documents and then imported, either one at a time inside a
 * savepoint or in bulk on a progress thread; both paths end by reloading the lists.
 */
#include "library/clsDocumentLibrary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include "database/Author.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "foundation/AppServices.h"
#include "foundation/CountText.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Email.h"
#include "library/ImportDate.h"
#include "library/LibraryLock.h"
#include "library/LibraryLog.h"
#include "database/Savepoint.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "library/clsJournalList.h"
#include "library/clsSearchImportThread.h"
#include "sources/clsSearchResult.h"

namespace {

// Longest title kept in an e-mail subject. For example, a 130-character title becomes its first
// 100 characters plus "...", 103 in all.
constexpr int kMaxSubjectTitle = 100;

}  // namespace

clsDocumentLibrary::clsDocumentLibrary(const QString& libraryFolder)
    : clsDocumentLibrary(std::make_unique<clsDocumentFiles>(libraryFolder)) {}

clsDocumentLibrary::clsDocumentLibrary(std::unique_ptr<clsDocumentFiles> files)
    : m_oFiles(std::move(files)) {
  m_oAuthors = std::make_unique<clsAuthorList>();
  m_oDocuments = std::make_unique<clsDocumentList>();
  m_oJournal = std::make_unique<clsJournalList>();
  // The selection reports its changes back through this object, and observers hear them as
  // kSelectionChanged.
  m_oDocumentSelection =
      std::make_unique<clsDocumentSelection>([this] { DocumentSelectionChanged(); });
  // Before anything reads the library: what an import or a rename killed
  // half-way left. Only the program that holds the library may: another
  // program's import may be in hand.
  if (LibraryLock::IsHeld(m_oFiles->LibraryFolder())) {
    m_oFiles->RecoverPendingFiles();
  } else {
    qCDebug(lcLibrary, "Library \"%s\" not locked by this program: interrupted imports and renames left as they are",
            qPrintable(m_oFiles->LibraryFolder()));
  }
}

clsDocumentLibrary::~clsDocumentLibrary() = default;

clsDocumentLibrary::DocumentPtr clsDocumentLibrary::SelectedDocument() const {
  return m_oDocumentSelection->Count() == 1 ? m_oDocumentSelection->Documents(0) : nullptr;
}

void clsDocumentLibrary::setSelectedDocument(const DocumentPtr& document) {
  std::vector<DocumentPtr> documents;
  // A null document leaves the vector empty, so the selection is cleared.
  if (document) documents.push_back(document);
  m_oDocumentSelection->setDocuments(documents);
}

void clsDocumentLibrary::setSelectedAuthor(const std::shared_ptr<DataFile::Author>& author) {
  // Compares pointers, not contents, so a different object for the same author still notifies.
  if (author == m_oSelectedAuthor) return;
  m_oSelectedAuthor = author;
  Notify(Notification::kSelectionChanged);
}

void clsDocumentLibrary::setSelectedJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  if (journal == m_oSelectedJournal) return;
  m_oSelectedJournal = journal;
  Notify(Notification::kSelectionChanged);
}

void clsDocumentLibrary::RegisterObserver(IDocumentLibraryObserver* observer) {
  // Null is ignored, and duplicates are not checked, so an observer registered twice is called
  // twice.
  if (observer) m_aroObserver.push_back(observer);
}

void clsDocumentLibrary::UnregisterObserver(IDocumentLibraryObserver* observer) {
  const auto it = std::find(m_aroObserver.begin(), m_aroObserver.end(), observer);
  if (it != m_aroObserver.end()) m_aroObserver.erase(it);
}

void clsDocumentLibrary::DocumentSelectionChanged() { Notify(Notification::kSelectionChanged); }

void clsDocumentLibrary::Notify(Notification code) {
  // A copy, so that an observer may register or unregister observers; the
  // change applies from the next notification on.
  const std::vector<IDocumentLibraryObserver*> observers = m_aroObserver;
  for (IDocumentLibraryObserver* observer : observers) observer->LibraryUpdate(code);
}

void clsDocumentLibrary::Load() {
  // The search state is copied only here. ReloadAll reuses whatever the last Load set.
  m_oDocuments->sSearchProvider = m_sSearchProvider;
  m_oDocuments->sSearchTerm = m_sSearchTerm;
  m_oDocuments->ReloadList();
}

void clsDocumentLibrary::ReloadAll() {
  m_oDocuments->ReloadList();
  m_oAuthors->ReloadList();
  m_oJournal->ReloadList();
}

void clsDocumentLibrary::ReloadDocument(int id) {
  // Nothing happens when the list holds no record of that id, or when the record is not a
  // Document.
  const auto document = std::dynamic_pointer_cast<DataFile::Document>(m_oDocuments->Record(id));
  if (!document) return;
  // A failed Reload is treated as the document being gone, so every list is read again.
  if (document->Reload())
    m_oDocuments->Update(document);
  else
    ReloadAll();
}

void clsDocumentLibrary::ShowStored(const std::vector<DocumentPtr>& stored, const std::vector<DocumentPtr>& held) {
  // Indexes `stored` by ID and skips null and new records, whose ID names no stored row. For
  // example, stored [doc 7, new doc] gives {7}.
  QHash<int, const DataFile::Document*> byId;
  byId.reserve(qsizetype(stored.size()));
  for (const DocumentPtr& document : stored) {
    if (document && !document->IsNew()) byId.insert(document->ID(), document.get());
  }
  // Cleared on every call, so RefreshedIds reports only this call. Being a set, it holds an id
  // once even when that id is met in the list and again in the selection.
  m_aiRefreshed.clear();
  const auto take = [&](DataFile::Document& document) {
    const auto found = byId.constFind(document.ID());
    // The found document's names are copied into this object, and new records on this side are
    // skipped as well.
    if (found == byId.constEnd() || document.IsNew()) return;
    document.TakeStoredNames(**found);
    m_aiRefreshed.insert(document.ID());
  };
  // A list not read yet reads the names as they are stored.
  if (m_oDocuments->IsLoaded()) {
    for (const auto& record : m_oDocuments->Records())
      if (auto* document = dynamic_cast<DataFile::Document*>(record.get())) take(*document);
  }
  // Selection documents and held documents are visited even when the list does not hold them.
  for (const DocumentPtr& document : m_oDocumentSelection->Documents()) take(*document);
  for (const DocumentPtr& document : held)
    if (document) take(*document);
  // Observers hear kDocumentsRefreshed only when at least one document took names.
  if (!m_aiRefreshed.isEmpty()) Notify(Notification::kDocumentsRefreshed);
}

void clsDocumentLibrary::Email(const std::vector<DocumentPtr>& documents) {
  if (documents.empty()) return;
  const QString newline = QStringLiteral("\n");

  QString subject;
  // One document gives its title as the subject; several give a count text built by CountText from
  // the number of documents.
  if (documents.size() == 1) {
    subject = documents.front()->sTitle();
    if (subject.size() > kMaxSubjectTitle)
      subject = subject.left(kMaxSubjectTitle) + QStringLiteral("...");
  } else {
    subject = CountText(qint64(documents.size()), QStringLiteral("document"), QStringLiteral("documents"));
  }

  QString body;
  QStringList attachments;
  for (const DocumentPtr& document : documents) {
    // Two newlines before each title leave a blank line between documents.
    body += newline + newline + document->sTitle() + newline;
    QStringList publication;
    const QString journal = document->JournalName();
    const QString info = document->sPublicationInfo();
    if (!journal.isEmpty()) publication << journal;
    if (!info.isEmpty()) publication << info;
    // Journal name and publication info share one line, joined by a space, and the line is left
    // out when both are empty.
    if (!publication.isEmpty()) body += publication.join(QLatin1Char(' ')) + newline;
    if (!document->sURL().isEmpty()) body += document->sURL() + newline;
    const QString authors = document->sAuthors();
    if (!authors.isEmpty()) body += authors + newline;

    const QString file = m_oFiles->GetFile(document);
    // A file is attached only when the store names one and it exists on disk. Documents without a
    // copy are still described in the body.
    if (!file.isEmpty() && QFileInfo::exists(file)) attachments << file;
  }
  body += newline + QStringLiteral("Sent from Sheafwell (") + QLatin1String(kWebAddress) +
          QLatin1Char(')');
  // Adds a final newline only when files are attached.
  if (!attachments.isEmpty()) body += newline;

  ZNT_Email::CreateMessage(subject, body, attachments);
}

clsDocumentLibrary::DocumentPtr clsDocumentLibrary::SaveSearchResult(
    const clsSearchResult& result) {
  // Always builds a new record and never looks for an earlier one; FindStoredSearchResult does
  // that.
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(result.sTitle);
  document->setsURL(result.sURL);
  // A record with no journal name gets no journal. Otherwise a new search journal is saved before
  // the document refers to it.
  if (!result.sJournal.isEmpty()) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(result.sJournal);
    journal->setsAbbreviation(result.sJournalAbbreviation);
    journal->setbSearch(true);
    journal->Save();
    document->setJournal(journal);
  }
  document->setiYear(result.iYear);
  document->setsVolume(result.sVolume);
  document->setsIssue(result.sIssue);
  document->setsPageRange(result.sPages);
  document->setiCitations(result.iCitations);
  document->setsAbstract(result.sAbstract);
  document->setsDocumentIdentifier(result.sDocumentIdentifier);
  document->setsDocumentSource(result.sDocumentSource);
  document->setbSearch(true);
  document->Save();

  // Authors are attached after the document has been saved. Each author is saved first, as a new
  // search author.
  for (const QString& entry : result.arsAuthor) {
    const QString name = entry.trimmed();
    // Blank or whitespace-only entries produce no author.
    if (name.isEmpty()) continue;
    QString first;
    QString last;
    QString initials;
    DataFile::Author::ParseName(name, first, last, initials);
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(first);
    author->setsLastname(last);
    author->setsInitials(initials);
    author->setbSearch(true);
    author->Save();
    document->AppendAuthor(author);
  }
  return document;
}

clsDocumentLibrary::DocumentPtr clsDocumentLibrary::FindStoredSearchResult(
    const clsSearchResult& result) {
  if (result.sDocumentIdentifier.isEmpty()) return nullptr;
  const auto found =
      DataFile::Document::ListByIdentifier(result.sDocumentIdentifier, result.sDocumentSource);
  // When several stored documents match, the first one returned by ListByIdentifier is used.
  return found.empty() ? nullptr : found.front();
}

void clsDocumentLibrary::ImportSearchResult(const std::vector<DocumentPtr>& documents) {
  clsSearchImportThread thread(documents);
  AppServices::RunWithProgress(thread);
  ReloadAll();
  // The refusal is raised only after ReloadAll, so the lists already show what was imported before
  // the run stopped.
  if (const auto refusal = thread.DamageRefusal()) throw RuntimeException(*refusal);
}

void clsDocumentLibrary::ImportSearchResult(
    const DocumentPtr& document, const std::shared_ptr<DataFile::DocumentCollection>& collection) {
  // A null or already imported document returns at once, without a reload.
  if (!document || document->HasBeenImported()) return;
  try {
    // If Import throws, the savepoint is left without Release and the database keeps nothing of
    // the import.
    DataFile::Savepoint transaction;
    clsSearchImportThread::Import(document, ImportDateNow(), collection);
    transaction.Release();
  } catch (const RuntimeException&) {
    // The record object went ahead of the database, which kept nothing.
    try {
      // Reads the record again so the in-memory object matches the database.
      document->Reload();
    } catch (const RuntimeException& e) {
      // The import's own failure is the one to report.
      qCWarning(lcLibrary).noquote() << "After a failed import, document" << document->ID()
                                     << "cannot be read again:" << e.Message();
    }
    // Rethrows the import's exception; ReloadAll is skipped on failure.
    throw;
  }
  ReloadAll();
}
