/*
 * Checks the document list's filters and searches against a small library that the fixture builds
 * before each test. Each test sets up a clsDocumentList (or an author or journal list) through its
 * filter, collection, search provider and search term, then compares the sorted titles of its
 * records with an expected set, so record order never matters. Several tests change the database
 * with raw SQL to reach states the list must survive: missing import dates, a cycle of parents, a
 * renamed table, and page text stored as the index thread would store it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentList.h"
#include "library/clsJournalList.h"
#include "library_fixture.h"

using namespace libtest;

namespace {

// Casts every record to a document, so it only suits lists that hold documents; the titles are
// sorted so that comparisons ignore the order the list returns.
QStringList SortedTitles(ZNT_ActiveRecord::List& list) {
  QStringList titles;
  for (const auto& record : list.Records()) {
    titles << std::static_pointer_cast<DataFile::Document>(record)->sTitle();
  }
  titles.sort();
  return titles;
}

// A small library: three library documents, one in the trash, one search record.
class DocumentListTest : public LibraryTest {
 protected:
  // Only m_d1 and m_d2 share the latest import time, so the last-import filter yields those two.
  // The library view holds four documents (d1, d2, d3 and the decoy), the trash holds one, and all
  // six appear only when the filter is 7.
  void SetUp() override {
    LibraryTest::SetUp();
    const QDateTime early(QDate(2020, 1, 1), QTime(10, 0));
    const QDateTime late(QDate(2021, 2, 3), QTime(4, 5, 6));
    m_d1 = AddDocument({.title = "Heart failure in mice",
                        .journal = "Circulation",
                        .authors = {"Ann O'Neil", "Bob Smith"},
                        .year = 2001,
                        .pages = {"Chronic heart failure in mice", "it's chronic"},
                        .notes = "don't forget the notes",
                        .imported = late});
    m_d2 = AddDocument({.title = "Heart attack: \"50%\" survival",
                        .journal = "The Lancet",
                        .authors = {"Carl Müller"},
                        .pages = {"Acute heart attack AND stroke"},
                        .notes = "review later",
                        .imported = late});
    m_d3 = AddDocument({.title = "The \"a_b\" trial of O'Neil's \"don't\" rule",
                        .journal = "Nature",
                        .authors = {"Dee Jones"},
                        .pages = {"cardiology data analysis, not cardiac"},
                        .imported = early});
    // The decoy's "axb" and "50 x" are what "_" and "%" would match if taken as wildcards, so a
    // quoted "a_b" or "50%" that also returns the decoy shows that the phrase was not taken
    // literally.
    AddDocument({.title = "Decoy \"axb\" trial, \"50 x\" survival", .imported = early});
    // This page contains "heart failure", so every page search for heart that leaves it out shows
    // that trashed documents are kept out of the library view.
    AddDocument({.title = "Trashed", .pages = {"heart failure"}, .trash = true, .imported = early});
    // This record has journal Nature, author Eve and page text heart, which lets the Journal
    // "nature" and Author "Eve" cases show that search records never join library lists.
    AddDocument({.title = "Search record", .journal = "Nature", .authors = {"Eve Search"},
                 .pages = {"heart"}, .search = true});
  }

  // Makes a fresh list on each call with the default filter, so searches cannot affect one
  // another.
  QStringList Search(const QString& provider, const QString& text) {
    clsDocumentList list;
    list.sSearchProvider = provider;
    list.sSearchTerm = text;
    return SortedTitles(list);
  }

  // Turns literal UTF-8 titles into a list sorted the same way as SortedTitles, so the two can be
  // compared with EXPECT_EQ.
  static QStringList T(std::initializer_list<const char*> titles) {
    QStringList list;
    for (const char* title : titles) list << QString::fromUtf8(title);
    list.sort();
    return list;
  }

  DocumentPtr m_d1, m_d2, m_d3;
};

// These must match the titles given in SetUp character for character, or the cases below will
// compare different strings.
const char* const kD1 = "Heart failure in mice";
const char* const kD2 = "Heart attack: \"50%\" survival";
const char* const kD3 = "The \"a_b\" trial of O'Neil's \"don't\" rule";
const char* const kDecoy = "Decoy \"axb\" trial, \"50 x\" survival";

struct SearchCase {
  const char* provider;
  const char* text;
  QStringList expected;
};

TEST_F(DocumentListTest, SearchesEachFieldOfTheLibraryDocuments) {
  // Worked cases: "HEART -failure" finds d1 and d2 on heart, then drops d1 because it has failure,
  // which leaves d2. A term made only of exclusions lists nothing. Punctuation alone ("!!! ... ,")
  // adds no condition, so the whole library view comes back. "Title heart mice" is a single
  // pattern that appears in no title, while "failure in" appears in d1. An unknown provider such
  // as Abstract adds no condition.
  const SearchCase cases[] = {
      // Page text.
      {"", "heart", T({kD1, kD2})},
      {"Document", "HEART -failure", T({kD2})},
      {"document", "-failure", {}},
      {"", "--failure -", {}},
      {"", "AND", T({kD2})},
      {"", "NOT cardio*", T({kD3})},
      {"", "\"heart failure\"", T({kD1})},
      {"", "\"it's chronic\"", T({kD1})},
      {"", "heart \"\" '", T({kD1, kD2})},
      {"", "!!! ... ,", T({kD1, kD2, kD3, kDecoy})},
      // Titles: one pattern, wildcards typed inside a phrase taken as themselves.
      {"Title", "heart", T({kD1, kD2})},
      {"title", "50%", T({kD2, kDecoy})},
      {"Title", "\"50%\"", T({kD2})},
      {"Title", "\"a_b\"", T({kD3})},
      {"Title", "\"don't\"", T({kD3})},
      {"Title", "heart mice", {}},
      {"Title", "failure in", T({kD1})},
      // Authors, journals, notes.
      {"Author", "neil", T({kD1})},
      {"Author", "Müller", T({kD2})},
      {"Author", "Eve", {}},
      {"Journal", "lancet", T({kD2})},
      {"Journal", "nature", T({kD3})},
      {"Notes", "forget", T({kD1})},
      {"Notes", "\"don't forget\"", T({kD1})},
      {"Notes", "review -later", {}},
      {"Notes", "later -forget", T({kD2})},
      // Another field searches nothing.
      {"Abstract", "heart", T({kD1, kD2, kD3, kDecoy})},
  };
  for (const SearchCase& c : cases) {
    // Names the provider and text of a failing case, because all the cases share one EXPECT line.
    SCOPED_TRACE(std::string(c.provider) + ": " + c.text);
    EXPECT_EQ(Search(QString::fromUtf8(c.provider), QString::fromUtf8(c.text)), c.expected);
  }
}

// Search texts built here: many exclusions, long pasted texts, NULs.
QString Words(const char* prefix, int count, const char* separator = " ") {
  // For example, Words("-x", 3) gives "-x0 -x1 -x2".
  QStringList words;
  for (int i = 0; i < count; ++i) words << QString("%1%2").arg(prefix).arg(i);
  return words.join(separator);
}

TEST_F(DocumentListTest, ExclusionsHoldInAnyNumber) {
  // None of the -x words occur in any page, so only heart and -failure decide the result, whether
  // there are 12 exclusions or 40.
  EXPECT_EQ(Search("", "heart " + Words("-x", 12)), T({kD1, kD2}));
  EXPECT_EQ(Search("", "heart " + Words("-x", 40) + " -failure"), T({kD2}));
  EXPECT_EQ(Search("Notes", Words("-x", 20) + " later -forget"), T({kD2}));
}

// A page of text pasted into the search field finds the document it was
// taken from, hyphenated words and all.
TEST_F(DocumentListTest, APastedPageFindsItsDocument) {
  const QString page =
      "The results of the non-linear model show that the measured mitochondrial activity of the cells is "
      "in line with the predictions of the model for all the samples, with a small deviation at low "
      "temperatures, as expected from the calibration data of the well-known method.";
  AddDocument({.title = "Pasted", .pages = {page}});
  // This page holds only short words taken from the pasted page and must not match, so the pasted
  // page's short words alone are not enough to find a document.
  AddDocument({.title = "Short words only", .pages = {"the of the in with a at as"}});
  EXPECT_EQ(Search("Document", page), T({"Pasted"}));
}

TEST_F(DocumentListTest, NulsInTheSearchTextAreDropped) {
  // The explicit lengths keep the NUL inside the string. Dropping it turns the first text into the
  // phrase "heart failure" (16 UTF-16 units in all) and the third into Müller.
  EXPECT_EQ(Search("", QString::fromUtf16(u"\"heart\u0000 failure\"", 16)), T({kD1}));
  EXPECT_EQ(Search("Title", QString::fromUtf16(u"\"50\u0000%\"", 6)), T({kD2}));
  EXPECT_EQ(Search("Author", QString::fromUtf16(u"M\u0000üller", 7)), T({kD2}));
}

TEST_F(DocumentListTest, NoSearchTextMakesTheQueryFail) {
  // Bare operators, unbalanced brackets and quotes, column prefixes and LIKE wildcards. For every
  // provider, each must only give some result and never throw.
  const char* const texts[] = {"AND", "OR", "NOT", "NEAR", "heart AND", "NOT heart", "NEAR/3 x", "(",
                               "heart (", ")", "a:b", "'", "''", "\"'\"", "x\"y", "%", "_", "\\",
                               "\"(\"", "\"", "*", "-*", "col:heart", "\"a\" OR \"b\"", "ü NOT"};
  // Inputs far longer than the list would see from typing, which checks that size alone never
  // makes the query throw.
  const QString built[] = {
      Words("w", 4000),                              // a long pasted text
      "heart " + Words("-x", 3000),                  // exclusions beyond any depth
      QString(60000, QChar('x')),                    // a pattern longer than LIKE takes
      "\"" + QString(30000, QChar('y')) + "\" z",     // the same in a phrase
      QString::fromUtf16(u"\"a\u0000'\u0000b\"", 7),  // NULs around an apostrophe
  };
  for (const char* provider : {"Document", "Title", "Author", "Journal", "Notes"}) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(provider) + ": " + text);
      EXPECT_NO_THROW(Search(provider, text));
    }
    for (const QString& text : built) {
      SCOPED_TRACE(std::string(provider) + ": " + text.left(40).toStdString());
      EXPECT_NO_THROW(Search(provider, text));
    }
  }
  // A pattern too long for LIKE finds nothing rather than everything.
  EXPECT_TRUE(Search("Title", QString(60000, QChar('x'))).isEmpty());
}

// A list whose search condition hands the full-text tables a query they refuse.
class RawConditionList : public clsDocumentList {
 public:
  // Raw SQL that stands in for whatever condition the search would build.
  QString condition;

 protected:
  // Ignores the provider and the term and hands back the raw condition, together with an empty
  // second member.
  Criteria SearchCriteria(const QString&, const QString&) const override { return {condition, {}}; }
};

TEST_F(DocumentListTest, ASearchTheDatabaseRefusesListsNothing) {
  // A full-text MATCH that ends in AND, a MATCH of 5000 words, and a LIKE pattern of 60000
  // characters. The database refuses each one, and each must count as zero rather than throw.
  const QString refused[] = {
      "d.id IN (SELECT rowid FROM tblDocumentNotes WHERE sDocumentNotes MATCH 'review AND')",
      "d.id IN (SELECT rowid FROM tblDocumentNotes WHERE sDocumentNotes MATCH '" + Words("w", 5000) + "')",
      "d.sTitle LIKE '%" + QString(60000, QChar('x')) + "%'",
  };
  for (const QString& condition : refused) {
    SCOPED_TRACE(condition.left(80).toStdString());
    RawConditionList list;
    list.condition = condition;
    EXPECT_EQ(list.Count(), 0);
  }

  RawConditionList broken;
  broken.condition = "d.nosuchcolumn=1";
  // An unknown column is not one of the refusals the list absorbs, so the exception has to reach
  // the caller.
  EXPECT_THROW(broken.Count(), ZNT_Database::DatabaseException) << "other database errors are raised";
}

TEST_F(DocumentListTest, FiltersLibraryLastImportTrashAndAll) {
  clsDocumentList list;
  // With no filter set, the list shows the four library documents.
  EXPECT_EQ(SortedTitles(list), T({kD1, kD2, kD3, kDecoy}));

  list.iFilter = clsDocumentList::kLastImport;
  list.ReloadList();
  EXPECT_EQ(SortedTitles(list), T({kD1, kD2}));

  list.iFilter = clsDocumentList::kTrash;
  list.ReloadList();
  EXPECT_EQ(SortedTitles(list), T({"Trashed"}));

  list.iFilter = 7;
  list.ReloadList();
  EXPECT_EQ(list.Count(), 6) << "every document, search records and trash included";

  // The filter's documents, then searched.
  list.iFilter = clsDocumentList::kLastImport;
  // The search narrows the filter's documents: of d1 and d2, only d2 has "attack" in its title.
  list.sSearchProvider = "Title";
  list.sSearchTerm = "attack";
  list.ReloadList();
  EXPECT_EQ(SortedTitles(list), T({kD2}));
}

TEST_F(DocumentListTest, LastImportWithoutImportDatesShowsTheLibrary) {
  // When no document has an import date, the last-import filter falls back to the whole library
  // view.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "UPDATE tblDocument SET dtImported=NULL");
  clsDocumentList list;
  list.iFilter = clsDocumentList::kLastImport;
  EXPECT_EQ(SortedTitles(list), T({kD1, kD2, kD3, kDecoy}));
}

TEST_F(DocumentListTest, CollectionFilterTakesTheWholeSubtree) {
  // Builds the tree P → {B → C, A} plus a separate Other. P's subtree holds d1 (in P), d2 (in C)
  // and a trashed document (in A), which shows that the collection filter includes trash. B's
  // subtree holds only d2.
  auto p = AddCollection("P");
  auto b = AddCollection("B", p);
  auto a = AddCollection("A", p);
  auto c = AddCollection("C", b);
  auto other = AddCollection("Other");
  p->AppendDocument(m_d1);
  c->AppendDocument(m_d2);
  other->AppendDocument(m_d3);
  auto trashed = AddDocument({.title = "Trashed in A", .trash = true});
  a->AppendDocument(trashed);

  clsDocumentList list;
  list.iFilter = clsDocumentList::kCollection;
  list.oCollection = p;
  EXPECT_EQ(SortedTitles(list), T({kD1, kD2, "Trashed in A"}));

  list.oCollection = b;
  list.ReloadList();
  EXPECT_EQ(SortedTitles(list), T({kD2}));

  // Parents stored in a cycle end the walk.
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("UPDATE tblCollection SET idParent=%1 WHERE id=%2").arg(c->ID()).arg(p->ID()));
  // With P's parent set to C, C's subtree goes round the loop through P, reaches all three
  // documents and then stops.
  list.oCollection = c;
  list.ReloadList();
  EXPECT_EQ(SortedTitles(list), T({kD1, kD2, "Trashed in A"}));

  // No collection: no query at all.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "ALTER TABLE tblDocument RENAME TO tblGone");
  list.oCollection = nullptr;
  list.ReloadList();
  EXPECT_EQ(list.Count(), 0);
}

// Documents made after a list was read join it only where they belong: where
// they meet its source and its search as the library holds them now. A
// new document's page text is not stored yet.
TEST_F(DocumentListTest, CreatedDocumentsJoinOnlyTheListsTheyBelongIn) {
  const auto collection = AddCollection("Kidneys");
  const struct {
    const char* name;
    int filter;
    const char* provider;
    const char* term;
    QStringList joined;
  } cases[] = {
      {"library", clsDocumentList::kLibrary, "", "", {"Heart valves", "Kidney stones"}},
      {"title search", clsDocumentList::kLibrary, "Title", "heart", {"Heart valves"}},
      {"page text search", clsDocumentList::kLibrary, "Document", "heart", {}},
      {"trash", clsDocumentList::kTrash, "", "", {}},
      {"collection", clsDocumentList::kCollection, "", "", {"Kidney stones"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clsDocumentList list;
    list.iFilter = c.filter;
    list.oCollection = collection;
    list.sSearchProvider = c.provider;
    list.sSearchTerm = c.term;
    const QStringList before = SortedTitles(list);
    // The moment is taken before the documents are made and passed to AppendCreated together with
    // them.
    const quint64 moment = ZNT_ActiveRecord::List::Moment();
    const auto heart = AddDocument({.title = "Heart valves"});
    const auto kidney = AddDocument({.title = "Kidney stones"});
    collection->AppendDocument(kidney);
    list.AppendCreated({heart, kidney}, moment);
    QStringList expected = before + c.joined;
    expected.sort();
    EXPECT_EQ(SortedTitles(list), expected);
    // Deletes both documents so that the next case starts from the same library.
    for (const auto& document : {heart, kidney}) document->Delete();
  }
}

// Once the index thread has stored a document's text, a list searched by
// page text gains it when the text meets the search, once. Lists without a
// search are left as they are.
TEST_F(DocumentListTest, AnIndexedDocumentJoinsASearchItNowMeets) {
  clsDocumentList searched;
  searched.sSearchProvider = "Document";
  searched.sSearchTerm = "heart";
  clsDocumentList all;
  ASSERT_EQ(SortedTitles(searched), T({kD1, kD2}));
  ASSERT_EQ(all.Count(), 4);
  const quint64 moment = ZNT_ActiveRecord::List::Moment();
  const auto fresh = AddDocument({.title = "Fresh"});
  // Fresh has no page text yet, so the searched list stays as it was.
  searched.AppendCreated({fresh}, moment);
  EXPECT_EQ(SortedTitles(searched), T({kD1, kD2}));

  SQLiteDatabase& db = DataFile::Db();
  // Stores a page and its text directly, in the same form the index thread leaves them.
  ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, 0)",
                                       {fresh->ID()});
  ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)",
                                       {db.LastRowID(), "heart valves"});
  // Fresh is passed twice and is expected only once. m_d1 is already in the list and m_d3 does not
  // match heart, so neither changes the result. The unsearched list keeps its four records.
  for (const auto& document : {fresh, fresh, m_d1, m_d3}) {
    searched.DocumentIndexed(document->ID());
    all.DocumentIndexed(document->ID());
  }
  EXPECT_EQ(SortedTitles(searched), T({kD1, kD2, "Fresh"}));
  EXPECT_EQ(all.Count(), 4);
}

TEST_F(DocumentListTest, AuthorAndJournalListsHoldTheLibraryOnes) {
  clsAuthorList authors;
  QStringList names;
  // These names are compared without sorting, so the list itself must return them in this order.
  // Eve's absence shows that the search record's author is left out.
  for (const auto& record : authors.Records()) {
    names << std::static_pointer_cast<DataFile::Author>(record)->sLastname();
  }
  EXPECT_EQ(names, QStringList({"Jones", "Müller", "O'Neil", "Smith"}));

  clsJournalList journals;
  QStringList titles;
  for (const auto& record : journals.Records()) {
    // Nature appears once, although both d3 and the search record use it.
    titles << std::static_pointer_cast<DataFile::Journal>(record)->sName();
  }
  titles.sort();
  EXPECT_EQ(titles, QStringList({"Circulation", "Nature", "The Lancet"}));
}

}  // namespace
