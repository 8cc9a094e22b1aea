/*
 * Tests the main window's source list. It covers the rows for the library, the repositories with
 * their saved searches and the collection tree; what selecting a row does to the base view and to
 * the document list's filter; the contextual menus; renaming in place; keeping expanded branches
 * across rebuilds; selecting a nested collection; and filing a finished online search. SetUp
 * stores every collection and saved search before a test opens the window, so the window's first
 * build of rows already holds them. Tests find rows by their text through Rows and RowOf, and read
 * the commands a menu or an edit reached from the window's calls list.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "controls/CategoryListbox.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/UtilityButton.h"
#include "controls/ccRoundedTextField.h"
#include "database/ZNT_ActiveRecordList.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "window_fixture.h"

namespace {

using wintest::RecordingWindow;
using wintest::WindowTest;

// Counts the reloads of a record list.
class ReloadCounter : public ZNT_ActiveRecord::IListObserver {
 public:
  // Counts Reloaded notifications only. Every other notification code is ignored.
  int reloads = 0;
  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    if (code == ZNT_ActiveRecord::List::Notification::Reloaded) ++reloads;
  }
};

// A library with nested collections and saved searches of both sources.
class SourceListTest : public WindowTest {
 protected:
  // Builds the tree Biology > Cells > Mitosis beside Alpha and ~Notes. PubMed gets three saved
  // searches (p53, BRCA1 and ~COLLECTIONS), which is the NodeCount of 3 checked later; Google
  // Scholar gets one.
  void SetUp() override {
    WindowTest::SetUp();
    alpha = AddCollection("Alpha");
    biology = AddCollection("Biology");
    cells = AddCollection("Cells", biology);
    mitosis = AddCollection("Mitosis", cells);
    notes = AddCollection("~Notes");
    p53 = AddSavedSearch("p53", "PubMed");
    brca = AddSavedSearch("BRCA1", "PubMed");
    cancer = AddSavedSearch("cancer", "Google Scholar");
    // A saved search whose query reads like the collections heading.
    AddSavedSearch("~COLLECTIONS", "PubMed");
  }

  CategoryListbox& List() const { return *m_window->lbViewList(); }
  QPoint Centre(int row) const { return List().CellRect(row, 0).center(); }
  clsDocumentList& Documents() const { return *m_window->DocumentLibrary()->Documents(); }

  // The names of a contextual menu's items for a row, or "none" without a menu.
  QStringList MenuFor(int row, MenuItem& base) {
    // A negative row aims 5 pixels above the list's bottom edge, a point the menu test expects to
    // lie below every row.
    const QPoint at = row >= 0 ? Centre(row) : QPoint(5, List().height() - 5);
    // The list fills base and reports whether there is a menu at all. No menu gives the single
    // name "none".
    if (!List().onConstructContextualMenu(base, at.x(), at.y())) return {"none"};
    QStringList names;
    for (int i = 0; i < base.Count(); ++i) names << base.Item(i)->text();
    return names;
  }

  CollectionPtr alpha, biology, cells, mitosis, notes, p53, brca, cancer;
};

TEST_F(SourceListTest, ShowsTheRepositoriesAndTheCollectionTree) {
  winManager& window = OpenWindow();
  // With every branch collapsed, the repositories come before the collections heading and show no
  // saved searches, and Biology hides Cells. That puts the three headings at rows 0, 6 and 9.
  EXPECT_EQ(Rows(), (QStringList{"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                                 "~REPOSITORIES", "Google Scholar", "PubMed", "~COLLECTIONS", "Alpha",
                                 "Biology", "~Notes"}));
  for (int row : {0, 6, 9}) EXPECT_TRUE(List().RowHeading(row)) << row;
  for (int row : {1, 7, 8, 10, 12}) EXPECT_FALSE(List().RowHeading(row)) << row;
  for (int row : {1, 2, 3, 4, 5, 7, 8, 10, 11}) EXPECT_FALSE(List().ItemAt(row)->icon(0).isNull()) << row;
  // Rows 7 (Google Scholar) and 11 (Biology) have children. Row 10 (Alpha) has none.
  EXPECT_TRUE(List().RowIsFolder(7));
  EXPECT_TRUE(List().RowIsFolder(11));
  EXPECT_FALSE(List().RowIsFolder(10));
  // The PubMed root holds one node per saved search. Its collection carries the source's name and
  // IsNew, so it is not a stored record. The collections root has no collection.
  EXPECT_EQ(window.PubmedRoot()->NodeCount(), 3);
  EXPECT_EQ(window.PubmedRoot()->oCollection()->sName(), "PubMed");
  EXPECT_TRUE(window.PubmedRoot()->oCollection()->IsNew());
  EXPECT_EQ(window.CollectionRoot()->oCollection(), nullptr);

  // A collection named with a leading "~" is an ordinary row.
  List().setListIndex(RowOf("~Notes"));
  EXPECT_EQ(List().ListIndex(), RowOf("~Notes"));
  EXPECT_EQ(Documents().oCollection->ID(), notes->ID());

  // The saved search "~COLLECTIONS" under an open repository is not the heading.
  List().setExpanded(RowOf("PubMed"), true);
  window.DisplayRepositories();
  // Opening PubMed inserts its searches after its row, ordered BRCA1, p53, ~COLLECTIONS. That
  // pushes the heading of the same text to row 12, and only row 12 counts as a heading.
  EXPECT_EQ(Rows().mid(7, 6), (QStringList{"Google Scholar", "PubMed", "BRCA1", "p53", "~COLLECTIONS",
                                           "~COLLECTIONS"}));
  EXPECT_TRUE(List().RowHeading(12));
  EXPECT_FALSE(List().RowHeading(11));
}

TEST_F(SourceListTest, SelectingARowSwitchesTheViewAndTheFilter) {
  winManager& window = OpenWindow();
  List().setExpanded(RowOf("PubMed"), true);
  struct Case {
    const char* row;
    int baseView;
    int filter;
    CollectionPtr collection;
    bool deleteEnabled;
  };
  // The order of cases matters because rows that set no filter keep the previous one. Authors
  // keeps Alpha's collection, Journals keeps Last Import's filter, and the ~REPOSITORIES heading
  // leaves p53 in force. Delete is enabled only where a collection row set that collection.
  const Case cases[] = {
      {"Alpha", winManager::kLibraryView, clsDocumentList::kCollection, alpha, true},
      {"Authors", winManager::kAuthorView, clsDocumentList::kCollection, alpha, false},
      {"Last Import", winManager::kLibraryView, clsDocumentList::kLastImport, nullptr, false},
      {"Journals", winManager::kJournalView, clsDocumentList::kLastImport, nullptr, false},
      {"Trash", winManager::kLibraryView, clsDocumentList::kTrash, nullptr, false},
      {"PubMed", winManager::kOnlineView, clsDocumentList::kCollection, nullptr, false},
      {"p53", winManager::kOnlineView, clsDocumentList::kCollection, p53, true},
      {"~REPOSITORIES", winManager::kOnlineView, clsDocumentList::kCollection, p53, true},
      {"Documents", winManager::kLibraryView, clsDocumentList::kLibrary, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    List().setListIndex(RowOf(c.row));
    EXPECT_EQ(window.BaseView(), c.baseView);
    EXPECT_EQ(Documents().iFilter, c.filter);
    EXPECT_EQ(Documents().oCollection ? Documents().oCollection->ID() : 0,
              c.collection ? c.collection->ID() : 0);
    EXPECT_EQ(window.cvDelete()->isEnabled(), c.deleteEnabled);
    // Every selection leaves the first view active, and the first tab shows that view's caption.
    EXPECT_EQ(window.ActiveView(), window.Views().front());
    EXPECT_EQ(window.cvDocumentTabs()->caption(0), window.ActiveView()->Caption());
  }
  // The repository row opened the online search for its source.
  List().setListIndex(RowOf("Google Scholar"));
  EXPECT_EQ(window.cvDocumentTabs()->caption(0), "Google Scholar");
  EXPECT_FALSE(window.ctlSearch()->isVisible());
}

// Applying the filter in force changes nothing; another one clears the search.
TEST_F(SourceListTest, SwitchFilterReturnsEarlyForTheFilterInForce) {
  winManager& window = OpenWindow();
  ReloadCounter counter;
  Documents().RegisterObserver(&counter);
  window.ctlSearch()->setText("mitosis");
  window.SearchAction("mitosis");
  ASSERT_EQ(counter.reloads, 1);

  // Documents is already in force with no collection, so nothing reloads, and both the field and
  // the library keep "mitosis".
  window.SwitchFilter(clsDocumentList::kLibrary, nullptr);
  EXPECT_EQ(counter.reloads, 1);
  EXPECT_EQ(window.ctlSearch()->Text(), "mitosis");
  EXPECT_EQ(window.DocumentLibrary()->sSearchTerm(), "mitosis");

  // A different filter reloads once, clears the field and the search term, and selects the Trash
  // row.
  window.SwitchFilter(clsDocumentList::kTrash, nullptr);
  EXPECT_EQ(counter.reloads, 2);
  EXPECT_EQ(window.ctlSearch()->Text(), "");
  EXPECT_EQ(window.DocumentLibrary()->sSearchTerm(), "");
  EXPECT_EQ(List().ListIndex(), winManager::kTrashRow);
  Documents().UnregisterObserver(&counter);
}

TEST_F(SourceListTest, OffersAMenuForEachKindOfRow) {
  RecordingWindow& window = OpenWindow();
  List().setExpanded(RowOf("PubMed"), true);
  struct Case {
    const char* row;
    QStringList items;
  };
  // A user collection offers rename and delete. A saved search and a repository offer only delete.
  // Trash offers emptying. Library rows and headings offer no menu.
  const Case cases[] = {
      {"Alpha", {"Rename Collection", "Delete Collection"}},
      {"p53", {"Delete Collection"}},
      {"PubMed", {"Delete Collection"}},
      {"Trash", {"Empty Trash"}},
      {"Documents", {"none"}},
      {"Journals", {"none"}},
      {"~LIBRARY", {"none"}},
      {"~COLLECTIONS", {"none"}},
  };
  // PubMed is open, so its saved search "~COLLECTIONS" comes earlier than the heading, and
  // lastIndexOf lands on the heading.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    MenuItem base;
    // The heading, not the saved search of that name.
    EXPECT_EQ(MenuFor(static_cast<int>(Rows().lastIndexOf(c.row)), base), c.items);
  }
  MenuItem below;
  EXPECT_EQ(MenuFor(-1, below), QStringList{"none"});

  // The items reach their commands with the row's collection.
  MenuItem alphaMenu;
  MenuFor(RowOf("Alpha"), alphaMenu);
  // Alpha's two items pass through the list's action handler, each expected to return false, and
  // record BeginRename and then Remove with Alpha's ID. The Trash item is run through Action and
  // records EmptyTrash after them.
  for (int i = 0; i < alphaMenu.Count(); ++i) {
    EXPECT_FALSE(List().onContextualMenuAction(qobject_cast<MenuItem*>(alphaMenu.Item(i))));
  }
  MenuItem trashMenu;
  MenuFor(winManager::kTrashRow, trashMenu);
  qobject_cast<MenuItem*>(trashMenu.Item(0))->Action();
  const QString id = QString::number(alpha->ID());
  EXPECT_EQ(window.calls, (QStringList{"BeginRename " + id, "Remove " + id, "EmptyTrash"}));
}

TEST_F(SourceListTest, RenamesACollectionInPlace) {
  RecordingWindow& window = OpenWindow();
  window.activateWindow();
  List().setExpanded(RowOf("PubMed"), true);
  // Double-clicking a saved search, a repository or a library row opens no editor.
  for (const char* row : {"p53", "PubMed", "Documents"}) {
    SCOPED_TRACE(row);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, Centre(RowOf(row)));
    EXPECT_EQ(List().ActiveEditor(), nullptr);
  }
  // A user collection opens an editor with its whole name selected, so the typed "Zeta" replaces
  // "Alpha". Return then records "Rename <id> Zeta".
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, Centre(RowOf("Alpha")));
  ASSERT_NE(List().ActiveEditor(), nullptr);
  EXPECT_EQ(List().ActiveEditor()->selectedText(), "Alpha");
  QTest::keyClicks(List().ActiveEditor(), "Zeta");
  QTest::keyClick(List().ActiveEditor(), Qt::Key_Return);
  // The editor closes after the key event is handled, so this polls until it is gone.
  QTRY_VERIFY(List().ActiveEditor() == nullptr);
  EXPECT_EQ(window.calls, QStringList{"Rename " + QString::number(alpha->ID()) + " Zeta"});
}

// Expanded rows stay expanded when the rows are built again, for as long as
// the window is open.
TEST_F(SourceListTest, KeepsTheExpandedStateAcrossRebuilds) {
  winManager& window = OpenWindow();
  List().setExpanded(RowOf("Biology"), true);
  List().setExpanded(RowOf("Cells"), true);
  List().setExpanded(RowOf("Google Scholar"), true);
  window.DisplayCollections();
  window.DisplayRepositories();
  // The rebuild keeps all three rows open: Google Scholar shows cancer, Biology shows Cells, and
  // Cells shows Mitosis.
  EXPECT_EQ(Rows().mid(7), (QStringList{"Google Scholar", "cancer", "PubMed", "~COLLECTIONS", "Alpha",
                                        "Biology", "Cells", "Mitosis", "~Notes"}));
  List().setExpanded(RowOf("Biology"), false);
  window.DisplayCollections();
  EXPECT_EQ(Rows().mid(11), (QStringList{"Alpha", "Biology", "~Notes"}));
  // Node(1) is Biology, the second child after Alpha, and its Node(0) is Cells. Cells keeps its
  // flag while its parent is closed.
  EXPECT_TRUE(window.CollectionRoot()->Node(1)->Node(0)->bExpanded);  // Cells stays open below

  // A new window starts with every branch closed again.
  CloseWindow();
  OpenWindow();
  EXPECT_EQ(Rows().mid(7), (QStringList{"Google Scholar", "PubMed", "~COLLECTIONS", "Alpha", "Biology",
                                        "~Notes"}));
}

// A collection deep inside collapsed branches is found through the visible
// ancestor, and every ancestor opens on the way down.
TEST_F(SourceListTest, SelectsACollectionInsideCollapsedBranches) {
  winManager& window = OpenWindow();
  // Mitosis sits under closed Biology and Cells, so at first no node holds it.
  EXPECT_EQ(window.FindCollectionNodeById(mitosis->ID()), nullptr);
  // Selecting it opens Biology and Cells, selects the Mitosis row and filters the documents to it.
  window.SelectCollectionFromList(mitosis);
  EXPECT_EQ(List().ListIndex(), RowOf("Mitosis"));
  EXPECT_EQ(Rows().mid(10, 4), (QStringList{"Alpha", "Biology", "Cells", "Mitosis"}));
  EXPECT_EQ(Documents().oCollection->ID(), mitosis->ID());
  EXPECT_NE(window.FindCollectionNodeById(mitosis->ID()), nullptr);
  // A collection that no row holds changes nothing.
  window.SelectCollectionFromList(std::make_shared<DataFile::DocumentCollection>());
  EXPECT_EQ(List().ListIndex(), RowOf("Mitosis"));
  // The opened rows stay open when the rows are built again.
  window.DisplayCollections();
  EXPECT_EQ(Rows().mid(10, 4), (QStringList{"Alpha", "Biology", "Cells", "Mitosis"}));
}

// A finished online search is filed under its repository and selected.
TEST_F(SourceListTest, FilesAFinishedSearchUnderItsRepository) {
  winManager& window = OpenWindow();
  List().setListIndex(RowOf("Google Scholar"));
  auto* online = window.ctlExternalDataView();
  // The finished search is sorted before cancer under Google Scholar, selected, and filters the
  // documents, with the online view in front.
  const CollectionPtr results = AddSavedSearch("apoptosis", "Google Scholar");
  online->setResultsCollection(results);
  emit online->SearchComplete(true);
  EXPECT_EQ(Rows().mid(7, 3), (QStringList{"Google Scholar", "apoptosis", "cancer"}));
  EXPECT_EQ(List().ListIndex(), RowOf("apoptosis"));
  EXPECT_EQ(Documents().oCollection->ID(), results->ID());
  EXPECT_EQ(window.BaseView(), winManager::kOnlineView);

  // A source the window does not know is filed nowhere and selects nothing;
  // the rows are rebuilt.
  List().setListIndex(RowOf("Alpha"));
  // An unknown source files the results nowhere. The Alpha selection stays, "x" never appears, and
  // the Google Scholar rows are unchanged.
  online->setResultsCollection(AddSavedSearch("x", "Elsewhere"));
  emit online->SearchComplete(true);
  EXPECT_EQ(List().ListIndex(), RowOf("Alpha"));
  EXPECT_FALSE(Rows().contains("x"));
  EXPECT_EQ(Rows().mid(7, 3), (QStringList{"Google Scholar", "apoptosis", "cancer"}));
}

}  // namespace
