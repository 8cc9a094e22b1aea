#include "library/clsIndexUpdateThread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <utility>

#include "database/Author.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/DocumentPage.h"
#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/MainThread.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/ZNT_Debug.h"
#include "database/Savepoint.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsJournalList.h"
#include "library/LibraryLog.h"
#include "library/clsSearchImportThread.h"
#include "pdf/clsPDFTextExtractor.h"
#include "pdf/mDOI.h"
#include "sources/clsPubMed.h"

namespace {

constexpr int kTimerPeriodMs = 200;

QString ExceptionText(const std::exception& e) {
  if (const auto* runtime = dynamic_cast<const RuntimeException*>(&e)) return runtime->Message();
  return QString::fromLocal8Bit(e.what());
}

using ZNT_Database::SQLExecuteRaiseOnError;
using ZNT_Database::SQLSelectRaiseOnError;

// What the user is told when the disk refuses the index's writes: the
// message, and the explanation below it. Each pass tries the documents not
// indexed yet again, so the index catches up by itself.
std::pair<QString, QString> IndexRefusedWords(RuntimeException::FailureCause cause) {
  const DiskWords disk = DiskWordsFor(cause, QStringLiteral("your library"));
  const QString resumes = cause == RuntimeException::FailureCause::kDiskFull ? QStringLiteral("once there is room on the disk")
                          : cause == RuntimeException::FailureCause::kReadOnlyDisk
                              ? QStringLiteral("once the disk can be written again")
                              : QStringLiteral("once the disk works again");
  return {disk.headline + QStringLiteral(": the pages of new documents could not be added to the full-text index."),
          disk.account + QStringLiteral(" Searches do not find the text of those pages yet; everything indexed "
                                        "before is kept. Indexing resumes by itself %1.")
                             .arg(resumes)};
}

}  // namespace

clsIndexUpdateThread::clsIndexUpdateThread(QObject* parent)
    : QThread(parent), m_tmr(new QTimer(this)) {
  m_settings.sPubMedAddress = QString::fromLatin1(clsPubMed::kDefaultAddress);
  m_tmr->setInterval(kTimerPeriodMs);
  connect(m_tmr, &QTimer::timeout, this, &clsIndexUpdateThread::UpdateTimerAction);
}

clsIndexUpdateThread::~clsIndexUpdateThread() { Stop(); }

void clsIndexUpdateThread::Initialize(std::shared_ptr<clsDocumentLibrary> library,
                                      const QString& databaseFile) {
  m_oLibrary = std::move(library);
  m_pFiles = m_oLibrary ? m_oLibrary->Files() : nullptr;
  m_sDatabaseFile = databaseFile;
}

void clsIndexUpdateThread::Run() {
  if (isRunning()) return;
  m_bStop.store(false);
  start(QThread::LowPriority);
  // Results left queued by an earlier run.
  RequestTimer();
}

void clsIndexUpdateThread::Stop() {
  m_bStop.store(true);
  {
    std::lock_guard lock(m_restMutex);
    m_bWake = true;
  }
  m_cvRest.notify_all();
  wait();
  // Pairs with the lock that ends run(), so that what the worker wrote is
  // seen here also by tools that cannot see through QThread::wait().
  {
    std::lock_guard lock(m_mutex);
    // The queue stays for the next Run(), which asks for the timer anew.
    m_bTimerRequested = false;
  }
  m_tmr->stop();
}

void clsIndexUpdateThread::setPaused(bool paused) {
  m_bPaused.store(paused);
  if (paused) return;
  {
    std::lock_guard lock(m_restMutex);
    m_bWake = true;
  }
  m_cvRest.notify_all();
}

bool clsIndexUpdateThread::Rest(int milliseconds) {
  std::unique_lock lock(m_restMutex);
  if (milliseconds > 0) {
    m_cvRest.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [this] { return m_bWake || m_bStop.load(); });
  }
  m_bWake = false;
  return !m_bStop.load();
}

void clsIndexUpdateThread::run() {
  try {
    Event_Run();
  } catch (...) {
    AppServices::HandleUnhandledException(std::current_exception(),
                                          QStringLiteral("clsIndexUpdateThread"));
  }
  std::lock_guard lock(m_mutex);
}

void clsIndexUpdateThread::FailureLog::Failed(const QString& cause) {
  if (cause == m_sCause) return;
  m_sCause = cause;
  qCWarning(lcLibrary).noquote() << "Index thread" << m_sWhat << "(tried again in each pass):" << cause;
}

void clsIndexUpdateThread::FailureLog::Succeeded() {
  if (m_sCause.isNull()) return;
  m_sCause = QString();
  qCInfo(lcLibrary).noquote() << "Index thread: no longer" << m_sWhat;
}

void clsIndexUpdateThread::Event_Run() {
  std::unique_ptr<SQLiteDatabase> db;
  while (!m_bStop.load()) {
    if (!db && !m_sDatabaseFile.isEmpty()) {
      auto connection = std::make_unique<SQLiteDatabase>(m_sDatabaseFile);
      if (connection->Connect()) {
        db = std::move(connection);
        m_oConnectionLog.Succeeded();
      } else {
        m_oConnectionLog.Failed(m_sDatabaseFile + QStringLiteral(": ") + connection->ErrorMessage());
      }
    }
    if (db && m_pFiles) {
      try {
        RunPass(*db);
        m_oPassLog.Succeeded();
        m_bDiskRefusalTold = false;
      } catch (const RuntimeException& e) {
        // A database error ends the pass; the document in hand is tried
        // again in the next one.
        m_oPassLog.Failed(e.Message());
        TellDiskRefusal(e);
      }
    }
    do {
      if (!Rest(m_settings.iPassPauseMs)) return;
    } while (m_bPaused.load());
  }
}

void clsIndexUpdateThread::TellDiskRefusal(const RuntimeException& failure) {
  // A disk that failed to read the library file was told when it was met.
  if (m_bDiskRefusalTold || !failure.FailedAtTheDisk() ||
      failure.Cause() == RuntimeException::FailureCause::kDiskReadFailed)
    return;
  m_bDiskRefusalTold = true;
  const auto [message, explanation] = IndexRefusedWords(failure.Cause());
  PostToMainThread(this, [message, explanation] { AppServices::TellUser(message, explanation); });
}

void clsIndexUpdateThread::RunPass(SQLiteDatabase& db) {
  std::vector<std::pair<int, QString>> work;
  {
    RecordSet rs = SQLSelectRaiseOnError(
        db, QStringLiteral("SELECT id, sFileName FROM tblDocument WHERE bIndexed=0 AND bTrash=0 "
                           "AND COALESCE(sFileName,'')<>''"));
    for (; !rs.AtEnd(); rs.MoveNext()) {
      const QString fileName = rs.Field(QStringLiteral("sFileName")).toString();
      if (!fileName.isEmpty()) work.emplace_back(rs.Field(QStringLiteral("id")).toInt(), fileName);
    }
  }

  for (const auto& [id, fileName] : work) {
    if (m_bStop.load()) return;
    bool waiting = false;
    {
      std::lock_guard lock(m_mutex);
      waiting = m_dictDocID.contains(id);
    }
    if (!waiting && !PassedOver(id, fileName)) {
      try {
        // A document put in the trash meanwhile is left until the program
        // starts again. The id of one deleted meanwhile may come back with
        // the next new document, and one whose file was replaced is read again.
        const Outcome outcome = ExtractDocumentText(db, id, fileName);
        m_dictFailed.erase(id);
        if (outcome == Outcome::Indexed || outcome == Outcome::Trashed) {
          std::lock_guard lock(m_mutex);
          m_dictDocID.insert(id);
        }
      } catch (const ZNT_Database::DatabaseException&) {
        throw;
      } catch (const std::exception& e) {
        // The PDF could not be read: the other documents go first. Said once
        // for the document, its file and the cause, not at every retry.
        const QString cause = ExceptionText(e);
        const auto before = m_dictFailed.find(id);
        if (before == m_dictFailed.end() || before->second.sFileName != fileName ||
            before->second.sCause != cause) {
          qCWarning(lcLibrary).noquote() << "Index thread cannot index" << fileName << "(document" << id
                                         << "), tried again later:" << cause;
        }
        m_dictFailed[id] = Failure{fileName, cause, QDeadlineTimer(m_settings.iRetryAfterMs)};
      }
    }
    RequestTimer();
    if (m_bPaused.load()) return;
  }
}

bool clsIndexUpdateThread::PassedOver(int id, const QString& fileName) {
  const auto it = m_dictFailed.find(id);
  if (it == m_dictFailed.end()) return false;
  // Kept when due again, so that the same failure is not logged anew.
  return it->second.sFileName == fileName && !it->second.dueAgain.hasExpired();
}

clsIndexUpdateThread::Outcome clsIndexUpdateThread::ExtractDocumentText(SQLiteDatabase& db, int id,
                                                                        const QString& fileName) {
  // The text is read and looked up before the transaction, so that the
  // write lock is held only while the rows are written.
  const bool hasTextIndex = HasTextIndex(db, id);
  QStringList pageTexts;
  QString doi;
  if (!hasTextIndex) {
    const QString file = m_pFiles->GetFile(fileName);
    if (!file.isEmpty() && QFileInfo::exists(file)) {
      pageTexts = clsPDFTextExtractor().ExtractText(file);
      for (const QString& text : pageTexts) {
        doi = mDOI::FindDOI(text);
        if (!doi.isEmpty()) break;
      }
    }
  }
  bool stopped = false;
  const clsSearchResultPtr match = doi.isEmpty() ? nullptr : LookUpDOI(doi, stopped);
  // A lookup cut short found nothing yet: the document waits for the next
  // run, which looks it up again.
  if (stopped) return Outcome::Stopped;

  int stored = 0;
  {
    DataFile::Savepoint transaction(db);
    const RecordSet rs = SQLSelectRaiseOnError(
        db, QStringLiteral("SELECT sFileName, bTrash FROM tblDocument WHERE id=?"), {id});
    if (rs.AtEnd()) return Outcome::Deleted;
    if (rs.Field(QStringLiteral("bTrash")).toInt() != 0) return Outcome::Trashed;
    if (rs.Field(QStringLiteral("sFileName")).toString() != fileName) return Outcome::Changed;
    if (!hasTextIndex) stored = SavePageText(db, id, pageTexts);
    SQLExecuteRaiseOnError(db, QStringLiteral("UPDATE tblDocument SET bIndexed=1 WHERE id=?"),
                           {id});
    transaction.Release();
  }
  {
    std::lock_guard lock(m_mutex);
    m_aroIndexItem.push_back(clsIndexItem{id, match});
  }
  Rest(stored * m_settings.iPagePauseMs);
  return Outcome::Indexed;
}

bool clsIndexUpdateThread::HasTextIndex(SQLiteDatabase& db, int id) {
  return DataFile::DocumentPage::HasText(db, id);
}

int clsIndexUpdateThread::SavePageText(SQLiteDatabase& db, int id, const QStringList& pageTexts) {
  DataFile::DocumentPage::DeleteOfDocument(db, id);
  int stored = 0;
  for (qsizetype i = 0; i < pageTexts.size(); ++i) {
    const QString& text = pageTexts.at(i);
    if (text.isEmpty()) continue;
    SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPage(idDocument,iPageNo) VALUES (?,?)"),
        {id, static_cast<int>(i)});
    SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?,?)"),
        {db.LastRowID(), text});
    ++stored;
  }
  return stored;
}

clsSearchResultPtr clsIndexUpdateThread::LookUpDOI(const QString& doi, bool& stopped) const {
  try {
    clsPubMed pubmed(m_settings.sPubMedAddress);
    pubmed.setStallTimeout(m_settings.iLookupStallSeconds);
    pubmed.setAbortFlag(&m_bStop);  // Stop() need not wait for a slow lookup
    pubmed.setQuery(doi);
    const bool ran = pubmed.RunQuery();
    stopped = pubmed.Stopped();
    // A failed request or an answer that cannot be read gives no match.
    if (ran) {
      m_oLookupLog.Succeeded();
    } else if (!stopped) {
      m_oLookupLog.Failed(pubmed.LastError());
    }
    if (ran && pubmed.ResultsCount() == 1) {
      const auto results = pubmed.Results();
      if (results && !results->isEmpty()) return results->first();
    }
  } catch (const RuntimeException& e) {
    // An unreachable or unreadable service gives no match.
    if (!m_bStop.load()) m_oLookupLog.Failed(e.Message());
  }
  return nullptr;
}

void clsIndexUpdateThread::RequestTimer() {
  {
    std::lock_guard lock(m_mutex);
    if (m_aroIndexItem.empty() || m_bTimerRequested) return;
    m_bTimerRequested = true;
  }
  PostToMainThread(this, [this] {
    // A stopped thread's results wait for the next Run().
    if (!m_bStop.load() && !m_tmr->isActive()) m_tmr->start();
  });
}

void clsIndexUpdateThread::UpdateTimerAction() {
  ZNT_Debug::Assert(QThread::currentThread() == QCoreApplication::instance()->thread(),
                    QStringLiteral("should execute in the main thread"));
  if (m_bPaused.load()) return;
  clsIndexItem item;
  {
    std::lock_guard lock(m_mutex);
    if (m_aroIndexItem.empty()) {
      m_tmr->stop();
      m_bTimerRequested = false;
      return;
    }
    item = std::move(m_aroIndexItem.back());
    m_aroIndexItem.pop_back();
    m_dictDocID.remove(item.idDocument);
  }
  if (!m_oLibrary) return;
  AppServices::Guard(QStringLiteral("clsIndexUpdateThread.UpdateTimerAction"), [&] {
    if (item.oMatch) {
      SaveMatchingMetaData(item.idDocument, *item.oMatch);
      m_oLibrary->Authors()->ReloadList();
      m_oLibrary->Journals()->ReloadList();
      m_oLibrary->ReloadDocument(item.idDocument);
    }
    // A search the document did not meet before its text was stored may
    // find it now.
    m_oLibrary->Documents()->DocumentIndexed(item.idDocument);
  });
}

void clsIndexUpdateThread::SaveMatchingMetaData(int id, const clsSearchResult& match) {
  DataFile::Savepoint transaction;
  auto document = std::make_shared<DataFile::Document>();
  if (!document->Load(id)) return;
  const auto found = m_oLibrary->SaveSearchResult(match);

  // Only what the record knows replaces what the document holds: an empty
  // text or a zero never wipes a value out.
  using DataFile::Document;
  const auto copyText = [&](const QString& (Document::*get)() const,
                            void (Document::*set)(const QString&)) {
    const QString& value = (*found.*get)();
    if (!value.isEmpty()) (*document.*set)(value);
  };
  copyText(&Document::sTitle, &Document::setsTitle);
  copyText(&Document::sURL, &Document::setsURL);
  if (found->iYear() != 0) document->setiYear(found->iYear());
  copyText(&Document::sVolume, &Document::setsVolume);
  copyText(&Document::sIssue, &Document::setsIssue);
  copyText(&Document::sPageRange, &Document::setsPageRange);
  if (found->iCitations() != 0) document->setiCitations(found->iCitations());
  copyText(&Document::sAbstract, &Document::setsAbstract);
  copyText(&Document::sDocumentIdentifier, &Document::setsDocumentIdentifier);
  copyText(&Document::sDocumentSource, &Document::setsDocumentSource);

  const auto journal = found->Journal();
  if (journal) clsSearchImportThread::ImportDocJournal(document, journal);
  document->Save();
  if (journal && journal->bSearch()) journal->Delete();

  const auto authors = found->Authors();
  clsSearchImportThread::ImportDocAuthors(document, authors);
  for (const auto& author : authors) {
    if (author->bSearch()) author->Delete();
  }
  found->Delete();
  transaction.Release();
}
