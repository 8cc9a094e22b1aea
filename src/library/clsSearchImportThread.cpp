#include "library/clsSearchImportThread.h"

#include <cmath>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "foundation/AppServices.h"
#include "library/ImportDate.h"
#include "database/Savepoint.h"

clsSearchImportThread::clsSearchImportThread(const std::vector<DocumentPtr>& documents,
                                             QObject* parent)
    : ZNT_ProgressThread(parent) {
  setStatus1(QStringLiteral("Importing search results..."));
  for (const DocumentPtr& document : documents) {
    if (document && !document->HasBeenImported()) m_aroDoc.push_back(document);
  }
  connect(this, &ZNT_UpdateUIThread::ThreadFinished, this,
          &clsSearchImportThread::RefreshDocuments);
  connect(this, &ZNT_UpdateUIThread::ThreadFailed, this, &clsSearchImportThread::RefreshDocuments);
}

clsSearchImportThread::~clsSearchImportThread() { wait(); }

void clsSearchImportThread::RunEvent() {
  DataFile::ThreadConnectionScope connection;
  const QDateTime imported = ImportDateNow();
  const auto n = static_cast<int>(m_aroDoc.size());
  KeepDamageRefusal([&] {
  for (int i = 0; i < n; ++i) {
    setStatus2(QStringLiteral("Result %1 of %2").arg(i + 1).arg(n));
    UpdateUI();
    // A copy of this thread's own: the main thread may draw the given object
    // meanwhile. It also sees a document that stands twice in the list as
    // imported the second time.
    auto document = std::make_shared<DataFile::Document>();
    // Each document is imported whole or not at all, and kept at once, so
    // that the write lock is never held for long.
    DataFile::Savepoint transaction;
    if (document->Load(m_aroDoc[static_cast<size_t>(i)]->ID()) && !document->HasBeenImported())
      Import(document, imported, nullptr);
    transaction.Release();
    setPercentComplete(static_cast<int>(std::lround((i + 1) * 100.0 / n)));
  }
  });
}

void clsSearchImportThread::RefreshDocuments() {
  // A failure here must not keep the end of the run from the slots after
  // this one (the progress window closes in one of them).
  AppServices::Guard(QStringLiteral("clsSearchImportThread.RefreshDocuments"), [this] {
    for (const DocumentPtr& document : m_aroDoc) {
      if (!document->IsNew()) document->Reload();
    }
  });
}

void clsSearchImportThread::Import(
    const DocumentPtr& document, const QDateTime& imported,
    const std::shared_ptr<DataFile::DocumentCollection>& collection) {
  document->setbSearch(false);
  document->setdtImported(imported);
  const auto oldJournal = document->Journal();
  ImportDocJournal(document, oldJournal);
  if (oldJournal && oldJournal->bSearch()) oldJournal->Delete();
  document->Save();
  ImportDocAuthors(document, document->Authors());
  for (const auto& author : document->Authors()) {
    if (author->bSearch()) document->RemoveAuthor(author);
  }
  if (collection) collection->AppendDocument(document);
}

void clsSearchImportThread::ImportDocJournal(const DocumentPtr& document,
                                             const std::shared_ptr<DataFile::Journal>& journal) {
  if (!journal) {
    document->setJournal(nullptr);
    return;
  }
  auto library = DataFile::Journal::LookupByName(journal->sName());
  if (!library) {
    library = std::make_shared<DataFile::Journal>();
    library->setsName(journal->sName());
    library->setsAbbreviation(journal->sAbbreviation());
    library->Save();
  } else if (library->sAbbreviation().isEmpty()) {
    library->setsAbbreviation(journal->sAbbreviation());
    library->Save();
  }
  document->setJournal(library);
}

void clsSearchImportThread::ImportDocAuthors(
    const DocumentPtr& document, const std::vector<std::shared_ptr<DataFile::Author>>& authors) {
  for (const auto& author : authors) {
    auto library = DataFile::Author::LookupByName(author->sFirstname(), author->sLastname(),
                                                  author->sInitials());
    if (!library) {
      library = std::make_shared<DataFile::Author>();
      library->setsFirstname(author->sFirstname());
      library->setsLastname(author->sLastname());
      library->setsInitials(author->sInitials());
      library->Save();
    }
    document->AppendAuthor(library);
  }
}
