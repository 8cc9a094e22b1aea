#include <gtest/gtest.h>

#include <map>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentAuthor.h"
#include "database/DocumentAuthorNames.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"
#include "records_fixture.h"
#include "support/StatementCounter.h"

using DataFile::Author;
using DataFile::Document;
using dbtest::NewAuthor;
using dbtest::NewDocument;

namespace {

class DocumentAuthorsTest : public dbtest::LibraryTest {
 protected:
  void SetUp() override {
    dbtest::LibraryTest::SetUp();
    doc = NewDocument("paper");
    a = NewAuthor("Ann", "Alpha");
    b = NewAuthor("Bob", "Beta");
    c = NewAuthor("Cy", "Gamma");
    for (const auto& author : {a, b, c}) doc->AppendAuthor(author);
  }
  // "lastname=order" for every stored link of the document, by order.
  QStringList StoredOrder() {
    return dbtest::Column(db(), QString("SELECT a.sLastname || '=' || da.iOrder FROM tblDocumentAuthor da "
                                        "JOIN tblAuthor a ON a.id=da.idAuthor WHERE da.idDocument=%1 "
                                        "ORDER BY da.iOrder")
                                    .arg(doc->ID()));
  }
  QStringList Names() {
    QStringList names;
    for (const auto& author : doc->Authors()) names << author->sLastname();
    return names;
  }
  // Counts link rows written from now on.
  void WatchLinkWrites() {
    Exec("CREATE TEMP TABLE writes(n); CREATE TEMP TRIGGER watch AFTER UPDATE ON tblDocumentAuthor "
         "BEGIN INSERT INTO writes VALUES (1); END");
  }
  int LinkWrites() { return Scalar("SELECT count(*) FROM writes").toInt(); }

  std::shared_ptr<Document> doc;
  std::shared_ptr<Author> a, b, c;
};

TEST_F(DocumentAuthorsTest, AppendGoesLastAndOnlyOnce) {
  EXPECT_EQ(StoredOrder(), (QStringList{"Alpha=1", "Beta=2", "Gamma=3"}));
  Document other;
  ASSERT_TRUE(other.Load(doc->ID()));
  other.AppendAuthor(b);
  doc->AppendAuthor(a);
  EXPECT_EQ(StoredOrder(), (QStringList{"Alpha=1", "Beta=2", "Gamma=3"}));

  Document unsaved;
  EXPECT_THROW(unsaved.AppendAuthor(a), ZNT_Database::DatabaseException);
  EXPECT_TRUE(unsaved.Authors().empty());
}

TEST_F(DocumentAuthorsTest, RemoveClosesTheGapAndDeletesUnlinkedAuthors) {
  WatchLinkWrites();
  doc->RemoveAuthor(b);
  EXPECT_EQ(StoredOrder(), (QStringList{"Alpha=1", "Gamma=2"}));
  EXPECT_EQ(Names(), (QStringList{"Alpha", "Gamma"}));
  EXPECT_EQ(LinkWrites(), 1);
  EXPECT_TRUE(b->IsDeleted());
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblAuthor WHERE sLastname='Beta'").toInt(), 0);

  // An author still linked to a document in the trash stays.
  auto trashed = NewDocument("trashed");
  trashed->setbTrash(true);
  trashed->Save();
  trashed->AppendAuthor(a);
  doc->RemoveAuthor(a);
  EXPECT_FALSE(a->IsDeleted());
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblAuthor WHERE sLastname='Alpha'").toInt(), 1);

  // An author linked nowhere goes even when this document did not link it.
  auto loose = NewAuthor("Lou", "Loose");
  doc->RemoveAuthor(loose);
  EXPECT_TRUE(loose->IsDeleted());
  EXPECT_EQ(StoredOrder(), QStringList{"Gamma=1"});

  doc->RemoveAuthor(c);
  EXPECT_TRUE(doc->Authors().empty());
  EXPECT_EQ(doc->sAuthors(), "");
}

TEST_F(DocumentAuthorsTest, ReorderWritesOnlyTheLinksThatMove) {
  WatchLinkWrites();
  doc->ReorderAuthor(b, 1);
  EXPECT_EQ(LinkWrites(), 0);
  doc->ReorderAuthor(a, 2);
  EXPECT_EQ(StoredOrder(), (QStringList{"Beta=1", "Gamma=2", "Alpha=3"}));
  EXPECT_EQ(LinkWrites(), 3);
  EXPECT_EQ(doc->sAuthors(), "Bob Beta, Cy Gamma, Ann Alpha");

  for (int index : {-1, 3}) {
    EXPECT_THROW(doc->ReorderAuthor(c, index), ZNT_ArgumentException) << index;
  }
  doc->ReorderAuthor(NewAuthor("Not", "Linked"), 0);
  EXPECT_EQ(StoredOrder(), (QStringList{"Beta=1", "Gamma=2", "Alpha=3"}));
  EXPECT_EQ(LinkWrites(), 3);
}

// A change whose write is refused halfway leaves the stored positions and
// the cached ones as they were, so the next change starts from them.
TEST_F(DocumentAuthorsTest, AChangeWithARefusedWriteLeavesThePositionsAsTheyWere) {
  Exec(QString("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblDocumentAuthor WHEN NEW.idAuthor=%1 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
           .arg(c->ID()));
  const QStringList before = {"Alpha=1", "Beta=2", "Gamma=3"};
  // Beta is written as 1 before Gamma is refused.
  EXPECT_THROW(doc->ReorderAuthor(a, 2), ZNT_Database::DatabaseException);
  EXPECT_EQ(StoredOrder(), before);
  EXPECT_EQ(Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
  // Beta's link is deleted before Gamma is refused.
  EXPECT_THROW(doc->RemoveAuthor(b), ZNT_Database::DatabaseException);
  EXPECT_EQ(StoredOrder(), before);
  EXPECT_EQ(Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
  EXPECT_FALSE(b->IsDeleted());

  Exec("DROP TRIGGER refuse");
  doc->ReorderAuthor(b, 0);
  EXPECT_EQ(StoredOrder(), (QStringList{"Beta=1", "Alpha=2", "Gamma=3"}));
  doc->RemoveAuthor(a);
  EXPECT_EQ(StoredOrder(), (QStringList{"Beta=1", "Gamma=2"}));
  EXPECT_EQ(Names(), (QStringList{"Beta", "Gamma"}));
}

TEST_F(DocumentAuthorsTest, NamesComeFromTheListUntilTheLinksChange) {
  std::shared_ptr<Document> listed;
  for (const auto& d : Document::List("", "")) listed = d;
  Exec("UPDATE tblAuthor SET sFirstname='' WHERE sLastname='Gamma'");
  EXPECT_EQ(listed->sAuthors(), "Ann Alpha, Bob Beta, Cy Gamma");
  listed->ReorderAuthor(c, 2);
  EXPECT_EQ(listed->sAuthors(), "Ann Alpha, Bob Beta,  Gamma");
}

TEST_F(DocumentAuthorsTest, ConditionOnJoinedNamesSeesCurrentNames) {
  auto other = NewDocument("other");
  other->AppendAuthor(NewAuthor("Dee", "Delta"));
  EXPECT_EQ(Document::List("", "").size(), 2u);  // names of this call are joined
  other->AppendAuthor(a);
  doc->RemoveAuthor(a);
  const auto found = Document::List("a.sAuthors LIKE '%Alpha%'", "");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front()->ID(), other->ID());
  EXPECT_EQ(found.front()->sAuthors(), "Dee Delta, Ann Alpha");
}

TEST_F(DocumentAuthorsTest, ConditionOnJoinedNamesSeesTheNamesOfEveryDocument) {
  auto bare = NewDocument("bare");
  const QString onlyBare = QString("d.id=%1").arg(bare->ID());
  const struct {
    const char* where;
    int expected;
  } cases[] = {
      {"a.idDocument IS NULL", bare->ID()},
      {"A.IDDOCUMENT IS NULL", bare->ID()},
      {"idDocument IS NULL", bare->ID()},
      {"sAuthors IS NOT NULL", doc->ID()},
      {"a.sAuthors LIKE '%Gamma%'", doc->ID()},
      // Read within a sub-query: the text alone does not tell.
      {"EXISTS (SELECT 1 WHERE sAuthors LIKE '%Gamma%')", doc->ID()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // The listing before joined the names of the bare document alone.
    ASSERT_EQ(Document::List(onlyBare, "").size(), 1u);
    const auto found = Document::List(c.where, "");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->ID(), c.expected);
  }
}

// The names of each document's linked authors, read from the links.
QString LinkedNames(SQLiteDatabase& db, int id) {
  return dbtest::Column(db, QString("SELECT a.sFirstname || ' ' || a.sLastname AS name FROM tblDocumentAuthor da "
                                    "JOIN tblAuthor a ON a.id=da.idAuthor WHERE da.idDocument=%1 AND name "
                                    "NOT NULL ORDER BY da.iOrder, da.id")
                                .arg(id))
      .join(", ");
}

// The names that the list joined in, by document: read with the links out
// of the way, so that no document can build them from its links instead.
std::map<int, QString> ListedNames(SQLiteDatabase& db, const QString& where) {
  const auto listed = Document::List(where, "");
  DataFile::Savepoint hide(db);
  dbtest::Exec(db, "DELETE FROM tblDocumentAuthor");
  std::map<int, QString> names;
  for (const auto& doc : listed) names[doc->ID()] = doc->sAuthors();
  return names;
}

class ListedNamesTest : public DocumentAuthorsTest {
 protected:
  void SetUp() override {
    DocumentAuthorsTest::SetUp();
    d = NewAuthor("Dee", "Delta");
    e = NewAuthor("Eve", "Epsilon");
    docs.push_back(doc);
    const std::shared_ptr<Author> pool[] = {a, b, c, d, e};
    for (int i = 0; i < 30; ++i) {
      auto next = NewDocument(QString("paper %1").arg(i));
      for (int k = 0; k < 1 + i % 3; ++k) next->AppendAuthor(pool[(i + 2 * k) % 5]);
      docs.push_back(next);
    }
    docs.push_back(NewDocument("without authors"));
    for (const auto& document : docs) ids.push_back(document->ID());
  }
  // The names joined for the documents, by id.
  std::map<int, QString> JoinedNames(const std::vector<qint64>& of, bool mayKeep = true) {
    const std::vector<QString> names = DataFile::AuthorNamesOf(db(), of, mayKeep);
    std::map<int, QString> byId;
    for (size_t i = 0; i < of.size(); ++i) byId[static_cast<int>(of[i])] = names[i];
    return byId;
  }
  std::map<int, QString> Expected(const std::vector<qint64>& of) {
    std::map<int, QString> byId;
    for (qint64 id : of) byId[static_cast<int>(id)] = LinkedNames(db(), static_cast<int>(id));
    return byId;
  }

  std::shared_ptr<Author> d, e;
  std::vector<std::shared_ptr<Document>> docs;
  std::vector<qint64> ids;
};

// However the names are joined (for a few documents through the links by
// document, for many in one read of all links, for a condition on the names
// before the rows are chosen, and without the index), the list shows the
// linked authors' names in link order after every kind of change.
TEST_F(ListedNamesTest, FollowEveryChangeOfTheLinksAndAuthors) {
  const std::vector<qint64> few = {ids[0], ids[7], ids[29]};
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(JoinedNames(ids), Expected(ids));
    EXPECT_EQ(JoinedNames(few), Expected(few));
    for (const QString& where : {QString(), QString("d.id IN (%1, %2, %3)").arg(few[0]).arg(few[1]).arg(few[2]),
                                 QString("a.sAuthors IS NULL OR a.sAuthors IS NOT NULL")}) {
      SCOPED_TRACE(where.toStdString());
      const auto names = ListedNames(db(), where);
      EXPECT_EQ(names, Expected(where.startsWith("d.id") ? few : ids));
    }
  };
  check("appending");
  docs[7]->RemoveAuthor(b);
  docs[7]->RemoveAuthor(e);
  doc->ReorderAuthor(c, 0);
  docs[29]->AppendAuthor(a);
  check("removing, reordering and appending");
  b->setsFirstname("Bea");
  b->setsLastname("Beta-Bauer");
  b->Save();
  Exec(QString("UPDATE tblAuthor SET sFirstname=NULL WHERE id=%1").arg(d->ID()));
  Exec(QString("UPDATE tblAuthor SET sFirstname='' WHERE id=%1").arg(e->ID()));
  check("renaming");
  Exec(QString("DELETE FROM tblAuthor WHERE id=%1").arg(c->ID()));
  for (const auto& document : docs) document->RemoveAuthor(a);
  EXPECT_TRUE(a->IsDeleted());
  check("deleting");
  Exec(QString("UPDATE tblDocumentAuthor SET iOrder=NULL WHERE idDocument=%1 AND iOrder=2").arg(docs[29]->ID()));
  Exec(QString("UPDATE tblDocumentAuthor SET iOrder=1 WHERE idDocument=%1").arg(docs[8]->ID()));
  check("damaged positions");
  Exec("DROP INDEX ixtblDocumentAuthorDocument");
  check("without the index");
}

// While the library stays as it is, a few documents at a time are looked up
// one by one only until that has cost a read of all links: the names of all
// documents are then read and kept, and the next lists look nothing up. A
// change starts it over.
TEST_F(ListedNamesTest, AnUnchangedLibraryIsNotLookedUpOneByOneForEver) {
  const std::vector<qint64> one = {ids[5]};
  const auto lookups = [&](int lists) {
    testsupport::StatementCounter statements(db().Handle());
    for (int i = 0; i < lists; ++i) EXPECT_EQ(JoinedNames(one), Expected(one));
    return statements.RunsOf("INDEXED BY ixtblDocumentAuthorDocument");
  };
  const int first = lookups(10);
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 10);
  EXPECT_EQ(lookups(10), 0);
  docs[5]->AppendAuthor(a);
  EXPECT_GT(lookups(1), 0);
}

// The names that a connection keeps between lists follow a change made
// through it, one that another connection committed, and one rolled back.
TEST_F(ListedNamesTest, KeptNamesFollowChangesFromEveryConnection) {
  ASSERT_EQ(JoinedNames(ids), Expected(ids));
  ASSERT_EQ(JoinedNames(ids), Expected(ids));  // kept
  docs[4]->AppendAuthor(c);
  EXPECT_EQ(JoinedNames(ids), Expected(ids)) << "after a change through this connection";

  {
    SQLiteDatabase other(m_sFile);
    ASSERT_TRUE(other.Connect());
    dbtest::Exec(other, QString("UPDATE tblAuthor SET sLastname='Elsewhere' WHERE id=%1").arg(b->ID()));
  }
  EXPECT_EQ(JoinedNames(ids), Expected(ids)) << "after a change that another connection committed";
  EXPECT_TRUE(JoinedNames(ids)[doc->ID()].contains("Elsewhere"));

  const auto before = JoinedNames(ids);
  {
    DataFile::Savepoint undone;
    Exec(QString("UPDATE tblAuthor SET sLastname='Undone' WHERE id=%1").arg(a->ID()));
    EXPECT_TRUE(JoinedNames(ids, false)[doc->ID()].contains("Undone"));
  }
  EXPECT_EQ(JoinedNames(ids), before) << "after a change rolled back";
}

// A condition on the names sees a row for every document linked to an
// author that exists, with NULL names when none of its authors has a name.
TEST_F(DocumentAuthorsTest, ConditionOnJoinedNamesSeesARowForEveryDocumentWithAnAuthor) {
  auto orphaned = NewDocument("orphaned");
  auto gone = NewAuthor("Gone", "Away");
  orphaned->AppendAuthor(gone);
  auto unnamed = NewDocument("unnamed");
  auto nameless = NewAuthor("No", "Name");
  unnamed->AppendAuthor(nameless);
  Exec(QString("DELETE FROM tblAuthor WHERE id=%1").arg(gone->ID()));
  Exec(QString("UPDATE tblAuthor SET sFirstname=NULL WHERE id=%1").arg(nameless->ID()));
  auto titles = [](const std::vector<std::shared_ptr<Document>>& documents) {
    QStringList found;
    for (const auto& d : documents) found << d->sTitle();
    found.sort();
    return found;
  };
  EXPECT_EQ(titles(Document::List("a.idDocument IS NULL", "")), QStringList{"orphaned"});
  EXPECT_EQ(titles(Document::List("a.idDocument IS NOT NULL AND a.sAuthors IS NULL", "")), QStringList{"unnamed"});
}

TEST_F(DocumentAuthorsTest, LinkWithoutItsAuthorRowIsPassedOver) {
  Exec(QString("DELETE FROM tblAuthor WHERE id=%1").arg(b->ID()));
  Document fresh;
  ASSERT_TRUE(fresh.Load(doc->ID()));
  EXPECT_EQ(fresh.sAuthors(), "Ann Alpha, Cy Gamma");
  fresh.RemoveAuthor(c);
  EXPECT_EQ(fresh.sAuthors(), "Ann Alpha");
  EXPECT_EQ(fresh.BaseFileName(), "0 Alpha");
}

// ------------------------------------------------------------- authors

struct NameCase {
  const char* full;
  const char* first;
  const char* last;
  const char* initials;
};
// The name parsed, quoted, with a tab written \t: a case's name that stays
// the same from one listing of the tests to the next.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf8(c.full).replace('\t', QLatin1String("\\t")).toStdString() << '"';
}

class ParseNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParseNameTest, SplitsIntoFirstLastAndInitials) {
  const NameCase& c = GetParam();
  QString first = "?";
  QString last = "?";
  QString initials;
  Author::ParseName(QString::fromUtf8(c.full), first, last, initials);
  EXPECT_EQ(first, QString::fromUtf8(c.first));
  EXPECT_EQ(last, QString::fromUtf8(c.last));
  EXPECT_EQ(initials, QString::fromUtf8(c.initials));
}

// "?" marks a value left as the caller had it.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseNameTest,
    ::testing::Values(NameCase{"Given Family", "Given", "Family", "G"},
                      NameCase{"Given M. Family", "Given M", "Family", "GM"},
                      NameCase{"G.M. Family", "G M", "Family", "GM"},
                      NameCase{"Family, Given M.", "Given M", "Family", "GM"},
                      NameCase{"Family,Given", "Given", "Family", "G"},
                      NameCase{"van der Family, Given", "Given", "van der Family", "G"},
                      NameCase{"Given van der Family", "Given van der", "Family", "Gvd"},
                      NameCase{"Family, Given, Junior", "Given Junior", "Family", "GJ"},
                      NameCase{"Given-Second Family", "Given-Second", "Family", "G"},
                      NameCase{"Family GM", "Family", "GM", "F"},
                      NameCase{"Family", "", "Family", ""},
                      NameCase{"Family,", "", "Family", ""},
                      NameCase{", Given", "Given", "", "G"},
                      NameCase{", .", "", "", ""},
                      NameCase{"Ünal Çelik", "Ünal", "Çelik", "Ü"},
                      NameCase{"Tab\tName Family", "Tab\tName", "Family", "T"},
                      NameCase{"", "?", "?", ""},
                      NameCase{" . .. ", "?", "?", ""}));

TEST(ParseName, AppendsToTheInitials) {
  QString first, last, initials = "X";
  Author::ParseName("Given Family", first, last, initials);
  EXPECT_EQ(initials, "XG");
}

class AuthorTest : public dbtest::LibraryTest {};

TEST_F(AuthorTest, FullNamesKeepTheirSeparators) {
  Author author;
  author.setsLastname("Curie");
  EXPECT_EQ(author.FullName(), " Curie");
  EXPECT_EQ(author.FullNameLastFirst(), "Curie, ");
  author.setsFirstname("Marie");
  EXPECT_EQ(author.FullNameLastFirst(), "Curie, Marie");
}

TEST_F(AuthorTest, LookupByNameMatchesLibraryAuthorsExactly) {
  auto author = NewAuthor("Sean", "O'Family");
  author->setsInitials("S");
  author->Save();
  auto search = NewAuthor("Sam", "Searched", true);
  search->setsInitials("S");
  search->Save();
  auto bare = NewAuthor("", "Bare");

  const auto found = Author::LookupByName("Sean", "O'Family", "S");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ID(), author->ID());
  EXPECT_FALSE(Author::LookupByName("Sean", "o'family", "S"));
  EXPECT_FALSE(Author::LookupByName("Sean", "O'Family", ""));
  EXPECT_FALSE(Author::LookupByName("Sam", "Searched", "S"));
  EXPECT_TRUE(Author::LookupByName("", "Bare", ""));
  EXPECT_FALSE(Author::LookupByName("x' OR '1'='1", "x' OR '1'='1", "x' OR '1'='1"));
}

TEST_F(AuthorTest, DocumentsOutsideTheTrash) {
  auto author = NewAuthor("Ada", "Lovelace");
  EXPECT_EQ(Author().DocumentCount(), 0);
  auto trashed = NewDocument("trashed");
  trashed->setbTrash(true);
  trashed->Save();
  trashed->AppendAuthor(author);
  EXPECT_EQ(author->DocumentCount(), 0);
  EXPECT_TRUE(author->Documents().empty());
  auto kept = NewDocument("kept");
  kept->AppendAuthor(author);
  EXPECT_EQ(author->DocumentCount(), 1);
  const auto documents = author->Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0]->sTitle(), "kept");
  EXPECT_EQ(Author::List("bSearch=0", "sLastname").size(), 1u);
}

TEST_F(AuthorTest, OnlyTheDeletedObjectKnowsIt) {
  auto author = NewAuthor("Ada", "Lovelace");
  Author earlier;
  ASSERT_TRUE(earlier.Load(author->ID()));
  author->Delete();
  EXPECT_TRUE(author->IsDeleted());
  EXPECT_FALSE(earlier.IsDeleted());
}

}  // namespace
