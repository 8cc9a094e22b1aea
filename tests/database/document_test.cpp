/*
 * Tests the Document record against the library file that LibraryTest::SetUp creates and opens.
 * The tests cover derived texts, the cached journal name and notes, reload, collections, cascading
 * delete, the List queries, page text and full-text search, and reads from a second thread or
 * connection. Each test builds records through the records fixture helpers, then checks the
 * outcome either through Document methods or by raw SQL via Scalar, Exec and Rows on the same
 * connection. Several tests change rows behind an object's back with Exec, to show which values
 * come from a cache and which are read again.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "database/DataFile.h"
#include "database/DocumentPage.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"
#include "records_fixture.h"

using DataFile::Document;
using dbtest::NewAuthor;
using dbtest::NewCollection;
using dbtest::NewDocument;
using dbtest::NewJournal;

namespace {

class DocumentTest : public dbtest::LibraryTest {
 protected:
  // Counts the rows of table matching where. Both are spliced into the SQL text unbound, so
  // callers pass fixed conditions written in the test, with "1" meaning all rows.
  int Rows(const QString& table, const QString& where) {
    return Scalar("SELECT count(*) FROM " + table + " WHERE " + where).toInt();
  }
};

// Finds the document with this id among all that Document::List returns with no filter and no
// order, so its fields come from the list query's joins rather than a single-record load; null
// when the id is absent.
std::shared_ptr<Document> Listed(int id) {
  for (const auto& doc : Document::List("", "")) {
    if (doc->ID() == id) return doc;
  }
  return nullptr;
}

// ------------------------------------------------------ derived texts

TEST(PublicationInfo, JoinsThePartsPresent) {
  // Zero years and empty strings are left out together with their labels, while a present part
  // keeps its trailing space: year 0 and volume "7" give "vol. 7 ".
  const struct {
    int year;
    const char* volume;
    const char* issue;
    const char* pages;
    const char* expected;
  } cases[] = {
      {2005, "12", "3", "100-110", "2005 vol. 12 (3) pp. 100-110"},
      {0, "7", "", "", "vol. 7 "},
      {1999, "", "", "", "1999 "},
      {0, "", "2", "5-9", "(2) pp. 5-9"},
      {0, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A plain stack object that is never saved, since sPublicationInfo needs no database row.
    Document doc;
    doc.setiYear(c.year);
    doc.setsVolume(c.volume);
    doc.setsIssue(c.issue);
    doc.setsPageRange(c.pages);
    EXPECT_EQ(doc.sPublicationInfo(), QString(c.expected));
  }
}

TEST_F(DocumentTest, BaseFileNameFromJournalYearAndFirstAuthor) {
  const struct {
    const char* journal;  // nullptr: none
    int year;
    const char* author;   // nullptr: no authors
    const char* expected;
  } cases[] = {
      {nullptr, 2004, nullptr, "2004"},
      {nullptr, 0, nullptr, "0"},
      {"J. Biol. Chem.: Supplement", 2005, "O'Neil", "J. Biol. Chem. 2005 O'Neil"},
      {"Cell/Tissue Research", 0, nullptr, "CellTissue Research 0"},
      {": Letters", 2005, "Smith", " 2005 Smith"},
      {" Padded ", 2001, "", " Padded  2001"},
      {"A*B?C%D|E\"F<G>H\\I", 1, "Tab\tBell\x07", "ABCDEFGHI 1 TabBell"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto doc = NewDocument("paper");
    doc->setiYear(c.year);
    if (c.journal) doc->setJournal(NewJournal(c.journal));
    if (c.author) doc->AppendAuthor(NewAuthor("First", c.author));
    EXPECT_EQ(doc->BaseFileName(), QString(c.expected));
  }
}

TEST_F(DocumentTest, BaseFileNameLeavesRoomForANumberAndExtension) {
  auto doc = NewDocument("long");
  // 300 copies of this character make 600 UTF-8 bytes, far beyond the 255-byte bound checked
  // below.
  doc->setJournal(NewJournal(QString(300, QChar(0x00E9))));  // two bytes each in UTF-8
  const QString name = doc->BaseFileName();
  // A dash, three digits and ".pdf" add 8 bytes, and the whole must fit in 255. The lower bound of
  // 240 shows the name was cut close to the limit, not far below it.
  const qsizetype bytes = (name + "-999.pdf").toUtf8().size();
  EXPECT_LE(bytes, 255);
  EXPECT_GE(bytes, 240);
  // What is kept is a prefix of the journal name, at least 100 characters long.
  EXPECT_TRUE(name.startsWith(QString(100, QChar(0x00E9))));
}

// ------------------------------------------------------ journal and notes

TEST_F(DocumentTest, JournalNameComesFromTheListOrTheRecord) {
  auto journal = NewJournal("Nature");
  auto doc = NewDocument("paper");
  doc->setJournal(journal);
  doc->Save();
  // The rename happens after the save but before listing, so the list's join picks up "Renamed".
  Exec("UPDATE tblJournal SET sName='Renamed'");
  auto listed = Listed(doc->ID());
  ASSERT_TRUE(listed);
  // A second rename after listing must not show, because JournalName uses the joined value.
  Exec("UPDATE tblJournal SET sName='Renamed again'");
  EXPECT_EQ(listed->JournalName(), "Renamed");  // the joined name, no query

  // Setting another saved journal replaces the joined name with that journal's own name.
  auto other = NewJournal("Cell");
  listed->setJournal(other);
  EXPECT_EQ(listed->JournalName(), "Cell");

  // A journal without a row leaves Journal() null and the name empty.
  auto unsaved = std::make_shared<DataFile::Journal>();
  unsaved->setsName("Unsaved");
  listed->setJournal(unsaved);
  EXPECT_EQ(listed->Journal(), nullptr);
  EXPECT_EQ(listed->JournalName(), "");

  listed->setJournal(journal);
  listed->Save();
  // The only journal row now carries "Renamed again". Deleting it leaves the document's journal id
  // without a row, which Reload then reads as no journal.
  Exec("DELETE FROM tblJournal WHERE sName='Renamed again'");
  ASSERT_TRUE(listed->Reload());
  EXPECT_EQ(listed->Journal(), nullptr);
  EXPECT_EQ(listed->JournalName(), "");
}

TEST_F(DocumentTest, NotesAreReadOnceAndWrittenAtOnce) {
  auto doc = NewDocument("paper");
  // A document with no notes row reads as an empty string.
  EXPECT_EQ(doc->Notes(), "");
  doc->setNotes("first");
  // setNotes writes at once, and the row's rowid equals the document id.
  EXPECT_EQ(Scalar("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid=?", {doc->ID()}).toString(),
            "first");
  doc->setNotes("second");
  // A second set replaces the single row instead of adding another.
  EXPECT_EQ(Rows("tblDocumentNotes", "1"), 1);
  EXPECT_EQ(Scalar("SELECT sDocumentNotes FROM tblDocumentNotes").toString(), "second");

  // The same text again writes nothing; another letter case does.
  Exec("UPDATE tblDocumentNotes SET sDocumentNotes='changed behind'");
  // The text equals what the object already holds, so nothing is written and the row edited behind
  // keeps its value.
  doc->setNotes("second");
  EXPECT_EQ(Scalar("SELECT sDocumentNotes FROM tblDocumentNotes").toString(), "changed behind");
  // The comparison is case-sensitive, so only a change of letter case is enough to cause a write.
  doc->setNotes("SECOND");
  EXPECT_EQ(Scalar("SELECT sDocumentNotes FROM tblDocumentNotes").toString(), "SECOND");

  // A separately loaded object reads the stored notes.
  Document fresh;
  ASSERT_TRUE(fresh.Load(doc->ID()));
  EXPECT_EQ(fresh.Notes(), "SECOND");

  Document unsaved;
  // The object was never saved, so no row gets this text.
  unsaved.setNotes("lost");
  EXPECT_EQ(Rows("tblDocumentNotes", "sDocumentNotes='lost'"), 0);
}

TEST_F(DocumentTest, ReloadDropsCachesAndReportsAMissingRow) {
  // Reload on a never-saved object succeeds and drops the cached journal.
  Document unsaved;
  unsaved.setJournal(NewJournal("J"));
  EXPECT_TRUE(unsaved.Reload());
  EXPECT_EQ(unsaved.Journal(), nullptr);

  auto doc = NewDocument("paper");
  Exec(QString("UPDATE tblDocument SET sTitle='edited elsewhere' WHERE id=%1").arg(doc->ID()));
  ASSERT_TRUE(doc->Reload());
  EXPECT_EQ(doc->sTitle(), "edited elsewhere");
  // Once the row is gone, Reload returns false and the object keeps the values it had.
  Exec("DELETE FROM tblDocument");
  EXPECT_FALSE(doc->Reload());
  EXPECT_EQ(doc->sTitle(), "edited elsewhere");
}

TEST_F(DocumentTest, CollectionsByName) {
  EXPECT_TRUE(Document().Collections().empty());
  auto doc = NewDocument("paper");
  auto zoo = NewCollection("Zoo");
  auto apes = NewCollection("Apes", true);
  NewCollection("Unrelated");
  zoo->AppendDocument(doc);
  apes->AppendDocument(doc);
  const auto collections = doc->Collections();
  ASSERT_EQ(collections.size(), 2u);
  // Collections are sorted by name, not by link order: Zoo was linked first yet comes second, and
  // the search collection Apes is included.
  EXPECT_EQ(collections[0]->sName(), "Apes");
  EXPECT_EQ(collections[1]->sName(), "Zoo");
}

// ------------------------------------------------------ delete

TEST_F(DocumentTest, DeleteTakesEverythingHangingOnTheDocument) {
  auto journal = NewJournal("J");
  auto author = NewAuthor("Ada", "Lovelace");
  auto collection = NewCollection("C");
  auto doc = NewDocument("doomed");
  doc->setJournal(journal);
  doc->Save();
  doc->AppendAuthor(author);
  doc->setNotes("my notes");
  dbtest::AddPage(*doc, 0, "page one");
  dbtest::AddPage(*doc, 1, "page two");
  collection->AppendDocument(doc);
  const int id = doc->ID();

  doc->Delete();
  // Delete does not reset the object's id.
  EXPECT_EQ(doc->ID(), id);
  EXPECT_EQ(doc->Authors().size(), 1u);  // the deleted object keeps its links
  // Each table that holds rows tied to the document must be empty afterwards, with "1" selecting
  // every row.
  for (const auto& [table, where] : {std::pair{"tblDocument", "1"}, {"tblDocumentNotes", "1"},
                                     {"tblDocumentPage", "1"}, {"tblDocumentPageText", "1"},
                                     {"tblDocumentAuthor", "1"}, {"tblCollectionDocument", "1"}}) {
    EXPECT_EQ(Rows(table, where), 0) << table;
  }
  // The author, journal and collection rows themselves stay, one of each.
  EXPECT_EQ(Rows("tblAuthor", "1") + Rows("tblJournal", "1") + Rows("tblCollection", "1"), 3);

  // SQLite hands the freed id to the next document, which must come up clean.
  auto next = NewDocument("next");
  // The checks below only mean something when the id is actually reused.
  ASSERT_EQ(next->ID(), id);
  EXPECT_EQ(next->Notes(), "");
  EXPECT_EQ(next->GetFullText(), "");
  EXPECT_TRUE(next->Authors().empty());
  EXPECT_TRUE(next->Collections().empty());
}

TEST_F(DocumentTest, DeleteIsAllOrNothing) {
  auto doc = NewDocument("kept");
  doc->AppendAuthor(NewAuthor("A", "B"));
  doc->setNotes("notes");
  dbtest::AddPage(*doc, 0, "text");
  // A trigger that aborts any page delete makes the page step of Delete fail.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON tblDocumentPage BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The failure surfaces as DatabaseException with no transaction left open, and every row is
  // still there, so the steps taken before the failure were undone too.
  EXPECT_THROW(doc->Delete(), ZNT_Database::DatabaseException);
  EXPECT_FALSE(db().InTransaction());
  EXPECT_EQ(Rows("tblDocument", "1"), 1);
  EXPECT_EQ(Rows("tblDocumentAuthor", "1"), 1);
  EXPECT_EQ(Rows("tblDocumentPageText", "1"), 1);
  EXPECT_EQ(Rows("tblDocumentNotes", "1"), 1);
}

// ------------------------------------------------------ list queries

TEST_F(DocumentTest, ListJoinsNamesAndReadsEveryColumn) {
  auto journal = NewJournal("Science");
  auto doc = NewDocument("Listed");
  doc->setJournal(journal);
  doc->setiYear(2007);
  doc->setbFlag(true);
  doc->setsFileHash("hash");
  doc->setdtImported(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)));
  doc->Save();
  auto ada = NewAuthor("Ada", "Lovelace");
  auto alan = NewAuthor("Alan", "Turing");
  auto grace = NewAuthor("", "Hopper");
  doc->AppendAuthor(ada);
  doc->AppendAuthor(alan);
  doc->AppendAuthor(grace);
  // The second argument makes a search document, which List still returns.
  NewDocument("Search result", true);
  auto trashed = NewDocument("Trashed");
  trashed->setbTrash(true);
  // An unsaved journal is attached before saving. The raw update then points the row at journal id
  // 99, which has no row, and blanks dtLastRead.
  trashed->setJournal(std::make_shared<DataFile::Journal>());
  trashed->Save();
  Exec(QString("UPDATE tblDocument SET idJournal=99, dtLastRead='' WHERE id=%1").arg(trashed->ID()));

  // With no filter and an order of d.id, the three documents come in creation order, trashed and
  // search documents included.
  const auto all = Document::List("", "d.id");
  ASSERT_EQ(all.size(), 3u);
  const auto& listed = all[0];
  EXPECT_EQ(listed->sTitle(), "Listed");
  EXPECT_EQ(listed->iYear(), 2007);
  EXPECT_TRUE(listed->bFlag());
  EXPECT_EQ(listed->sFileHash(), "hash");
  EXPECT_EQ(listed->dtImported(), QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)));
  // Each author appears as first and last name, and authors are joined by ", ". An empty first
  // name leaves a leading space, hence the two spaces before Hopper.
  EXPECT_EQ(listed->sAuthors(), "Ada Lovelace, Alan Turing,  Hopper");
  EXPECT_EQ(listed->JournalName(), "Science");
  EXPECT_TRUE(all[1]->bSearch());
  EXPECT_EQ(all[1]->sAuthors(), "");
  // A journal id without a row gives an empty name, and an empty dtLastRead string gives an
  // invalid date time.
  EXPECT_EQ(all[2]->JournalName(), "");
  EXPECT_FALSE(all[2]->dtLastRead().isValid());

  // Reordering and removing authors shows up in sAuthors on the next listing.
  doc->ReorderAuthor(grace, 0);
  doc->RemoveAuthor(alan);
  EXPECT_EQ(Listed(doc->ID())->sAuthors(), " Hopper, Ada Lovelace");
  doc->RemoveAuthor(grace);
  doc->RemoveAuthor(ada);
  EXPECT_EQ(Listed(doc->ID())->sAuthors(), "");

  EXPECT_EQ(Document::ListTrash().size(), 1u);
  // The filter is spliced as SQL and may use the aliases d for documents and j for journals.
  EXPECT_EQ(Document::List("d.iYear=2007 AND j.sName='Science'", "").size(), 1u);
  try {
    // A bad filter throws, and the message ends with the query's WHERE clause.
    Document::List("no_such_column=1", "");
    FAIL() << "nothing raised";
  } catch (const ZNT_Database::DatabaseException& e) {
    EXPECT_TRUE(e.Message().endsWith("WHERE no_such_column=1"));
  }
}

TEST_F(DocumentTest, ListByFileHashBindsTheHash) {
  // A hash containing quotes is bound as a value, so it matches no row instead of widening the
  // query.
  EXPECT_TRUE(Document::ListByFileHash("x' OR '1'='1").empty());
  auto doc = NewDocument("hashed");
  // Quote, plus, slash and equals sign are stored as they are and found by exact match.
  doc->setsFileHash("ab'+/=");
  doc->Save();
  NewDocument("other");
  const auto found = Document::ListByFileHash("ab'+/=");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->ID(), doc->ID());
  EXPECT_TRUE(Document::ListByFileHash("x' OR '1'='1").empty());
}

TEST_F(DocumentTest, LastImportDateOfLibraryDocuments) {
  // With no documents there is no date.
  EXPECT_FALSE(Document::LastImportDate().isValid());
  auto search = NewDocument("search", true);
  search->setdtImported(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
  search->Save();
  auto trashed = NewDocument("trashed");
  trashed->setbTrash(true);
  trashed->setdtImported(QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
  trashed->Save();
  // Search and trashed documents are ignored, so there is still no date.
  EXPECT_FALSE(Document::LastImportDate().isValid());
  for (const QDateTime& date : {QDateTime(QDate(2009, 12, 31), QTime(23, 0)), QDateTime(QDate(2010, 2, 1), QTime(9, 30))}) {
    auto doc = NewDocument("library");
    doc->setdtImported(date);
    doc->Save();
  }
  // The later of the two library imports is returned.
  EXPECT_EQ(Document::LastImportDate(), QDateTime(QDate(2010, 2, 1), QTime(9, 30)));
}

// ------------------------------------------------------ page text

TEST_F(DocumentTest, FullTextAndPageTextComeFromTheIndex) {
  auto doc = NewDocument("paper");
  // Pages are added out of order.
  dbtest::AddPage(*doc, 2, "third");
  dbtest::AddPage(*doc, 0, "first");
  // GetFullText joins the page texts in page-number order with newlines.
  EXPECT_EQ(doc->GetFullText(), "first\nthird");

  DataFile::DocumentPage page;
  // Loading the page row by its id gives its number and its text from the text table.
  ASSERT_TRUE(page.Load(static_cast<int>(Scalar("SELECT id FROM tblDocumentPage WHERE iPageNo=2").toInt())));
  EXPECT_EQ(page.iPageNo(), 2);
  EXPECT_EQ(page.ExtractPageText(), "third");

  // A raw page row with no matching text row reads as empty text.
  Exec("INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (1, 5)");
  DataFile::DocumentPage textless;
  ASSERT_TRUE(textless.Load(static_cast<int>(db().LastRowID())));
  EXPECT_EQ(textless.ExtractPageText(), "");
  // The text row's docid is the page row's id.
  Exec(QString("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (%1, 'late')").arg(textless.ID()));
  EXPECT_EQ(textless.ExtractPageText(), "");  // read once
}

// Record delete, attaching a new PDF and the index thread all drop a
// document's pages this way; the other documents keep theirs.
TEST_F(DocumentTest, DeletingADocumentsPagesTakesTheirTextAndNothingElse) {
  auto doomed = NewDocument("doomed");
  auto kept = NewDocument("kept");
  dbtest::AddPage(*doomed, 0, "alpha");
  dbtest::AddPage(*doomed, 3, "beta");
  dbtest::AddPage(*kept, 0, "alpha gamma");

  // DeleteOfDocument is a static call taking the connection and the document id.
  DataFile::DocumentPage::DeleteOfDocument(db(), doomed->ID());
  EXPECT_EQ(Rows("tblDocumentPage", QString("idDocument=%1").arg(doomed->ID())), 0);
  EXPECT_EQ(Rows("tblDocumentPage", "1"), 1);
  EXPECT_EQ(Rows("tblDocumentPageText", "1"), 1);
  // The full-text index no longer matches the deleted "alpha", only the page that was kept.
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblDocumentPageText WHERE sPageText MATCH 'alpha'").toInt(), 1);
  EXPECT_EQ(doomed->GetFullText(), "");
  EXPECT_EQ(kept->GetFullText(), "alpha gamma");
  DataFile::DocumentPage::DeleteOfDocument(db(), doomed->ID());  // nothing left: no error
}

// Counts the rows that statements step through in full scans of a table
// (those that the full-text tables run for a statement included), while it
// lives.
class TableScans {
 public:
  // Installs Profile as the connection's profile callback, which runs as each statement finishes.
  // A connection holds one such callback at a time, so a second live TableScans replaces the
  // first.
  explicit TableScans(SQLiteDatabase& db) : m_db(db) {
    sqlite3_trace_v2(m_db.Handle(), SQLITE_TRACE_PROFILE, &TableScans::Profile, this);
  }
  // A zero mask removes the callback. This must happen before the object dies, because the
  // callback holds this.
  ~TableScans() { sqlite3_trace_v2(m_db.Handle(), 0, nullptr, nullptr); }
  // The statements that scanned, each with its count.
  QStringList Scans() const { return m_scans; }

 private:
  // Reads the statement's full-scan step counter and resets it (last argument 1), recording
  // "count: sql" only when the count is above zero.
  static int Profile(unsigned, void* self, void* statement, void*) {
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    const int steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    if (steps > 0) static_cast<TableScans*>(self)->m_scans << QString("%1: %2").arg(steps).arg(sql);
    return 0;
  }
  // The connection must outlive this object.
  SQLiteDatabase& m_db;
  QStringList m_scans;
};

// What is done with one document's pages reads that document's pages only,
// however many pages the library holds.
TEST_F(DocumentTest, PageQueriesOfOneDocumentScanNoTable) {
  auto doc = NewDocument("paper");
  // Five other documents with four pages each fill the tables, so any full scan would step through
  // rows.
  for (int d = 0; d < 5; ++d) {
    auto other = NewDocument(QString("other %1").arg(d));
    for (int p = 0; p < 4; ++p) dbtest::AddPage(*other, p, QString("other text %1").arg(p));
  }
  dbtest::AddPage(*doc, 0, "the first page");
  dbtest::AddPage(*doc, 1, "the second page");

  // Scans are counted only from this point on.
  TableScans scans(db());
  EXPECT_TRUE(DataFile::DocumentPage::HasText(db(), doc->ID()));
  EXPECT_EQ(doc->GetFullText(), "the first page\nthe second page");
  EXPECT_EQ(doc->Search("second").size(), 1u);
  DataFile::DocumentPage::DeleteOfDocument(db(), doc->ID());
  EXPECT_FALSE(DataFile::DocumentPage::HasText(db(), doc->ID()));
  // No statement in the block above stepped through a full scan.
  EXPECT_EQ(scans.Scans(), QStringList());
  // The other documents' 20 pages, five documents with four pages each, remain.
  EXPECT_EQ(Rows("tblDocumentPage", "1"), 20);
}

TEST_F(DocumentTest, SearchReportsEachHitWithPageAndContext) {
  auto doc = NewDocument("paper");
  dbtest::AddPage(*doc, 0, "The cell's wall\nand the cell's membrane");
  dbtest::AddPage(*doc, 3, "abababa");
  dbtest::AddPage(*doc, 4, "nothing here");
  auto other = NewDocument("other");
  dbtest::AddPage(*other, 0, "the cell's nucleus");

  // A query made only of whitespace gives no hits.
  EXPECT_TRUE(doc->Search("   ").empty());
  using Hits = std::vector<std::pair<int, QString>>;
  // Each hit is (iPageNo + 1, context), so page 0 reports as 1. The context is the match plus up
  // to 7 characters on each side, with the newline shown as a space: "nd the " precedes the second
  // "cell's".
  EXPECT_EQ(doc->Search("cell's"), (Hits{{1, "The cell's wall a"}, {1, "nd the cell's membra"}}));
  // Matches do not overlap: "aba" in "abababa" is found at 0 and 4, not at 2, and page 3 reports
  // as 4.
  EXPECT_EQ(doc->Search("aba"), (Hits{{4, "abababa"}, {4, "abababa"}}));
  // The match ignores case, and after the hit at 0 no second "abab" fits in what remains.
  EXPECT_EQ(doc->Search("ABAB"), (Hits{{4, "abababa"}}));
  EXPECT_TRUE(doc->Search("' OR 1=1 --").empty());
}

// ------------------------------------------------------ threads

// A list is a read: it goes on beside a worker's write transaction instead of
// waiting for it (and failing with "database is locked" after the busy timeout).
TEST_F(DocumentTest, ListingDoesNotWaitForAnotherConnectionsWriter) {
  auto author = NewAuthor("Ada", "Lovelace");
  auto doc = NewDocument("committed");
  doc->AppendAuthor(author);
  // A second connection on the same file.
  SQLiteDatabase writer(m_sFile);
  ASSERT_TRUE(writer.Connect());
  // BEGIN IMMEDIATE takes the write lock at once, and the insert stays uncommitted while List
  // runs.
  dbtest::Exec(writer, "BEGIN IMMEDIATE");
  dbtest::Exec(writer, "INSERT INTO tblDocument(sFileName, sTitle) VALUES ('', 'uncommitted')");

  std::vector<std::shared_ptr<Document>> listed;
  // The filter also uses the alias a of the author join. Only the committed document comes back,
  // without waiting for the writer.
  EXPECT_NO_THROW(listed = Document::List("a.sAuthors IS NOT NULL OR d.id>0", ""));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->sAuthors(), "Ada Lovelace");
  // After the commit, the main connection sees both documents.
  dbtest::Exec(writer, "COMMIT");
  EXPECT_EQ(Document::List("", "").size(), 2u);
}

TEST_F(DocumentTest, WorkerThreadSavesAndListsOnItsOwnConnection) {
  constexpr int kDocuments = 40;
  std::atomic<bool> failed{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      // Gives this thread its own connection while the scope lives, so the calls below do not use
      // the main thread's connection.
      DataFile::ThreadConnectionScope scope;
      auto author = NewAuthor("Worker", "Bee");
      for (int i = 0; i < kDocuments; ++i) {
        auto doc = NewDocument(QString("worker %1").arg(i));
        doc->AppendAuthor(author);
      }
      // The worker must see all 40 of its own documents.
      if (Document::List("", "").size() < kDocuments) failed = true;
    } catch (...) {
      failed = true;
    }
    done = true;
  });
  // The main thread lists on its own connection until the worker is done. Any author string other
  // than empty or "Worker Bee" marks a failure.
  while (!done) {
    for (const auto& doc : Document::List("", "")) {
      // Between the document's insert and its author link both states are fine.
      if (!doc->sAuthors().isEmpty() && doc->sAuthors() != "Worker Bee") failed = true;
    }
  }
  worker.join();
  EXPECT_FALSE(failed);
  const auto all = Document::List("", "");
  // Exactly the worker's documents are present, the last one linked to its author.
  ASSERT_EQ(all.size(), static_cast<size_t>(kDocuments));
  EXPECT_EQ(all.back()->sAuthors(), "Worker Bee");
}

}  // namespace
