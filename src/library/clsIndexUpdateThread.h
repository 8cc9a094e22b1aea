#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QDeadlineTimer>

#include "sources/clsSearchResult.h"

class QTimer;
class RuntimeException;
class SQLiteDatabase;
class clsDocumentFiles;
class clsDocumentLibrary;

// The result of indexing one document, waiting for the main thread.
class clsIndexItem {
 public:
  int idDocument = 0;
  // The one PubMed record found for the document's DOI, or nullptr.
  clsSearchResultPtr oMatch;
};

// Keeps the full-text index complete in the background. Each pass takes the
// library documents that are not indexed yet, extracts the text of their
// pages, looks a DOI found in that text up at PubMed, and stores the pages and
// their text in tblDocumentPage and the full-text table tblDocumentPageText.
// A timer on the main thread then copies a single PubMed match into its
// document.
//
// The thread works on a connection of its own and never touches a widget or
// a record list. For each document it writes the pages, their text and the
// indexed flag in one short transaction, once the text is extracted and the
// lookup done, and only while the document still exists outside the trash
// with the file that was read. A PDF that cannot be read is passed over and
// tried again after a while. A pass that the disk refuses (full, read-only,
// failing) is told to the user once, until a pass succeeds again; the next
// passes try its document again. Stop() (or the destructor) ends the thread; it
// must have run before the library or its database closes.
class clsIndexUpdateThread : public QThread {
  Q_OBJECT

 public:
  struct Settings {
    // The PubMed service.
    QString sPubMedAddress;
    // A lookup is given up when PubMed sends nothing for this long.
    int iLookupStallSeconds = 20;
    // Rest after each stored page, between passes, and the steps of a pause.
    int iPagePauseMs = 10;
    int iPassPauseMs = 250;
    // A PDF whose text could not be read is tried again after this long (or
    // as soon as the document names another file).
    int iRetryAfterMs = 10 * 60 * 1000;
  };

  explicit clsIndexUpdateThread(QObject* parent = nullptr);
  ~clsIndexUpdateThread() override;

  // The library whose store holds the PDF copies, and the library database
  // file. Called once, before Run().
  void Initialize(std::shared_ptr<clsDocumentLibrary> library, const QString& databaseFile);
  // Before Run().
  void setSettings(const Settings& settings) { m_settings = settings; }
  const Settings& settings() const { return m_settings; }
  // Starts the passes on the thread.
  void Run();
  // Asks the thread to stop, and waits until it has. Main thread.
  void Stop();

  // While paused the thread finishes the document in hand and then waits,
  // and the timer leaves the queued results alone.
  bool Paused() const { return m_bPaused.load(); }
  void setPaused(bool paused);

 private:
  // Stopped: Stop() cut the document's lookup short; nothing was written.
  enum class Outcome { Indexed, Deleted, Trashed, Changed, Stopped };

  void run() override;
  void Event_Run();
  void RunPass(SQLiteDatabase& db);
  // Worker: a pass that the disk refused (full, read-only, failing) is told
  // to the user on the main thread, once until a pass succeeds again.
  void TellDiskRefusal(const RuntimeException& failure);
  Outcome ExtractDocumentText(SQLiteDatabase& db, int id, const QString& fileName);
  static bool HasTextIndex(SQLiteDatabase& db, int id);
  // Returns the number of pages stored.
  static int SavePageText(SQLiteDatabase& db, int id, const QStringList& pageTexts);
  // The one PubMed record of the DOI, or none. stopped tells whether Stop()
  // cut the lookup short, which then found nothing.
  clsSearchResultPtr LookUpDOI(const QString& doi, bool& stopped) const;
  void SaveMatchingMetaData(int id, const clsSearchResult& match);
  void UpdateTimerAction();
  // Has the main thread switch the timer on when results wait.
  void RequestTimer();
  // Worker: rests for the time unless asked to stop or woken; false once
  // asked to stop.
  bool Rest(int milliseconds);
  bool PassedOver(int id, const QString& fileName);

  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
  const clsDocumentFiles* m_pFiles = nullptr;
  QString m_sDatabaseFile;
  Settings m_settings;
  QTimer* m_tmr;

  std::atomic<bool> m_bPaused{false};
  std::atomic<bool> m_bStop{false};

  // Guards the queue, the documents whose results wait, and the timer request.
  std::mutex m_mutex;
  std::vector<clsIndexItem> m_aroIndexItem;
  QSet<int> m_dictDocID;
  bool m_bTimerRequested = false;

  // Wakes a resting worker.
  std::mutex m_restMutex;
  std::condition_variable m_cvRest;
  bool m_bWake = false;

  // Worker only: documents whose PDF could not be read, with the file name
  // read, the cause and the time they are due again.
  struct Failure {
    QString sFileName;
    QString sCause;
    QDeadlineTimer dueAgain;
  };
  std::unordered_map<int, Failure> m_dictFailed;

  // Worker only: a failure that recurs pass after pass is logged when it
  // starts or its cause changes, and once more when it ends.
  class FailureLog {
   public:
    explicit FailureLog(const char* what) : m_sWhat(what) {}
    void Failed(const QString& cause);
    void Succeeded();

   private:
    const char* m_sWhat;
    QString m_sCause;
  };
  // Worker only: the user was told that the disk refuses the index.
  bool m_bDiskRefusalTold = false;
  FailureLog m_oConnectionLog{"cannot open the library database"};
  FailureLog m_oPassLog{"a pass failed"};
  // Read by the worker's lookups only.
  mutable FailureLog m_oLookupLog{"cannot look documents up at PubMed"};
};
