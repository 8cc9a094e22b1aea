/*
 * Tests the import of stored search results into the library: clsSearchImportThread::Import for
 * one document, the library's ImportSearchResult for one document or a list, and the lookup of a
 * stored result by its identifier. The fixture builds on LibraryObjectTest and installs a progress
 * presenter that records each thread's first status line and runs the thread to its end, so a list
 * import has finished when ImportSearchResult returns. Helpers store search results, create
 * library authors and journals, and query tables directly to check author links and records still
 * flagged as search ones. A SQL trigger forces a failure partway through to show what an import
 * keeps and what it undoes, and observer spies count how often the lists reload.
 */
#include <QDateTime>

#include "database/Author.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "indexer_fixture.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsSearchImportThread.h"
#include "sources/clsSearchResult.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;

using indexertest::ListSpy;

class SearchImportTest : public indexertest::LibraryObjectTest {
 protected:
  void SetUp() override {
    LibraryObjectTest::SetUp();
    // Stands in for the progress dialog; the recorded status lines let a test check that one run
    // started and what it announced.
    AppServices::SetProgressPresenter([this](ZNT_ProgressThread& thread) {
      m_arsRunStatus1 << thread.Status1();
      RunToEnd(thread);
    });
  }

  // The identifier is set to the title so each result is distinct and can be found again by
  // FindStoredSearchResult, which also matches on the source.
  static clsSearchResult Result(const QString& title, const QString& journal = QString(),
                                const QString& abbreviation = QString(),
                                const QStringList& authors = {}) {
    clsSearchResult result;
    result.sTitle = title;
    result.sJournal = journal;
    result.sJournalAbbreviation = abbreviation;
    result.arsAuthor = authors;
    result.sDocumentIdentifier = title;
    result.sDocumentSource = QStringLiteral("PubMed");
    return result;
  }
  // SaveSearchResult stores the result as a search document; the import later clears its bSearch
  // flag.
  DocumentPtr Stored(const clsSearchResult& result) { return m_library->SaveSearchResult(result); }

  // Saved as ordinary library records, which an import is expected to reuse instead of making its
  // own.
  static std::shared_ptr<DataFile::Author> LibraryAuthor(const QString& first, const QString& last,
                                                         const QString& initials) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(first);
    author->setsLastname(last);
    author->setsInitials(initials);
    author->Save();
    return author;
  }
  static std::shared_ptr<DataFile::Journal> LibraryJournal(const QString& name,
                                                           const QString& abbreviation) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(name);
    journal->setsAbbreviation(abbreviation);
    journal->Save();
    return journal;
  }
  // "First Last (initials)" of the stored document's authors, in order.
  QStringList AuthorsOf(int id) {
    // The position is appended, so a row reads like "A Smith (A) 1" and the order of authors is
    // checked too.
    return Column(QStringLiteral(
                      "SELECT a.sFirstname || ' ' || a.sLastname || ' (' || a.sInitials || ') ' || "
                      "da.iOrder FROM tblDocumentAuthor da JOIN tblAuthor a ON a.id=da.idAuthor "
                      "WHERE da.idDocument=? ORDER BY da.iOrder"),
                  {id});
  }
  // Sums authors and journals still flagged as search records; zero means the import kept none of
  // the search-only ones.
  int SearchRecordsLeft() {
    return Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblAuthor WHERE bSearch=1) + "
                                 "(SELECT COUNT(*) FROM tblJournal WHERE bSearch=1)"))
        .toInt();
  }

  QStringList m_arsRunStatus1;
};

TEST_F(SearchImportTest, ImportTakesLibraryJournalAndAuthorsAndDropsTheSearchOnes) {
  const auto curie =
      LibraryAuthor(QStringLiteral("Marie"), QStringLiteral("Curie"), QStringLiteral("M"));
  LibraryAuthor(QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("A"));
  const auto nature = LibraryJournal(QStringLiteral("Nature"), QString());
  auto searches = std::make_shared<DataFile::DocumentCollection>();
  searches->setsName(QStringLiteral("query"));
  searches->setbSearch(true);
  searches->Save();
  auto reading = std::make_shared<DataFile::DocumentCollection>();
  reading->setsName(QStringLiteral("Reading"));
  reading->Save();

  // Smith appears with an initial only and Curie twice with a full first name, to test author
  // matching and duplicates.
  const DocumentPtr document =
      Stored(Result(QStringLiteral("T"), QStringLiteral("Nature"), QStringLiteral("Nat."),
                    {QStringLiteral("Smith, A"), QStringLiteral("Curie, Marie"),
                     QStringLiteral("Curie, Marie")}));
  // Putting the document in a search collection shows that the import leaves it there while adding
  // it to the reading collection.
  searches->AppendDocument(document);
  const int id = document->ID();
  // A fixed time so dtImported can be compared exactly.
  const QDateTime imported(QDate(2024, 5, 6), QTime(7, 8, 9));

  clsSearchImportThread::Import(document, imported, reading);

  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(id));
  EXPECT_FALSE(stored.bSearch());
  EXPECT_EQ(stored.dtImported(), imported);
  ASSERT_TRUE(stored.Journal());
  EXPECT_EQ(stored.Journal()->ID(), nature->ID());
  // The library journal without an abbreviation takes the record's.
  EXPECT_EQ(stored.Journal()->sAbbreviation(), QStringLiteral("Nat."));
  // An initial alone is another author than the full first name; an author
  // named twice is linked once; positions run from 1.
  EXPECT_EQ(AuthorsOf(id),
            QStringList({QStringLiteral("A Smith (A) 1"), QStringLiteral("Marie Curie (M) 2")}));
  // Position 2 points at the Curie record made above, not at a new author made from "Curie,
  // Marie".
  EXPECT_EQ(Scalar(QStringLiteral(
                       "SELECT idAuthor FROM tblDocumentAuthor WHERE idDocument=? AND iOrder=2"),
                   {id})
                .toInt(),
            curie->ID());
  EXPECT_EQ(SearchRecordsLeft(), 0);
  EXPECT_TRUE(searches->HasDocument(document));
  EXPECT_TRUE(reading->HasDocument(document));
}

TEST_F(SearchImportTest, JournalRulesKeepAnAbbreviationAndAllowNone) {
  // Cell already has an abbreviation, which must survive the record's "C.".
  LibraryJournal(QStringLiteral("Cell"), QStringLiteral("Cell Abbr"));
  const DocumentPtr withJournal =
      Stored(Result(QStringLiteral("A"), QStringLiteral("Cell"), QStringLiteral("C.")));
  const DocumentPtr withoutJournal =
      Stored(Result(QStringLiteral("B"), QString(), QStringLiteral("orphan abbreviation")));
  EXPECT_FALSE(withoutJournal->Journal());

  clsSearchImportThread::Import(withJournal, QDateTime::currentDateTime(), nullptr);
  clsSearchImportThread::Import(withoutJournal, QDateTime::currentDateTime(), nullptr);

  EXPECT_EQ(withJournal->Journal()->sAbbreviation(), QStringLiteral("Cell Abbr"));
  EXPECT_FALSE(withoutJournal->Journal());
  // A count of one shows that no journal was made for the orphan abbreviation and that Cell was
  // not duplicated.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblJournal")).toInt(), 1);
}

TEST_F(SearchImportTest, ThreadImportsEachDocumentOnceWithOneDateAndSharesNewJournals) {
  const DocumentPtr first =
      Stored(Result(QStringLiteral("1"), QStringLiteral("New Journal"), QStringLiteral("NJ")));
  const DocumentPtr second =
      Stored(Result(QStringLiteral("2"), QStringLiteral("New Journal"), QStringLiteral("NJ")));
  const DocumentPtr done = Stored(Result(QStringLiteral("3")));
  // Imported beforehand, so the list import below must skip it.
  m_library->ImportSearchResult(done, nullptr);
  ListSpy spy;
  m_library->Documents()->RegisterObserver(&spy);

  // first is listed twice; the count of three imported documents shows it is imported once.
  m_library->ImportSearchResult(std::vector<DocumentPtr>{first, second, first, done});

  EXPECT_EQ(m_arsRunStatus1, QStringList({QStringLiteral("Importing search results...")}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE bSearch=0")).toInt(), 3);
  // Every document imported in one run gets the same import time.
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(DISTINCT dtImported) FROM tblDocument WHERE id IN (?,?)"),
             {first->ID(), second->ID()})
          .toInt(),
      1);
  // Both documents share one new journal, kept as a library record with the abbreviation the
  // results gave.
  EXPECT_EQ(Column(QStringLiteral("SELECT sName || '/' || sAbbreviation FROM tblJournal")),
            QStringList({QStringLiteral("New Journal/NJ")}));
  // The caller's objects show the import, and the lists were reloaded.
  EXPECT_TRUE(first->HasBeenImported());
  EXPECT_FALSE(first->bSearch());
  // The observer sees exactly one notification for the whole run.
  EXPECT_EQ(spy.codes, std::vector<int>({3}));
  m_library->Documents()->UnregisterObserver(&spy);
}

TEST_F(SearchImportTest, ThreadShowsItsProgressPerResult) {
  clsSearchImportThread thread({Stored(Result(QStringLiteral("1"))),
                                Stored(Result(QStringLiteral("2"))),
                                Stored(Result(QStringLiteral("3")))});
  // A search import cannot be cancelled.
  EXPECT_FALSE(thread.CanCancel());
  std::vector<std::pair<QString, int>> seen;
  // Each progress request reaches the main thread; the last shows the end.
  QObject::connect(&thread, &ZNT_ProgressThread::ThreadFinished,
                   [&] { seen.emplace_back(thread.Status2(), thread.PercentComplete()); });
  ASSERT_TRUE(RunToEnd(thread));
  ASSERT_EQ(seen.size(), 1u);
  // After the third of three results the status names it and the percentage reaches 100.
  EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("Result 3 of 3"), 100));
}

TEST_F(SearchImportTest, FailureEndsTheRunAndKeepsTheDocumentsBeforeIt) {
  const DocumentPtr first = Stored(Result(QStringLiteral("fine"), QStringLiteral("J")));
  const DocumentPtr refused = Stored(Result(QStringLiteral("refused"), QStringLiteral("K"),
                                            QString(), {QStringLiteral("Doe, Jane")}));
  const DocumentPtr last = Stored(Result(QStringLiteral("last")));
  // The trigger aborts only the update that clears bSearch on the document titled "refused",
  // forcing its import to fail partway through.
  Exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDocument WHEN NEW.sTitle='refused' "
                     "AND NEW.bSearch=0 BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));

  m_library->ImportSearchResult(std::vector<DocumentPtr>{first, refused, last});

  // Documents before the failure stay imported; the failed one is rolled back and the one after it
  // is never reached.
  EXPECT_TRUE(first->HasBeenImported());
  // Nothing of the failed document's import remains.
  EXPECT_TRUE(refused->bSearch());
  // Journal J became a library record (0) while K, of the failed document, stays a search record
  // (1), and Doe, Jane was not kept as a library author.
  EXPECT_EQ(Column(QStringLiteral("SELECT sName || bSearch FROM tblJournal ORDER BY sName")),
            QStringList({QStringLiteral("J0"), QStringLiteral("K1")}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAuthor WHERE bSearch=0")).toInt(), 0);
  EXPECT_FALSE(last->HasBeenImported());
  // In a list import the error does not escape ImportSearchResult; it is reported once to the
  // last-chance handler.
  ASSERT_EQ(m_arsUnhandled.size(), 1);
  EXPECT_TRUE(m_arsUnhandled[0].contains(QStringLiteral("refused by the test")));
}

TEST_F(SearchImportTest, FailedRefreshAfterTheRunGoesToTheLastChanceHandler) {
  const DocumentPtr document = Stored(Result(QStringLiteral("1")));
  clsSearchImportThread thread({document});
  // The run still reports success; the single error recorded comes from the step after it.
  EXPECT_TRUE(RunToEndWithoutDocumentTable(thread));
  EXPECT_EQ(m_arsUnhandled.size(), 1);
}

TEST_F(SearchImportTest, SingleImportCommitsReloadsAndUndoesAFailure) {
  auto reading = std::make_shared<DataFile::DocumentCollection>();
  reading->setsName(QStringLiteral("Reading"));
  reading->Save();
  const DocumentPtr document = Stored(Result(QStringLiteral("one"), QStringLiteral("J")));
  ListSpy spy;
  m_library->Authors()->RegisterObserver(&spy);

  // One import commits, adds the document to the collection and reloads the author list once.
  m_library->ImportSearchResult(document, reading);
  EXPECT_TRUE(reading->HasDocument(document));
  EXPECT_EQ(spy.codes, std::vector<int>({3}));
  // Imported already: nothing happens, not even a reload.
  m_library->ImportSearchResult(document, nullptr);
  // The count is unchanged, so a second import of the same document causes no reload.
  EXPECT_EQ(spy.codes, std::vector<int>({3}));

  const DocumentPtr refused = Stored(Result(QStringLiteral("refused"), QStringLiteral("K")));
  Exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDocument WHEN NEW.sTitle='refused' "
                     "AND NEW.bSearch=0 BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
  // Unlike the list import, a single import that fails throws to the caller, and its journal,
  // collection entry and reload are all undone or skipped.
  EXPECT_THROW(m_library->ImportSearchResult(refused, reading), RuntimeException);
  EXPECT_TRUE(refused->bSearch());
  EXPECT_FALSE(refused->HasBeenImported());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='K' AND bSearch=1"))
                .toInt(),
            1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='K' AND bSearch=0"))
                .toInt(),
            0);
  EXPECT_FALSE(reading->HasDocument(refused));
  EXPECT_EQ(spy.codes, std::vector<int>({3}));
  m_library->Authors()->UnregisterObserver(&spy);
}

TEST_F(SearchImportTest, StoredResultIsFoundByIdentifierButNeverByAnEmptyOne) {
  // Downloaded text, NUL included, reaches the query only as a bound value.
  clsSearchResult quoted = Result(QString::fromUtf16(u"O'Brien's\u0000 paper", 17));
  const DocumentPtr stored = Stored(quoted);
  clsSearchResult blank = Result(QStringLiteral("no id"));
  blank.sDocumentIdentifier.clear();
  Stored(blank);

  const DocumentPtr found = clsDocumentLibrary::FindStoredSearchResult(quoted);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ID(), stored->ID());
  // An empty identifier never matches, even though a stored result has one.
  EXPECT_FALSE(clsDocumentLibrary::FindStoredSearchResult(blank));
  clsSearchResult otherSource = quoted;
  otherSource.sDocumentSource = QStringLiteral("Google Scholar");
  // The same identifier from another source is a different result.
  EXPECT_FALSE(clsDocumentLibrary::FindStoredSearchResult(otherSource));
}

}  // namespace
