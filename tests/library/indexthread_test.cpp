/*
 * Exercises clsIndexUpdateThread over a library built by the fixture: PDFs are imported, the
 * indexer is started with settings that point PubMed at a local server, and the tests poll the
 * database until documents are marked bIndexed. The cases cover page-text storage, matching by DOI
 * at PubMed, unreadable PDFs, refused writes, disk faults, an unopenable database, an unreadable
 * PubMed answer, pause, stop and restart. IndexThreadTest owns the server and the indexer; its
 * TearDown drops the indexer before the base teardown releases the library.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "indexer_fixture.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsIndexUpdateThread.h"
#include "library/clsPdfImportThread.h"
#include "foundation/AppServices.h"
#include "foundation/ReadOnlyDisk.h"
#include "support/FileSizeLimit.h"
#include "support/ReadOnlyDisk.h"
#include "support/SqliteDiskFault.h"
#include "support/FileOpenings.h"
#include "support/MessageRecorder.h"
#include "support/TestPdf.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;
using indexertest::WaitFor;
using testsupport::HttpResponse;
namespace pubmed = indexertest::pubmed;

// Each try of the thread at a file (to read a PDF, to open the database)
// opens it once: a file opened this often has been tried, and found failing,
// more than once, whatever the load of the machine.
constexpr int kSeveralTries = 3;

// Page text holding a DOI; its DOI is what the indexer puts in the esearch term.
const QString kDoiPage = QStringLiteral("Received 2019\ndoi: 10.1038/s41586-019-1500-0\nAbstract");

class IndexThreadTest : public indexertest::LibraryObjectTest {
 protected:
  // The indexer goes first so that it is gone before the library and the service hooks.
  void TearDown() override {
    m_indexer.reset();
    LibraryObjectTest::TearDown();
  }

  // A page pause of 0 and a pass pause of 10 ms make passes follow each other quickly, and every
  // lookup goes to the local server.
  clsIndexUpdateThread::Settings FastSettings() const {
    clsIndexUpdateThread::Settings settings;
    settings.sPubMedAddress = m_server.BaseAddress();
    settings.iPagePauseMs = 0;
    settings.iPassPauseMs = 10;
    return settings;
  }
  // Settings must be set before Initialize, and Initialize before Run.
  void StartIndexer(const clsIndexUpdateThread::Settings& settings) {
    m_indexer = std::make_unique<clsIndexUpdateThread>();
    m_indexer->setSettings(settings);
    m_indexer->Initialize(m_library, DataFile::LibraryFile());
    m_indexer->Run();
  }
  void StartIndexer() { StartIndexer(FastSettings()); }

  DocumentPtr Import(const QString& name, const QStringList& pages) {
    const auto documents = ImportFiles({SourcePdf(name, pages)});
    EXPECT_EQ(documents.size(), 1u);
    // Returns null when the import made no new document, after the EXPECT has recorded the
    // failure.
    return documents.empty() ? nullptr : documents.front();
  }
  bool IsIndexed(int id) {
    // Read from the database, not from a loaded object; a missing row gives a null value and so
    // false.
    return Scalar(QStringLiteral("SELECT bIndexed FROM tblDocument WHERE id=?"), {id}).toInt() == 1;
  }
  bool WaitIndexed(int id) {
    return WaitFor([&] { return IsIndexed(id); });
  }
  // "page number:first word of its text" for each stored page.
  QStringList Pages(int id) {
    // Page text is trimmed of spaces and newlines at both ends, e.g. page 3 with "three\n" gives
    // "3:three".
    return Column(
        QStringLiteral(
            "SELECT p.iPageNo || ':' || trim(t.sPageText, ' ' || char(10)) FROM tblDocumentPage p "
            "JOIN tblDocumentPageText t ON t.docid=p.id WHERE p.idDocument=? "
            "ORDER BY p.iPageNo"),
        {id});
  }
  // Counts page rows whether or not they have text.
  int PageRows(int id) {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentPage WHERE idDocument=?"), {id})
        .toInt();
  }
  void ServeHits(int hits, const QStringList& titles) {
    m_server.Serve(pubmed::kSearchPath, HttpResponse::Ok(pubmed::SearchAnswer(hits)));
    m_server.Serve(pubmed::kFetchPath, HttpResponse::Ok(pubmed::FetchAnswer(titles)));
  }
  int SearchRequests() const {
    int count = 0;
    // Only esearch requests count; each comparison adds 1 or 0.
    for (const auto& request : m_server.Requests()) count += request.path == pubmed::kSearchPath;
    return count;
  }

  testsupport::LocalHttpServer m_server;
  std::unique_ptr<clsIndexUpdateThread> m_indexer;
};

TEST_F(IndexThreadTest, StoresEachPageWithTextUnderItsPageNumber) {
  const DocumentPtr pdf =
      Import(QStringLiteral("five.pdf"), {QStringLiteral("zero"), QStringLiteral("one"), QString(),
                                          QStringLiteral("three"), QStringLiteral("four")});
  const DocumentPtr missing = Import(QStringLiteral("missing.pdf"), {QStringLiteral("x")});
  // Text stored before (by an older version) is kept, and not looked up.
  const DocumentPtr stored = Import(QStringLiteral("stored.pdf"), {kDoiPage});
  // Deletes the library's copy of the file, so that document has no PDF to read.
  QFile::remove(m_library->Files()->GetFile(missing));
  // A page with text stored by hand for the DOI document, under a number (7) that its PDF does not
  // have.
  Exec(QStringLiteral("INSERT INTO tblDocumentPage(id, idDocument, iPageNo) VALUES (500, ?, 7)"),
       {stored->ID()});
  Exec(QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (500, 'kept')"));
  // A document saved directly has no file at all; it is expected to stay unindexed.
  auto noFile = std::make_shared<DataFile::Document>();
  noFile->setsTitle(QStringLiteral("no file"));
  noFile->Save();

  StartIndexer();
  ASSERT_TRUE(WaitIndexed(pdf->ID()));
  ASSERT_TRUE(WaitIndexed(missing->ID()));
  ASSERT_TRUE(WaitIndexed(stored->ID()));

  EXPECT_EQ(Pages(pdf->ID()), QStringList({"0:zero", "1:one", "3:three", "4:four"}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentPageText WHERE docid IN "
                                  "(SELECT id FROM tblDocumentPage WHERE idDocument=?)"),
                   {pdf->ID()})
                .toInt(),
            4);
  // A document whose file is gone is still marked indexed, with no page rows.
  EXPECT_EQ(PageRows(missing->ID()), 0);
  EXPECT_EQ(Pages(stored->ID()), QStringList({"7:kept"}));
  // The only DOI sits in the document whose text was already stored, so not one search is made.
  EXPECT_EQ(SearchRequests(), 0);
  EXPECT_FALSE(IsIndexed(noFile->ID()));
}

TEST_F(IndexThreadTest, OnlyASinglePubMedHitCompletesTheDocument) {
  const struct {
    int hits;
    bool matched;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hits);
    m_server.ClearRequests();
    ServeHits(c.hits, c.hits == 2 ? QStringList{"First", "Second"} : QStringList{"Matched title"});
    // The DOI of the first page that has one is asked for.
    const DocumentPtr document =
        Import(QStringLiteral("doi%1.pdf").arg(c.hits),
               {QStringLiteral("cover"), kDoiPage, QStringLiteral("doi: 10.9999/other-doi")});
    const QString fileName = document->sFileName();
    // Loads the document list, so the record read below is the one the list holds and the match
    // must update in place.
    m_library->Documents()->ReloadList();
    m_library->Documents()->Count();

    StartIndexer();
    ASSERT_TRUE(WaitIndexed(document->ID()));
    ASSERT_GE(SearchRequests(), 1);
    // The first request carries the DOI of page 1, not the later "10.9999/other-doi" of page 2.
    EXPECT_TRUE(m_server.Requests()
                    .front()
                    .query.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("10.1038/s41586-019-1500-0")));
    const auto listed = std::dynamic_pointer_cast<DataFile::Document>(
        m_library->Documents()->Record(document->ID()));
    ASSERT_TRUE(listed);
    if (c.matched) {
      ASSERT_TRUE(WaitFor([&] { return listed->sTitle() == QStringLiteral("Matched title"); }));
      EXPECT_EQ(listed->iYear(), 2019);
      EXPECT_EQ(listed->sVolume(), QStringLiteral("572"));
      EXPECT_EQ(listed->sDocumentIdentifier(), QStringLiteral("31452104"));
      EXPECT_EQ(listed->JournalName(), QStringLiteral("Nature"));
      EXPECT_FALSE(listed->Journal()->bSearch());
      EXPECT_EQ(listed->sAuthors(), QStringLiteral("Marie Curie, Anna B Smith"));
      // The file name stays as it was even though the title changed.
      EXPECT_EQ(listed->sFileName(), fileName);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE bSearch=1")).toInt(),
                0);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAuthor WHERE bSearch=1")).toInt(),
                0);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE bSearch=1")).toInt(),
                0);
    } else {
      // Unmatched, the title stays the file's base name, e.g. "doi0", and all three pages are
      // stored.
      EXPECT_EQ(listed->sTitle(), QStringLiteral("doi%1").arg(c.hits));
      EXPECT_EQ(PageRows(document->ID()), 3);
    }
    // Each case starts with a new indexer.
    m_indexer.reset();
  }
}

TEST_F(IndexThreadTest, MatchNeverWipesAValueWithAnEmptyOne) {
  ServeHits(1, {QStringLiteral("Matched title")});
  const DocumentPtr document = Import(QStringLiteral("keep.pdf"), {kDoiPage});
  // Values that the FetchAnswer article does not carry; the match must keep them while still
  // filling the page range.
  document->setsURL(QStringLiteral("http://keep.example/paper"));
  document->setiCitations(12);
  document->setsAbstract(QStringLiteral("Kept abstract"));
  document->Save();

  StartIndexer();
  ASSERT_TRUE(WaitFor([&] {
    // Loads a fresh copy on each poll, since the test's object is not updated by the indexer.
    DataFile::Document stored;
    return stored.Load(document->ID()) && stored.sTitle() == QStringLiteral("Matched title");
  }));
  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(document->ID()));
  EXPECT_EQ(stored.sURL(), QStringLiteral("http://keep.example/paper"));
  EXPECT_EQ(stored.iCitations(), 12);
  EXPECT_EQ(stored.sAbstract(), QStringLiteral("Kept abstract"));
  EXPECT_EQ(stored.sPageRange(), QStringLiteral("451-455"));
}

TEST_F(IndexThreadTest, FailedMatchLeavesNothingBehindAndIsReported) {
  ServeHits(1, {QStringLiteral("Matched title")});
  const DocumentPtr document = Import(QStringLiteral("refused.pdf"), {kDoiPage});
  // The trigger aborts only the update that writes the matched title with bSearch=0, making the
  // match's write fail.
  Exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sTitle ON tblDocument "
                     "WHEN NEW.sTitle='Matched title' AND NEW.bSearch=0 "
                     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));

  StartIndexer();
  ASSERT_TRUE(WaitFor([&] { return !m_arsUnhandled.isEmpty(); }));
  EXPECT_TRUE(m_arsUnhandled[0].contains(QStringLiteral("refused by the test")));
  EXPECT_TRUE(IsIndexed(document->ID()));
  // The title stays the file's base name, and no author or journal rows remain: none of the match
  // was kept.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT sTitle FROM tblDocument WHERE id=?"), {document->ID()})
                .toString(),
            QStringLiteral("refused"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAuthor")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblJournal")).toInt(), 0);
}

TEST_F(IndexThreadTest, DocumentTrashedOrDeletedWhileBeingIndexedGetsNothingWritten) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "trashed");
    // PubMed takes the lookup and answers nothing until it goes away, once
    // the document is gone.
    auto pubMed = std::make_unique<testsupport::LocalHttpServer>();
    // A stalled answer keeps the lookup open so the document can be removed while it is in hand.
    HttpResponse stall;
    stall.stall = true;
    pubMed->Serve(pubmed::kSearchPath, stall);
    const DocumentPtr document = Import(QStringLiteral("busy.pdf"), {kDoiPage});
    const DocumentPtr later = Import(QStringLiteral("later.pdf"), {QStringLiteral("later")});

    clsIndexUpdateThread::Settings settings = FastSettings();
    settings.sPubMedAddress = pubMed->BaseAddress();
    StartIndexer(settings);
    // The lookup is under way: the text has been read.
    ASSERT_TRUE(WaitFor([&] { return !pubMed->Requests().isEmpty(); }));
    if (deleted) {
      document->Delete();
    } else {
      document->setbTrash(true);
      document->Save();
    }
    // Dropping the server ends the stalled lookup.
    pubMed.reset();
    // A later document getting indexed shows the pass went on past the removed one.
    ASSERT_TRUE(WaitIndexed(later->ID()));
    EXPECT_EQ(PageRows(document->ID()), 0);
    EXPECT_FALSE(IsIndexed(document->ID()));

    if (!deleted) {
      // Back from the trash, it waits for the next start of the program.
      document->setbTrash(false);
      document->Save();
      // Even after the running indexer has indexed a newer document, the untrashed one is not
      // picked up.
      const DocumentPtr third = Import(QStringLiteral("third.pdf"), {QStringLiteral("third")});
      ASSERT_TRUE(WaitIndexed(third->ID()));
      EXPECT_FALSE(IsIndexed(document->ID()));
      m_indexer.reset();
      // Zero hits, so the new indexer's lookup matches nothing and only the one page is stored.
      ServeHits(0, {});
      StartIndexer();
      ASSERT_TRUE(WaitIndexed(document->ID()));
      EXPECT_EQ(PageRows(document->ID()), 1);
    }
    m_indexer.reset();
    // Emptying the tables lets the second case reuse the same file names on an empty library.
    Exec(QStringLiteral("DELETE FROM tblDocumentPageText"));
    Exec(QStringLiteral("DELETE FROM tblDocumentPage"));
    Exec(QStringLiteral("DELETE FROM tblDocument"));
  }
}

TEST_F(IndexThreadTest, UnreadablePdfIsPassedOverAndTriedAgainLater) {
  const DocumentPtr damaged = Import(QStringLiteral("damaged.pdf"), {QStringLiteral("soon fine")});
  const DocumentPtr good = Import(QStringLiteral("good.pdf"), {QStringLiteral("good")});
  const QString copy = m_library->Files()->GetFile(damaged);
  // Overwrites the library copy with bytes that are not a readable PDF.
  testsupport::WriteBytes(copy, "%PDF-1.4\nbroken\n");

  clsIndexUpdateThread::Settings settings = FastSettings();
  // The damaged file is retried 300 ms later rather than only on a later start.
  settings.iRetryAfterMs = 300;
  StartIndexer(settings);
  ASSERT_TRUE(WaitIndexed(good->ID()));
  EXPECT_FALSE(IsIndexed(damaged->ID()));

  // Repairing the copy in place is enough for a later retry to index it with the new text.
  testsupport::WritePdf(copy, {QStringLiteral("repaired")});
  ASSERT_TRUE(WaitIndexed(damaged->ID()));
  EXPECT_EQ(Pages(damaged->ID()), QStringList({"0:repaired"}));
}

// A failure that recurs pass after pass is logged once, with its cause, and
// once more when it ends.
TEST_F(IndexThreadTest, RecurringFailuresAreLoggedOnceWithTheirCause) {
  const DocumentPtr damaged = Import(QStringLiteral("damaged.pdf"), {QStringLiteral("x")});
  const DocumentPtr good = Import(QStringLiteral("good.pdf"), {QStringLiteral("good")});
  const QString damagedCopy = m_library->Files()->GetFile(damaged);
  testsupport::WriteBytes(damagedCopy, "%PDF-1.4\nbroken\n");
  MessageRecorder recorder;
  // Counts logged messages of the library category that contain the text.
  const auto lines = [&](const char* text) {
    return recorder.Of("sheafwell.library").filter(QString::fromLatin1(text)).size();
  };

  clsIndexUpdateThread::Settings settings = FastSettings();
  settings.iRetryAfterMs = 20;  // tried again and again
  // Counts openings of the damaged copy, i.e. read attempts.
  testsupport::FileOpenings damagedTries(damagedCopy);
  StartIndexer(settings);
  ASSERT_TRUE(WaitIndexed(good->ID()));
  // Read again and again, and logged once.
  ASSERT_TRUE(WaitFor([&] { return damagedTries.Count() >= kSeveralTries; }));
  EXPECT_EQ(lines("cannot index"), 1) << recorder.Messages().join('\n').toStdString();
  EXPECT_TRUE(recorder.Of("sheafwell.library").filter("cannot index").value(0).contains(damaged->sFileName()));

  // A document that cannot be written fails the pass, pass after pass.
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF bIndexed ON tblDocument "
                      "WHEN NEW.bIndexed=1 AND OLD.sTitle='refused' "
                      "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
  const DocumentPtr refused = Import(QStringLiteral("refused.pdf"), {QStringLiteral("refused")});
  testsupport::FileOpenings refusedTries(m_library->Files()->GetFile(refused));
  ASSERT_TRUE(WaitFor([&] { return refusedTries.Count() >= kSeveralTries; }));
  // Once the trigger is gone the document is written and the end of the failure is logged.
  Exec(QStringLiteral("DROP TRIGGER refuse"));
  ASSERT_TRUE(WaitFor([&] { return lines("no longer a pass failed") == 1; }));
  EXPECT_EQ(lines("a pass failed (tried again in each pass): refused by the test"), 1)
      << recorder.Messages().join('\n').toStdString();
  // The damaged file, still failing throughout, has added no further "cannot index" line.
  EXPECT_EQ(lines("cannot index"), 1);
  EXPECT_TRUE(IsIndexed(refused->ID()));
}

// A disk that refuses the index's writes (full, read-only, failing) is
// told once, in words, on the main thread, however many passes it refuses;
// once it takes writes again the document is indexed with no word more, and
// a later refusal is told anew.
TEST_F(IndexThreadTest, ADiskThatRefusesTheIndexIsToldOnceOnTheMainThread) {
  const QString tail = QStringLiteral(
      " Searches do not find the text of those pages yet; everything indexed before is kept. Indexing resumes by "
      "itself ");
  // The "|" separates the message from its explanation, as the notifier joins them below.
  const QString notAdded = QStringLiteral(": the pages of new documents could not be added to the full-text index.|");
  enum Disk { kFull, kReadOnly, kFailing };
  const struct {
    const char* name;
    Disk disk;
    QString told;
  } cases[] = {
      {"full", kFull,
       "The disk is full" + notAdded +
           "There is no room left on the disk that holds your library, or your share of it is used up." + tail +
           "once there is room on the disk."},
      {"read-only", kReadOnly,
       "The disk is read-only" + notAdded + ReadOnlyDiskAccount("your library") + "." + tail +
           "once the disk can be written again."},
      {"failing", kFailing,
       "The disk failed" + notAdded + DiskErrorAccount("your library") + "." + tail + "once the disk works again."},
  };
  QStringList told;
  bool onTheMainThread = true;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + "|" + explanation;
    // Records whether every notice was given on the application's main thread.
    onTheMainThread = onTheMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    const DocumentPtr document = Import(QString("%1.pdf").arg(c.name), {QStringLiteral("refused")});
    testsupport::FileOpenings tries(m_library->Files()->GetFile(document));
    {
      // The indexer's connection, opened once it runs, writes nothing.
      std::optional<testsupport::FileSizeLimit> full;
      std::optional<testsupport::SqliteDiskFault> failing;
      std::optional<testsupport::ReadOnlyDisk> readOnly;
      if (c.disk == kFull) full.emplace(0);
      if (c.disk != kFull) failing.emplace(testsupport::SqliteFileStep::kWrite);
      if (c.disk == kReadOnly) readOnly.emplace();
      StartIndexer();
      // Waits until the file has been tried several times and at least one notice has arrived,
      // before lifting the fault.
      ASSERT_TRUE(WaitFor([&] { return tries.Count() >= kSeveralTries && !told.isEmpty(); }));
    }
    ASSERT_TRUE(WaitIndexed(document->ID()));
    m_indexer.reset();
    // Joined with newlines, the notices must equal the one expected text, so exactly one was given
    // for the case.
    EXPECT_EQ(told.join("\n").toStdString(), c.told.toStdString());
    EXPECT_TRUE(onTheMainThread);
  }
  AppServices::SetUserNotifier(nullptr);
  // No disk fault may reach the last-chance handler.
  EXPECT_TRUE(m_arsUnhandled.isEmpty()) << m_arsUnhandled.join('\n').toStdString();
}

TEST_F(IndexThreadTest, ALibraryItCannotOpenOrAnUnreachablePubMedIsLoggedOnce) {
  const QString notADatabase = SourcePath(QStringLiteral("Library.rsd"));
  // A file that is not a database, given as the library file the indexer opens.
  testsupport::WriteBytes(notADatabase, "not a database");
  MessageRecorder recorder;
  testsupport::FileOpenings tries(notADatabase);
  m_indexer = std::make_unique<clsIndexUpdateThread>();
  m_indexer->setSettings(FastSettings());
  m_indexer->Initialize(m_library, notADatabase);
  m_indexer->Run();
  // Tried again in each pass.
  ASSERT_TRUE(WaitFor([&] { return tries.Count() >= kSeveralTries; }));
  m_indexer.reset();
  EXPECT_EQ(recorder.Of("sheafwell.library").filter("cannot open the library database").size(), 1)
      << recorder.Messages().join('\n').toStdString();

  // PubMed answers nothing readable to the lookups of two documents.
  m_server.Serve(pubmed::kSearchPath, HttpResponse::Ok("<not xml"));
  const DocumentPtr first = Import(QStringLiteral("first.pdf"), {kDoiPage});
  const DocumentPtr second = Import(QStringLiteral("second.pdf"), {kDoiPage});
  StartIndexer();
  ASSERT_TRUE(WaitIndexed(first->ID()));
  ASSERT_TRUE(WaitIndexed(second->ID()));
  // Two failing lookups give one log line.
  EXPECT_EQ(recorder.Of("sheafwell.library").filter("cannot look documents up at PubMed").size(), 1)
      << recorder.Messages().join('\n').toStdString();
}

TEST_F(IndexThreadTest, ReplacedPdfIsIndexedAnew) {
  const DocumentPtr document = Import(QStringLiteral("first.pdf"), {QStringLiteral("before")});
  StartIndexer();
  ASSERT_TRUE(WaitIndexed(document->ID()));
  ASSERT_EQ(Pages(document->ID()), QStringList({"0:before"}));

  // Attaches a new two-page PDF to the existing document.
  clsPdfImportThread attach(
      m_library, document,
      SourcePdf(QStringLiteral("second.pdf"), {QStringLiteral("after"), QStringLiteral("more")}));
  ASSERT_TRUE(RunToEnd(attach));
  // The old page is replaced, not kept beside the new ones.
  ASSERT_TRUE(WaitFor([&] { return Pages(document->ID()) == QStringList({"0:after", "1:more"}); }));
  EXPECT_TRUE(IsIndexed(document->ID()));
}

TEST_F(IndexThreadTest, PauseFinishesTheDocumentInHandAndHoldsTheRest) {
  ServeHits(1, {QStringLiteral("Matched title")});
  const DocumentPtr first = Import(QStringLiteral("first.pdf"), {kDoiPage});
  const DocumentPtr second = Import(QStringLiteral("second.pdf"), {QStringLiteral("second")});

  // With the write lock held here, the first document cannot be finished
  // before the pause is set.
  Exec(QStringLiteral("BEGIN IMMEDIATE"));
  StartIndexer();
  ASSERT_TRUE(WaitFor([&] { return m_server.Requests().size() >= 2; }));
  m_indexer->setPaused(true);
  Exec(QStringLiteral("COMMIT"));

  ASSERT_TRUE(WaitIndexed(first->ID()));
  // A while later: no other document started, the match still waits.
  QTest::qWait(300);
  EXPECT_FALSE(IsIndexed(second->ID()));
  // The first document is indexed but its match is held while paused, so the title is still
  // "first".
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT sTitle FROM tblDocument WHERE id=?"), {first->ID()}).toString(),
      QStringLiteral("first"));

  m_indexer->setPaused(false);
  ASSERT_TRUE(WaitIndexed(second->ID()));
  ASSERT_TRUE(WaitFor([&] {
    return Scalar(QStringLiteral("SELECT sTitle FROM tblDocument WHERE id=?"), {first->ID()})
               .toString() == QStringLiteral("Matched title");
  }));
}

TEST_F(IndexThreadTest, StopEndsALongRestAtOnce) {
  const DocumentPtr document = Import(QStringLiteral("a.pdf"), {QStringLiteral("a")});
  clsIndexUpdateThread::Settings settings = FastSettings();
  // A pass pause of one hour; Stop must not wait it out.
  settings.iPassPauseMs = 3600 * 1000;
  StartIndexer(settings);
  ASSERT_TRUE(WaitIndexed(document->ID()));
  m_indexer->Stop();
  EXPECT_TRUE(m_indexer->isFinished());
}

// A lookup cut short by Stop() has found nothing: the document is left as it
// was, and the next run looks it up again.
TEST_F(IndexThreadTest, LookupCutShortByStopIsMadeAgainByTheNextRun) {
  HttpResponse stall;
  stall.stall = true;
  m_server.Serve(pubmed::kSearchPath, stall);
  const DocumentPtr document = Import(QStringLiteral("stopped.pdf"), {kDoiPage});
  StartIndexer();
  ASSERT_TRUE(WaitFor([&] { return SearchRequests() > 0; }));
  // Stop cuts the stalled lookup short: no pages and no indexed mark are written.
  m_indexer->Stop();
  EXPECT_FALSE(IsIndexed(document->ID()));
  EXPECT_EQ(PageRows(document->ID()), 0);

  ServeHits(1, {QStringLiteral("Matched title")});
  // Run is called again on the same object after Stop.
  m_indexer->Run();
  EXPECT_TRUE(WaitFor([&] {
    return Scalar(QStringLiteral("SELECT sTitle FROM tblDocument WHERE id=?"), {document->ID()})
               .toString() == QStringLiteral("Matched title");
  }));
  EXPECT_TRUE(IsIndexed(document->ID()));
}

TEST_F(IndexThreadTest, StoppedThreadLeavesItsMatchQueuedUntilItRunsAgain) {
  ServeHits(1, {QStringLiteral("Matched title")});
  const DocumentPtr document = Import(QStringLiteral("stop.pdf"), {kDoiPage});
  const auto title = [&] {
    return Scalar(QStringLiteral("SELECT sTitle FROM tblDocument WHERE id=?"), {document->ID()})
        .toString();
  };
  StartIndexer();
  // Without turning the event loop, so that the match is still queued when
  // the thread stops.
  for (int i = 0; i < 3000 && !IsIndexed(document->ID()); ++i) QThread::msleep(10);
  ASSERT_TRUE(IsIndexed(document->ID()));
  m_indexer->Stop();

  // After Stop() the library may close: nothing more is written.
  QTest::qWait(600);
  EXPECT_EQ(title(), QStringLiteral("stop"));

  m_indexer->Run();
  EXPECT_TRUE(WaitFor([&] { return title() == QStringLiteral("Matched title"); }));
}

}  // namespace
