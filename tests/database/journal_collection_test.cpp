/*
 * Tests Journal and DocumentCollection against the library file that LibraryTest opens. The tests
 * cover journal document counts and name lookup, collection links, the parent tree and its
 * listings, depth-first delete, cycle checks, and the purge of search records when a search
 * collection is emptied or deleted. Records come from the shared fixture helpers, where a final
 * true argument makes search records, as the journal lookup and bSearch=0 listing show. Outcomes
 * are checked with raw counts on the tables.
 */
#include <gtest/gtest.h>

#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"
#include "records_fixture.h"

using DataFile::DocumentCollection;
using DataFile::Journal;
using dbtest::NewAuthor;
using dbtest::NewCollection;
using dbtest::NewDocument;
using dbtest::NewJournal;

namespace {

class JournalTest : public dbtest::LibraryTest {};

TEST_F(JournalTest, CountsAndListsDocumentsOutsideTheTrash) {
  // An unsaved journal counts zero documents.
  EXPECT_EQ(Journal().DocumentCount(), 0);
  auto journal = NewJournal("Cell");
  EXPECT_TRUE(journal->Documents().empty());
  auto trashed = NewDocument("trashed");
  trashed->setJournal(journal);
  trashed->setbTrash(true);
  trashed->Save();
  // Trashed documents are not counted.
  EXPECT_EQ(journal->DocumentCount(), 0);
  auto kept = NewDocument("kept");
  kept->setJournal(journal);
  kept->Save();
  EXPECT_EQ(journal->DocumentCount(), 1);
  ASSERT_EQ(journal->Documents().size(), 1u);
  EXPECT_EQ(journal->Documents()[0]->sTitle(), "kept");
}

TEST_F(JournalTest, LookupByNameFindsLibraryJournalsOnly) {
  auto quoted = NewJournal("Annals of the King's College");
  NewJournal("Searched", true);
  auto empty = NewJournal("");
  const auto found = Journal::LookupByName("Annals of the King's College");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ID(), quoted->ID());
  // Search journals are not found by name.
  EXPECT_FALSE(Journal::LookupByName("Searched"));
  // Matching is exact and case-sensitive.
  EXPECT_FALSE(Journal::LookupByName("annals of the king's college"));
  // The empty name finds the journal saved with an empty name.
  ASSERT_TRUE(Journal::LookupByName(""));
  EXPECT_EQ(Journal::LookupByName("")->ID(), empty->ID());
  // Only the quoted and empty journals are library journals.
  EXPECT_EQ(Journal::List("bSearch=0", "sName").size(), 2u);
}

class CollectionTest : public dbtest::LibraryTest {
 protected:
  // Counts all rows of table, whose name is spliced into the SQL.
  int Rows(const QString& table) { return Scalar("SELECT count(*) FROM " + table).toInt(); }
  // Keeps the returned order, so comparisons also check sorting.
  QStringList Names(const std::vector<std::shared_ptr<DocumentCollection>>& collections) {
    QStringList names;
    for (const auto& c : collections) names << c->sName();
    return names;
  }
};

TEST_F(CollectionTest, LinksDocumentsOnceAndOnlySavedOnes) {
  auto collection = NewCollection("Reading");
  auto doc = NewDocument("paper");
  collection->AppendDocument(doc);
  // Appending the same document twice keeps a single link row.
  collection->AppendDocument(doc);
  EXPECT_EQ(Rows("tblCollectionDocument"), 1);
  EXPECT_TRUE(collection->HasDocument(doc));

  auto unsavedDoc = std::make_shared<DataFile::Document>();
  auto unsavedCollection = std::make_shared<DocumentCollection>();
  // An unsaved document or an unsaved collection throws, and no link is written.
  EXPECT_THROW(collection->AppendDocument(unsavedDoc), ZNT_ArgumentException);
  EXPECT_THROW(unsavedCollection->AppendDocument(doc), ZNT_ArgumentException);
  EXPECT_EQ(Rows("tblCollectionDocument"), 1);

  // Removing a document that was never linked does nothing.
  collection->RemoveDocument(NewDocument("never added"));
  collection->RemoveDocument(doc);
  EXPECT_FALSE(collection->HasDocument(doc));
  // Unlinking leaves both documents in tblDocument.
  EXPECT_EQ(Rows("tblDocument"), 2);
}

TEST_F(CollectionTest, TreeIsListedByName) {
  auto root = NewCollection("Root");
  auto b = NewCollection("B", false, root);
  auto a = NewCollection("A", false, root);
  NewCollection("Grandchild", false, a);
  NewCollection("Search", true);
  auto moved = NewCollection("Moved", false, b);
  // Children are sorted by name: B was created before A yet comes after it.
  EXPECT_EQ(Names(root->SubCollections()), (QStringList{"A", "B"}));
  // Search collections are left out of the top level.
  EXPECT_EQ(Names(DocumentCollection::ListTopLevel()), QStringList{"Root"});
  // SetParent alone changes only the object; Save stores the new parent.
  moved->SetParent(nullptr);
  moved->Save();
  EXPECT_EQ(Names(DocumentCollection::ListTopLevel()), (QStringList{"Moved", "Root"}));

  // The whole tree at once: each collection's children as SubCollections
  // gives them, the top level (search collections too) under 0.
  const DocumentCollection::ChildIndex tree = DocumentCollection::ListAllByParent();
  // Keys exist for 0, Root and A only. B has lost its child, and the leaves have none.
  EXPECT_EQ(tree.size(), 3u);
  EXPECT_EQ(Names(tree.at(0)), (QStringList{"Moved", "Root", "Search"}));
  EXPECT_EQ(Names(tree.at(root->ID())), Names(root->SubCollections()));
  EXPECT_EQ(Names(tree.at(a->ID())), QStringList{"Grandchild"});
}

TEST_F(CollectionTest, DeleteGoesDepthFirstAndKeepsTheDocuments) {
  auto root = NewCollection("Root");
  auto b = NewCollection("B", false, root);
  auto a = NewCollection("A", false, root);
  auto grandchild = NewCollection("Grandchild", false, a);
  auto doc = NewDocument("paper");
  for (const auto& c : {root, a, b, grandchild}) c->AppendDocument(doc);
  // A temporary trigger logs each deleted collection's name in order.
  Exec("CREATE TEMP TABLE deleted(name); CREATE TEMP TRIGGER log AFTER DELETE ON tblCollection "
       "BEGIN INSERT INTO deleted VALUES (old.sName); END");
  root->Delete();
  // Each collection's children go before the collection itself, and siblings go in name order, so
  // A's subtree comes before B.
  EXPECT_EQ(dbtest::Column(db(), "SELECT name FROM deleted ORDER BY rowid"),
            (QStringList{"Grandchild", "A", "B", "Root"}));
  EXPECT_EQ(Rows("tblCollection"), 0);
  EXPECT_EQ(Rows("tblCollectionDocument"), 0);
  // The links go, but the document stays.
  EXPECT_EQ(Rows("tblDocument"), 1);
}

TEST_F(CollectionTest, ParentsCannotFormACycle) {
  auto root = NewCollection("Root");
  auto child = NewCollection("Child", false, root);
  auto grandchild = NewCollection("Grandchild", false, child);
  // Making a collection its own parent, a descendant's child, or a child of an unsaved collection
  // throws, as does adding a child to an unsaved collection.
  EXPECT_THROW(root->SetParent(root), ZNT_ArgumentException);
  EXPECT_THROW(root->SetParent(grandchild), ZNT_ArgumentException);
  EXPECT_THROW(grandchild->AppendSubCollection(root), ZNT_ArgumentException);
  EXPECT_THROW(root->SetParent(std::make_shared<DocumentCollection>()), ZNT_ArgumentException);
  EXPECT_THROW(std::make_shared<DocumentCollection>()->AppendSubCollection(root), ZNT_ArgumentException);
  grandchild->SetParent(root);  // a sibling move is fine
  // Adding a child that is already there is accepted.
  root->AppendSubCollection(child);

  // A loop already stored in the file stops neither the parent test nor the delete.
  Exec(QString("UPDATE tblCollection SET idParent=%1 WHERE id=%2").arg(child->ID()).arg(root->ID()));
  auto looped = std::make_shared<DocumentCollection>();
  ASSERT_TRUE(looped->Load(root->ID()));
  // The parent check still ends when the new parent sits in a stored loop.
  NewCollection("Outside")->SetParent(looped);
  // Deleting Child removes Child, Root and Grandchild despite the loop, and Outside remains.
  child->Delete();
  EXPECT_EQ(dbtest::Column(db(), "SELECT sName FROM tblCollection"), QStringList{"Outside"});
}

class PurgeTest : public CollectionTest {
 protected:
  // A search document with a search author, pages and notes, in the collections.
  std::shared_ptr<DataFile::Document> SearchDocument(
      const QString& title, const std::shared_ptr<Journal>& journal,
      std::initializer_list<std::shared_ptr<DocumentCollection>> collections) {
    auto doc = NewDocument(title, true);
    doc->setJournal(journal);
    doc->Save();
    doc->AppendAuthor(NewAuthor("Search", title + " author", true));
    doc->setNotes(title + " notes");
    dbtest::AddPage(*doc, 0, title + " text");
    for (const auto& c : collections) c->AppendDocument(doc);
    return doc;
  }
  int Count(const QString& table, const QString& where) {
    return Scalar("SELECT count(*) FROM " + table + " WHERE " + where).toInt();
  }
};

TEST_F(PurgeTest, EmptyingASearchCollectionPurgesWhatNothingHolds) {
  auto first = NewCollection("query one", true);
  auto second = NewCollection("query two", true);
  auto goneJournal = NewJournal("Gone", true);
  auto keptJournal = NewJournal("Kept", true);
  auto gone = SearchDocument("gone", goneJournal, {first});
  auto shared = SearchDocument("shared", keptJournal, {first, second});
  // A search author also linked to a library document survives.
  auto library = NewDocument("library without journal");
  auto sharedAuthor = NewAuthor("Both", "Ways", true);
  gone->AppendAuthor(sharedAuthor);
  library->AppendAuthor(sharedAuthor);

  // Emptying first drops its links. gone, held by nothing else, is purged with its journal, search
  // author, notes, page and text, while shared stays because second still holds it.
  first->RemoveAllDocuments();
  EXPECT_EQ(Count("tblDocument", "1"), 2);
  EXPECT_EQ(Count("tblDocument", "sTitle='gone'"), 0);
  EXPECT_EQ(Count("tblJournal", "sName='Gone'"), 0);
  EXPECT_EQ(Count("tblJournal", "sName='Kept'"), 1);
  EXPECT_EQ(Count("tblAuthor", "sLastname='gone author'"), 0);
  // shared's author and the author also linked to the library document both survive.
  EXPECT_EQ(Count("tblAuthor", "sLastname IN ('shared author', 'Ways')"), 2);
  EXPECT_EQ(Count("tblDocumentNotes", "1"), 1);
  EXPECT_EQ(Count("tblDocumentPage", "1"), 1);
  EXPECT_EQ(Count("tblDocumentPageText", "1"), 1);
  EXPECT_EQ(Count("tblDocumentAuthor", QString("idDocument=%1").arg(gone->ID())), 0);

  // The freed id comes up clean for the next document.
  auto next = NewDocument("next");
  EXPECT_EQ(next->Notes(), "");
  EXPECT_EQ(next->GetFullText(), "");

  // Deleting second purges shared and its journal, leaving only the author linked to the library
  // document.
  second->Delete();
  EXPECT_EQ(Count("tblDocument", "bSearch<>0"), 0);
  EXPECT_EQ(Count("tblJournal", "1"), 0);
  EXPECT_EQ(Count("tblAuthor", "1"), 1);
}

TEST_F(PurgeTest, LibraryCollectionsOnlyLoseTheirLinks) {
  auto orphanHolder = NewCollection("query", true);
  SearchDocument("orphan", NewJournal("J", true), {orphanHolder});
  // Dropping every link leaves the orphan a search document that nothing holds.
  Exec("DELETE FROM tblCollectionDocument");
  auto library = NewCollection("Library");
  library->AppendDocument(NewDocument("paper"));
  // Emptying a library collection only unlinks, so the orphan and its journal are not purged.
  library->RemoveAllDocuments();
  EXPECT_EQ(Count("tblCollectionDocument", "1"), 0);
  EXPECT_EQ(Count("tblDocument", "1"), 2);
  EXPECT_EQ(Count("tblJournal", "1"), 1);
}

}  // namespace
