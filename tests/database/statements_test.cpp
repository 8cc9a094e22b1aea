// The statements a connection keeps prepared, and how the document list
// uses them.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>

#include "database/ConditionScope.h"
#include "database/Document.h"
#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"
#include "library_fixture.h"
#include "records_fixture.h"

using DataFile::Document;

namespace {

// The statements prepared on the connection and not finalized.
std::set<sqlite3_stmt*> LiveStatements(SQLiteDatabase& db) {
  std::set<sqlite3_stmt*> live;
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.Handle(), nullptr); stmt; stmt = sqlite3_next_stmt(db.Handle(), stmt))
    live.insert(stmt);
  return live;
}

// Counts what the connection asks its authorizer while it lives, which it
// does for every statement it prepares (also one that prepares itself again)
// and at no other time.
class PrepareCounter {
 public:
  explicit PrepareCounter(SQLiteDatabase& db) : m_db(db) {
    sqlite3_set_authorizer(m_db.Handle(), &PrepareCounter::Authorize, this);
  }
  ~PrepareCounter() { sqlite3_set_authorizer(m_db.Handle(), nullptr, nullptr); }
  int prepared = 0;

 private:
  static int Authorize(void* self, int, const char*, const char*, const char*, const char*) {
    ++static_cast<PrepareCounter*>(self)->prepared;
    return SQLITE_OK;
  }
  SQLiteDatabase& m_db;
};

class KeptStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.setDatabaseFile(dbtest::NewLibraryFile());
    ASSERT_TRUE(m_db.CreateDatabaseFile());
    ASSERT_TRUE(m_db.Connect());
    dbtest::Exec(m_db, "CREATE TABLE t(x INTEGER)");
    dbtest::Exec(m_db, "INSERT INTO t VALUES (1)");
  }
  // Prepares the text (through the cache) and runs it; the statement used.
  sqlite3_stmt* Run(const QString& sql) {
    Statement stmt = m_db.Prepare(sql);
    EXPECT_TRUE(stmt.IsValid()) << sql.toStdString();
    while (stmt.Step() == SQLITE_ROW) {
    }
    return stmt.Handle();
  }
  SQLiteDatabase m_db;
};

// A connection keeps the statements it used last, up to its bound: one used
// again is the same statement, one dropped meanwhile is prepared anew.
TEST_F(KeptStatementsTest, TheLatestAreKeptUpToTheBound) {
  const auto text = [](size_t i) { return QString("SELECT x + %1 FROM t WHERE x > ?").arg(i); };
  const size_t bound = SQLiteDatabase::kKeptStatements;
  sqlite3_stmt* first = Run(text(0));
  sqlite3_stmt* last = nullptr;
  for (size_t i = 1; i <= bound; ++i) last = Run(text(i));
  EXPECT_EQ(LiveStatements(m_db).size(), bound);
  EXPECT_FALSE(LiveStatements(m_db).count(first)) << "the one used longest ago went";
  EXPECT_EQ(Run(text(bound)), last);
  EXPECT_EQ(sqlite3_stmt_status(last, SQLITE_STMTSTATUS_RUN, 0), 2);
}

// A kept statement follows a change of the schema made after it was
// prepared, and one that names what is gone fails as a fresh one would.
TEST_F(KeptStatementsTest, AKeptStatementFollowsTheSchema) {
  const QString all = "SELECT * FROM t";
  EXPECT_EQ(m_db.SQLSelect(all, {}).FieldCount(), 1);
  Run(all);
  dbtest::Exec(m_db, "ALTER TABLE t ADD COLUMN y TEXT DEFAULT 'new'");
  {
    Statement stmt = m_db.Prepare(all);
    ASSERT_EQ(stmt.Step(), SQLITE_ROW);
    EXPECT_EQ(stmt.ColumnCount(), 2);
    EXPECT_EQ(stmt.ColumnText(1), "new");
  }
  dbtest::Exec(m_db, "DROP TABLE t");
  Statement stmt = m_db.Prepare(all);
  EXPECT_FALSE(stmt.IsValid() && stmt.Step() == SQLITE_ROW);
}

class ListStatementsTest : public dbtest::LibraryTest {};

// A list, a search or a condition on the joined names prepares its
// statements (the list's, the snapshot's, the names') when it first runs on
// the connection; after that it prepares nothing. (The first condition on
// the names makes the connection's table of them, and the statements
// prepared before then prepare themselves again once.)
TEST_F(ListStatementsTest, AListPreparesItsStatementsOnce) {
  auto paper = dbtest::NewDocument("paper");
  paper->AppendAuthor(dbtest::NewAuthor("Ann", "Alpha"));
  dbtest::NewDocument("other");
  const struct {
    const char* where;
    QVariantList values;
    size_t found;
  } cases[] = {
      {"d.bTrash=0", {}, 2},
      {"d.id IN (SELECT a.id FROM tblDocument a WHERE a.sTitle LIKE ?)", {"pap%"}, 1},
      {"a.sAuthors LIKE ?", {"%Alpha%"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    PrepareCounter counter(db());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Document::List(c.where, QString(), c.values).size(), c.found);
    counter.prepared = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Document::List(c.where, QString(), c.values).size(), c.found);
    EXPECT_EQ(counter.prepared, 0);
  }
}

// Whether a condition reads the joined names is read from its text: from a
// name qualified with the alias outside every sub-query that gives one of
// its own tables that name, or from a column of the names unqualified
// outside every sub-query; not from literals, quoted texts or comments.
TEST(ConditionScope, TellsWhetherAConditionReadsTheNames) {
  const struct {
    const char* where;
    bool reads;
  } cases[] = {
      {"", false},
      {"d.bSearch=0 AND d.bTrash=0", false},
      {"a.sAuthors LIKE ?", true},
      {"A.SAUTHORS IS NULL", true},
      {"\"a\".[sAuthors] IS NULL", true},
      {"tblDocumentAuthorList.sAuthors IS NULL", true},
      {"lower(a.sAuthors) = ?", true},
      {"sAuthors IS NOT NULL", true},
      {"idDocument IS NULL", true},
      {"d.sTitle = 'a.sAuthors' -- a.sAuthors", false},
      {"d.sTitle = ? /* sAuthors */", false},
      {"d.id IN (SELECT idDocument FROM tblDocumentPage a INNER JOIN tblDocumentPageText b ON a.id = b.docid "
       "WHERE sPageText MATCH ?)",
       false},
      {"d.id IN (SELECT a.id FROM tblDocument a INNER JOIN tblJournal b ON a.idJournal=b.id WHERE b.sName LIKE ?)",
       false},
      {"d.id IN (SELECT idDocument FROM tblDocumentAuthor WHERE idAuthor=3)", false},
      {"d.id IN (SELECT value FROM json_each(?))", false},
      {"d.id IN (SELECT x.id FROM (SELECT id FROM tblDocument) AS a, tblJournal x WHERE a.id = x.id)", false},
      {"EXISTS (SELECT 1 FROM tblJournal j2 WHERE j2.id = a.idDocument)", true},
      {"d.id IN (SELECT id FROM tblDocument a) AND a.sAuthors IS NULL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(DataFile::ConditionReadsTable(c.where, "tblDocumentAuthorList", "a", {"sAuthors", "idDocument"}),
              c.reads);
  }
}

}  // namespace
