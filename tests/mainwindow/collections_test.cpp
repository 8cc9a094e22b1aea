// Creating, renaming and deleting collections and saved searches through
// the real source list, its buttons and its contextual menu.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <functional>

#include "controls/CategoryListbox.h"
#include "controls/UtilityButton.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "alert_fixture.h"
#include "foundation/widgets/MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "records_fixture.h"

namespace {

using testsupport::AlertAnswerer;
using wintest::RecordingWindow;
using wintest::RecordsTest;

// Fixture that seeds a tree of collections before each test: Alpha at top level, and Biology
// holding Cells, which holds Mitosis. It also seeds three saved searches, two for PubMed and one
// for Google Scholar.
class CollectionsTest : public RecordsTest {
 protected:
  // The base SetUp runs first so the database exists. Each parent is added before its children
  // because AddCollection takes the parent. Creation order is id order, which fixes the order of
  // Tree(): after Biology's subtree is deleted it reads Alpha<, p53<, BRCA1<, cancer<.
  void SetUp() override {
    RecordsTest::SetUp();
    alpha = AddCollection("Alpha");
    biology = AddCollection("Biology");
    cells = AddCollection("Cells", biology);
    mitosis = AddCollection("Mitosis", cells);
    p53 = AddSavedSearch("p53", "PubMed");
    brca = AddSavedSearch("BRCA1", "PubMed");
    cancer = AddSavedSearch("cancer", "Google Scholar");
  }

  CategoryListbox& List() const { return *m_window->lbViewList(); }
  clsDocumentList& Documents() const { return *m_window->DocumentLibrary()->Documents(); }
  // Name in column 0 of the list's current row.
  QString Selected() const { return List().Cell(List().ListIndex(), 0); }

  // Chooses an item of the row's contextual menu by its name.
  void ChooseFromMenu(const QString& row, const QString& item) {
    // The menu is built for the point at the centre of the row's first cell, so it belongs to that
    // row.
    const QPoint at = List().CellRect(RowOf(row), 0).center();
    MenuItem base;
    // An ASSERT in this void helper returns only from the helper; the calling test carries on.
    ASSERT_TRUE(List().onConstructContextualMenu(base, at.x(), at.y()));
    for (int i = 0; i < base.Count(); ++i) {
      auto* entry = qobject_cast<MenuItem*>(base.Item(i));
      // Entries are matched by Name(), not by caption, and the first match is the one chosen.
      if (entry->Name() == item) {
        List().onContextualMenuAction(entry);
        return;
      }
    }
    FAIL() << "no item " << item.toStdString();
  }

  // A click on a button of the bar under the list.
  static void Click(UtilityButton* button) { emit button->Action(5, 5); }

  // Every collection's name and parent, "name<parent", in id order.
  static QStringList Tree() {
    QStringList tree;
    // The LEFT JOIN keeps rows whose parent id matches no collection, and coalesce turns their
    // parent into ''. So Alpha reads "Alpha<" and Cells reads "Cells<Biology". A stored parent of
    // 0 also reads as ''. Ordering by id puts new collections last.
    RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
        DataFile::Db(), "SELECT c.sName, coalesce(p.sName, '') FROM tblCollection c "
                        "LEFT JOIN tblCollection p ON p.id = c.idParent ORDER BY c.id");
    // Result columns are read by index from 1.
    for (; !rows.AtEnd(); rows.MoveNext()) tree << rows.IdxField(1).toString() + "<" + rows.IdxField(2).toString();
    return tree;
  }

 public:
  // Public so the parameter lambdas, which get a const CollectionsTest&, can reach the seeded
  // collections.
  CollectionPtr alpha, biology, cells, mitosis, p53, brca, cancer;
};

// One case of adding twice. name names the test and is what gets printed. show puts the window on
// a row. parent is the expected parent's name, or "" for top level.
struct AddCase {
  const char* name;
  std::function<void(winManager&, const CollectionsTest&)> show;
  const char* parent;  // of the first new collection
};
// Lets gtest print a case by its name; without it the struct, which holds a std::function, would
// be printed as bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddTwice : public CollectionsTest, public ::testing::WithParamInterface<AddCase> {};

// The first new collection goes under the shown collection, or to top level from any other row. It
// is then selected, so the second nests in it. Shown on Biology, Tree gains "New
// Collection<Biology", then "New Collection<New Collection".
TEST_P(AddTwice, TheSecondNestsInTheFirst) {
  RecordingWindow& window = OpenRealWindow();
  GetParam().show(window, *this);
  // Snapshot taken so that only the appended rows are compared.
  const QStringList before = Tree();

  Click(window.cvAdd());
  EXPECT_EQ(Tree(), before + QStringList{QString("New Collection<") + GetParam().parent});
  EXPECT_EQ(Selected(), "New Collection");
  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
  EXPECT_EQ(Documents().iFilter, clsDocumentList::kCollection);
  ASSERT_TRUE(Documents().oCollection);
  EXPECT_EQ(Documents().oCollection->sName(), "New Collection");
  EXPECT_TRUE(window.cvDelete()->isEnabled());
  // Kept to check that the first new row is expanded and that the second new row follows it
  // directly.
  const int firstRow = List().ListIndex();

  Click(window.cvAdd());
  const QStringList added{QString("New Collection<") + GetParam().parent, "New Collection<New Collection"};
  EXPECT_EQ(Tree(), before + added);
  EXPECT_TRUE(List().Expanded(firstRow));
  EXPECT_EQ(List().ListIndex(), firstRow + 1);
  // Count yields the query's single value here, so the selected collection must be the newest one.
  EXPECT_EQ(Documents().oCollection->ID(), Count("SELECT max(id) FROM tblCollection"));
}

// Selects every row whose first cell matches, so the last match stays selected. Without a match
// the selection is unchanged.
void ShowRow(winManager& window, const QString& row) {
  const CategoryListbox& list = *window.lbViewList();
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Cell(i, 0) == row) window.lbViewList()->setListIndex(i);
  }
}

// Every row that is not a collection (library rows, Authors, Journals, a repository, a saved
// search) gives a top-level first collection. A collection row gives a child of that row.
INSTANTIATE_TEST_SUITE_P(
    ShownRows, AddTwice,
    ::testing::Values(
        AddCase{"Documents", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Documents"); }, ""},
        AddCase{"LastImport", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Last Import"); }, ""},
        AddCase{"Trash", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Trash"); }, ""},
        AddCase{"Authors", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Authors"); }, ""},
        AddCase{"Journals", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Journals"); }, ""},
        AddCase{"Repository", [](winManager& w, const CollectionsTest&) { ShowRow(w, "PubMed"); }, ""},
        AddCase{"SavedSearch",
                [](winManager& w, const CollectionsTest& t) { w.SelectCollectionFromList(t.p53); }, ""},
        AddCase{"Collection", [](winManager& w, const CollectionsTest&) { ShowRow(w, "Biology"); }, "Biology"},
        // A parent whose row was collapsed away is still found in the tree.
        AddCase{"CollapsedParent",
                [](winManager& w, const CollectionsTest& t) {
                  // Selecting Mitosis first makes its ancestors' rows visible.
                  w.SelectCollectionFromList(t.mitosis);
                  ShowRow(w, "Biology");
                  // Collapsing Biology removes the Cells and Mitosis rows. The second selection
                  // must then find Mitosis in the tree, not among the shown rows.
                  w.lbViewList()->setExpanded(w.lbViewList()->ListIndex(), false);
                  w.SelectCollectionFromList(t.mitosis);
                },
                "Mitosis"}),
    [](const auto& info) { return std::string(info.param.name); });

// With Delete answered, Biology, Cells and Mitosis all go, and so does Cells' link to the
// document. The document record stays, and the view falls back to Documents with the library
// filter.
TEST_F(CollectionsTest, DeletingACollectionTakesItsSubtreeAndKeepsTheDocuments) {
  const DocumentPtr document = AddDocument("Kept");
  cells->AppendDocument(document);
  RecordingWindow& window = OpenRealWindow();
  ShowRow(window, "Biology");
  // Created before the click because the alert is shown and answered during it.
  AlertAnswerer answerer(QStringList{"Delete"});
  Click(window.cvDelete());

  ASSERT_EQ(answerer.Shown().size(), 1);
  EXPECT_EQ(answerer.Shown().first().text, "Are you sure you want to delete the collection \"Biology\"?");
  EXPECT_EQ(answerer.Shown().first().buttons, (QStringList{"Delete", "Cancel"}));
  EXPECT_EQ(answerer.Shown().first().roles, (QStringList{"accept", "reject"}));
  EXPECT_TRUE(answerer.Shown().first().windowModal);
  EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Question);
  // Only the seeded collections outside Biology's subtree remain, still in id order.
  EXPECT_EQ(Tree(), (QStringList{"Alpha<", "p53<", "BRCA1<", "cancer<"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCollectionDocument"), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id=%1").arg(document->ID())), 1);
  EXPECT_EQ(RowOf("Biology"), -1);
  EXPECT_EQ(Selected(), "Documents");
  EXPECT_EQ(Documents().iFilter, clsDocumentList::kLibrary);
}

// The true argument to AddDocument makes a search result. The result only p53 holds is purged,
// together with the author and journal flagged as search ones. A result also held by BRCA1, and an
// imported document, both stay.
TEST_F(CollectionsTest, DeletingASavedSearchPurgesItsResultsAndShowsItsRepository) {
  // Only in p53: purged with its search author and journal.
  const DocumentPtr only = AddDocument("Only here", true);
  auto author = std::make_shared<DataFile::Author>();
  author->setsLastname("Searched");
  author->setbSearch(true);
  author->Save();
  only->AppendAuthor(author);
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName("Search Journal");
  journal->setbSearch(true);
  journal->Save();
  only->setJournal(journal);
  only->Save();
  p53->AppendDocument(only);
  // Also in BRCA1, and imported: both stay.
  const DocumentPtr shared = AddDocument("Shared", true);
  p53->AppendDocument(shared);
  brca->AppendDocument(shared);
  const DocumentPtr imported = AddDocument("Imported");
  p53->AppendDocument(imported);

  RecordingWindow& window = OpenRealWindow();
  window.SelectCollectionFromList(p53);
  AlertAnswerer answerer(QStringList{"Delete"});
  ChooseFromMenu("p53", "Delete");

  EXPECT_EQ(answerer.Texts(), QStringList{"Are you sure you want to delete the collection \"p53\"?"});
  // BRCA1 and cancer remain.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCollection WHERE bSearch<>0"), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id=%1").arg(only->ID())), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblAuthor WHERE bSearch<>0"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblJournal WHERE bSearch<>0"), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id IN (%1,%2)")
                      .arg(shared->ID())
                      .arg(imported->ID())),
            2);
  EXPECT_EQ(RowOf("p53"), -1);
  // Deleting a saved search selects its repository row and switches to the online view, where
  // delete is disabled.
  EXPECT_EQ(Selected(), "PubMed");
  EXPECT_EQ(window.BaseView(), winManager::kOnlineView);
  EXPECT_FALSE(window.cvDelete()->isEnabled());
}

// A repository row offers Delete and asks, but no collection, link or search result changes, and
// the shown rows stay the same. Alpha's parent is set to 0 to show that such a top-level row
// survives too.
TEST_F(CollectionsTest, DeletingARepositoryRowAsksAndTouchesNothing) {
  // A stored top-level collection may hold 0 as its parent.
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("UPDATE tblCollection SET idParent=0 WHERE id=%1").arg(alpha->ID()));
  const DocumentPtr result = AddDocument("Result", true);
  p53->AppendDocument(result);
  const QStringList before = Tree();
  // The lambda opens the window and captures its rows in one const initialisation.
  const QStringList rows = [&] {
    OpenRealWindow();
    return Rows();
  }();

  AlertAnswerer answerer(QStringList{"Delete"});
  ChooseFromMenu("PubMed", "Delete");

  EXPECT_EQ(answerer.Texts(), QStringList{"Are you sure you want to delete the collection \"PubMed\"?"});
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCollectionDocument"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument WHERE bSearch<>0"), 1);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Selected(), "PubMed");
}

// Answering Cancel leaves the tree, the rows and the selection as they were.
TEST_F(CollectionsTest, CancelChangesNothing) {
  RecordingWindow& window = OpenRealWindow();
  ShowRow(window, "Biology");
  const QStringList before = Tree();
  const QStringList rows = Rows();
  AlertAnswerer answerer(QStringList{"Cancel"});
  Click(window.cvDelete());

  EXPECT_EQ(answerer.Shown().size(), 1);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Selected(), "Biology");
}

// Renaming Alpha to empty text stores '' rather than refusing it.
TEST_F(CollectionsTest, RenamingFromTheMenuStoresTheTextEvenEmpty) {
  OpenRealWindow().activateWindow();
  ChooseFromMenu("Alpha", "Rename");
  ASSERT_NE(List().ActiveEditor(), nullptr);
  List().ActiveEditor()->clear();
  QTest::keyClick(List().ActiveEditor(), Qt::Key_Return);
  // Polls, because the editor may close after the key event returns.
  QTRY_VERIFY(List().ActiveEditor() == nullptr);
  // Alpha has the lowest id, so the first entry now has an empty name and no parent.
  EXPECT_EQ(Tree().first(), "<");
  EXPECT_EQ(alpha->ID(), Count("SELECT id FROM tblCollection WHERE sName=''"));
}

}  // namespace
