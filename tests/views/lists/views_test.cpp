/*
 * Tests the author and journal views as the window uses them, through RecordHost. The tests cover
 * captions and counts, when a view listens to the library, how list selection and library
 * selection follow each other, and how flag, rating and inspector saves reach the host and the
 * rows. CountingView and CountingObserver count notifications, so tests can check that a view
 * registers once while shown and not at all while hidden, and that selection changes do not echo
 * back into the library. Tests switch tabs with ShowAuthors, ShowJournals or ShowOther because a
 * view loads and listens only while it is the active tab.
 */
#include <QLabel>

#include "controls/ListCells.h"
#include "database/DataFile.h"
#include "library/clsAuthorList.h"
#include "library/clsJournalList.h"
#include "lists_fixture.h"
#include "recordhost_fixture.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/clsRecordListbox.h"

namespace liststest {
namespace {

// Counts the notifications the view receives from the library and its list.
template <class View>
class CountingView : public View {
 public:
  int libraryCalls = 0;
  int listCalls = 0;

 protected:
  // Counts the call and then passes it on, so the view's own handling still runs.
  void LibraryUpdate(IDocumentLibraryObserver::Notification code) override {
    ++libraryCalls;
    View::LibraryUpdate(code);
  }
  void RecordListUpdate(ZNT_ActiveRecord::List& list, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>& record) override {
    ++listCalls;
    View::RecordListUpdate(list, code, record);
  }
};

// Counts the library's notifications.
class CountingObserver : public IDocumentLibraryObserver {
 public:
  // Only counts; tests use it to check how many notifications the library sends, for example 1 for
  // a row click and 0 for an activation.
  void LibraryUpdate(Notification) override { ++calls; }
  int calls = 0;
};

class ViewTest : public ListsTest {
 protected:
  static QStringList Lastnames(const clsRecordListbox& list) { return Column(list, 1); }
  static QString SelectedName(const clsRecordListbox& list) {
    return Name(list.RecordAt(list.ListIndex()));
  }
  // Selects the row as a click on it does.
  static void ClickRow(clsRecordListbox& list, int row, int column = 1, int x = 5) {
    // The click lands x pixels right of and 5 below the cell's top-left corner. Tests pass column
    // 0 with x 3 to hit the flag cell, and column 3 with x 30 to set a rating.
    Click(list.viewport(), list.CellRect(row, column).topLeft() + QPoint(x, 5));
  }
  static bool ShowsNotice(const ccRecordInspector& inspector) {
    // Checked against the inspector itself, so the answer does not depend on whether the host
    // window is shown.
    return inspector.Notice()->isVisibleTo(&inspector);
  }
};

// Counts follow the noun's number, such as "1 author" and "0 journals". Reloading the journal list
// while its tab is active updates the count, and the list fills the whole view from its top-left
// corner.
TEST_F(ViewTest, CaptionsAndCountsInTheStatusLine) {
  AddAuthor("Curie");
  RecordHost host(*m_oLibrary);
  EXPECT_EQ(host.authorView->Caption(), "Authors");
  EXPECT_EQ(host.journalView->Caption(), "Journals");
  EXPECT_TRUE(host.authorView->HideDocumentSearch());
  EXPECT_FALSE(host.authorView->HasPreview());

  host.ShowAuthors();
  EXPECT_EQ(host.host.ctlStatusBar->Text(), "1 author");
  host.ShowJournals();
  EXPECT_EQ(host.host.ctlStatusBar->Text(), "0 journals");
  AddJournal("Nature");
  m_oLibrary->Journals()->ReloadList();
  EXPECT_EQ(host.host.ctlStatusBar->Text(), "1 journal");
  EXPECT_FALSE(host.host.searchField->isVisibleTo(&host.host.window));
  EXPECT_EQ(host.journalView->List()->geometry(), QRect(QPoint(0, 0), host.journalView->size()));
}

// The loop shows and hides the counting view ten times; if an activation registered the view
// without a deactivation removing it, each notification below would reach the view more than once.
TEST_F(ViewTest, RegisteredOnceWhileShownAndNowhereWhileHidden) {
  const JournalPtr journal = AddJournal("Nature");
  RecordHost host(*m_oLibrary);
  auto* view = new CountingView<ccJournalView>;
  view->setDocumentLibrary(m_oLibrary.get());
  view->setctlInspector(host.journalInspector);
  const int tab = host.host.AddView(view);

  for (int i = 0; i < 10; ++i) {
    host.host.SwitchTabView(tab);
    host.ShowOther();
  }
  host.host.SwitchTabView(tab);
  view->ActivateView();  // activated again without leaving: still once
  // The counters are reset after activation, so only the two notifications below are counted, and
  // each must arrive once.
  view->libraryCalls = view->listCalls = 0;
  m_oLibrary->setSelectedJournal(
      std::dynamic_pointer_cast<DataFile::Journal>(view->List()->RecordAt(0)));
  EXPECT_EQ(view->libraryCalls, 1);
  m_oLibrary->Journals()->Update(journal);
  EXPECT_EQ(view->listCalls, 1);

  // Hidden, it hears nothing and keeps its rows.
  host.ShowOther();
  view->libraryCalls = view->listCalls = 0;
  const QStringList rows = Column(*view->List(), 2);
  AddJournal("Cell");
  m_oLibrary->Journals()->ReloadList();
  m_oLibrary->setSelectedJournal(nullptr);
  EXPECT_EQ(view->libraryCalls, 0);
  EXPECT_EQ(view->listCalls, 0);
  EXPECT_EQ(Column(*view->List(), 2), rows);

  // Shown again, it reloads.
  host.host.SwitchTabView(tab);
  EXPECT_EQ(Column(*view->List(), 2), (QStringList{"Nature", "Cell"}));
}

// The library's selected author is a separate object loaded from Curie's ID, so the view has to
// find the row without pointer equality. Activation selects Curie's row but sends the library
// nothing (observer count 0) and leaves the held object as the selection, while the inspector gets
// the row's object.
TEST_F(ViewTest, ActivationSelectsTheLibrarysRecordWithoutEchoingIntoTheLibrary) {
  AddAuthor("Abel");
  const AuthorPtr curie = AddAuthor("Curie");
  // The library holds its own object of the selected author.
  auto held = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(held->Load(curie->ID()));
  m_oLibrary->setSelectedAuthor(held);
  CountingObserver observer;
  m_oLibrary->RegisterObserver(&observer);

  RecordHost host(*m_oLibrary);
  host.ShowAuthors();
  EXPECT_EQ(observer.calls, 0);
  EXPECT_EQ(m_oLibrary->SelectedAuthor(), held);
  const clsRecordListbox& list = *host.authorView->List();
  EXPECT_EQ(Lastnames(list), (QStringList{"Abel", "Curie"}));
  EXPECT_EQ(SelectedName(list), "Curie");
  EXPECT_TRUE(host.authorView->IsLoaded());
  // The inspector shows the row's own object of that author.
  EXPECT_EQ(host.authorInspector->Record(), list.RecordAt(1));
  EXPECT_FALSE(ShowsNotice(*host.authorInspector));

  // An author that is not among the rows selects no row; the inspector still has it.
  auto stranger = std::make_shared<DataFile::Author>();
  stranger->setsLastname("Stranger");
  // The selection changes while the view is hidden, so the next activation picks it up.
  host.ShowOther();
  m_oLibrary->setSelectedAuthor(stranger);
  host.ShowAuthors();
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(host.authorInspector->Author(), stranger);
  m_oLibrary->UnregisterObserver(&observer);
}

// A row click selects in the library with one notification and feeds the inspector. A library
// selection picks the row and gives the inspector that row's object, and a null selection clears
// the row and shows the inspector's notice.
TEST_F(ViewTest, ListAndLibrarySelectionFollowEachOther) {
  const AuthorPtr abel = AddAuthor("Abel");
  AddAuthor("Bohr");
  RecordHost host(*m_oLibrary);
  host.host.window.show();
  host.ShowAuthors();
  CountingObserver observer;
  m_oLibrary->RegisterObserver(&observer);
  clsRecordListbox& list = *host.authorView->List();

  ClickRow(list, 1);
  EXPECT_EQ(Name(m_oLibrary->SelectedAuthor()), "Bohr");
  EXPECT_EQ(observer.calls, 1);
  EXPECT_EQ(Name(host.authorInspector->Author()), "Bohr");

  m_oLibrary->setSelectedAuthor(abel);
  EXPECT_EQ(SelectedName(list), "Abel");
  EXPECT_EQ(host.authorInspector->Author(), list.RecordAt(0));

  m_oLibrary->setSelectedAuthor(nullptr);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_TRUE(ShowsNotice(*host.authorInspector));
  m_oLibrary->UnregisterObserver(&observer);
}

// Bohr is selected, then deleted, and the list is reloaded. With no row left for him, the list,
// the library and the inspector all end empty, and the count drops to "1 author".
TEST_F(ViewTest, AReloadAfterTheSelectedRecordLeftTheListSelectsNothing) {
  AddAuthor("Abel");
  const AuthorPtr bohr = AddAuthor("Bohr");
  RecordHost host(*m_oLibrary);
  host.ShowAuthors();
  clsRecordListbox& list = *host.authorView->List();
  list.setListIndex(1);
  ASSERT_EQ(Name(m_oLibrary->SelectedAuthor()), "Bohr");

  bohr->Delete();
  m_oLibrary->Authors()->ReloadList();
  EXPECT_EQ(Lastnames(list), QStringList{"Abel"});
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(m_oLibrary->SelectedAuthor(), nullptr);
  EXPECT_TRUE(ShowsNotice(*host.authorInspector));
  EXPECT_EQ(host.host.ctlStatusBar->Text(), "1 author");

  // A reload that keeps it selects its new row, and the library gets the new object.
  list.setListIndex(0);
  // The reload replaces the row objects, so the library's selection becomes the new object of row
  // 0.
  m_oLibrary->Authors()->ReloadList();
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_EQ(m_oLibrary->SelectedAuthor(), list.RecordAt(0));
}

// The first click on the flag cell of an unselected row only selects it; the second toggles the
// flag, and the rating click sets 2. A fresh load from the database confirms that the host saved
// both, and row 1 was redrawn without moving the selection.
TEST_F(ViewTest, FlagAndRatingClicksGoToTheHostWhichRedrawsTheRow) {
  AddJournal("Acta", "A");
  AddJournal("Brain", "B");
  RecordHost host(*m_oLibrary);
  host.host.window.show();
  host.ShowJournals();
  clsRecordListbox& list = *host.journalView->List();

  ClickRow(list, 1, 0, 3);  // selects only
  EXPECT_TRUE(host.log.isEmpty());
  ClickRow(list, 1, 0, 3);
  ClickRow(list, 1, 3, 30);
  EXPECT_EQ(host.log, (QStringList{"JournalFlagAction:Brain", "JournalRatingAction:Brain:2"}));
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_TRUE(std::static_pointer_cast<clsFlagCell>(list.CustomCell(1, 0))->bValue);
  EXPECT_EQ(std::static_pointer_cast<clsRatingCell>(list.CustomCell(1, 3))->iRating, 2);
  auto stored = std::make_shared<DataFile::Journal>();
  ASSERT_TRUE(stored->Load(list.RecordAt(1)->ID()));
  EXPECT_TRUE(stored->bFlag());
  EXPECT_EQ(stored->iRating(), 2);

  // A row without a record raises nothing.
  list.AddRow(QString());
  list.setListIndex(2);
  // The signals are emitted directly for the row without a record; the log stays at two entries,
  // so the view drops actions on such rows.
  emit list.CellFlagAction(2, 0);
  emit list.CellRatingAction(2, 3, 4);
  EXPECT_EQ(host.log.size(), 2);
}

// A separately loaded and changed copy of Abel redraws row 0 with the new name and flag, keeps the
// selection on row 1 and leaves row 0's own record object in place. An unsaved record and a null
// pointer match no row and change nothing.
TEST_F(ViewTest, RecordUpdateRedrawsOnlyTheRowOfThatRecord) {
  const AuthorPtr abel = AddAuthor("Abel");
  AddAuthor("Bohr");
  RecordHost host(*m_oLibrary);
  host.ShowAuthors();
  clsRecordListbox& list = *host.authorView->List();
  list.setListIndex(1);

  auto renamed = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(renamed->Load(abel->ID()));
  renamed->setsLastname("Abelard");
  renamed->setbFlag(true);
  host.authorView->AuthorUpdate(renamed);
  EXPECT_EQ(Lastnames(list), (QStringList{"Abelard", "Bohr"}));
  EXPECT_TRUE(std::static_pointer_cast<clsFlagCell>(list.CustomCell(0, 0))->bValue);
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_NE(list.RecordAt(0), renamed);  // the row keeps its record

  auto unsaved = std::make_shared<DataFile::Author>();
  unsaved->setsLastname("Nobody");
  host.authorView->AuthorUpdate(unsaved);
  host.authorView->AuthorUpdate(nullptr);
  EXPECT_EQ(Lastnames(list), (QStringList{"Abelard", "Bohr"}));
}

// Without a library, activation loads nothing, and the row added by hand is gone afterwards, so
// ListCount is 0.
TEST_F(ViewTest, WithoutLibraryOrInspectorTheViewStaysQuiet) {
  AddAuthor("Abel");
  viewtest::ViewTestHost host;
  auto* bare = new ccAuthorView;
  const int tab = host.AddView(bare);
  bare->List()->AddRow(QString());
  host.SwitchTabView(tab);
  EXPECT_EQ(bare->List()->ListCount(), 0);
  EXPECT_FALSE(bare->IsLoaded());

  // A library but an inspector of the other kind: the rows, and no inspector.
  bare->setDocumentLibrary(m_oLibrary.get());
  auto* other = host.AddInspector(new ccJournalInspector);
  bare->setctlInspector(other);
  // Deactivating and activating again makes the view load, now that it has a library.
  bare->DeactivateView();
  bare->ActivateView();
  EXPECT_EQ(Column(*bare->List(), 1), QStringList{"Abel"});
  bare->List()->setListIndex(0);
  EXPECT_EQ(Name(m_oLibrary->SelectedAuthor()), "Abel");
  EXPECT_EQ(other->Record(), nullptr);
  bare->DeactivateView();
}

// After a reload while hidden, the rows hold new objects. The flag click changes the row's object,
// and the inspector's edit and save must leave that flag in the stored record.
TEST_F(ViewTest, AFlagSetAfterAHiddenReloadSurvivesASaveFromTheInspector) {
  const AuthorPtr curie = AddAuthor("Curie");
  RecordHost host(*m_oLibrary);
  host.host.window.show();
  host.ShowAuthors();
  clsRecordListbox& list = *host.authorView->List();
  list.setListIndex(0);
  host.ShowOther();
  m_oLibrary->ReloadAll();  // the rows will hold new objects
  host.ShowAuthors();

  ClickRow(list, 0, 0, 3);
  ASSERT_EQ(host.log, QStringList{"AuthorFlagAction:Curie"});
  PressActionButton(*host.authorInspector);
  PressActionButton(*host.authorInspector);
  auto stored = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(stored->Load(curie->ID()));
  EXPECT_TRUE(stored->bFlag());
}

// Selecting Bohr while Abel is being edited saves Abel, and with bReloadOnUpdate that save reloads
// the lists midway. Afterwards the list, its selection and the inspector must all refer to the new
// row objects; for example, the inspector's author equals RecordAt(1).
TEST_F(ViewTest, ASaveThatReloadsTheListsLeavesTheInspectorWithTheRowsRecord) {
  AddAuthor("Abel");
  AddAuthor("Bohr");
  RecordHost host(*m_oLibrary);
  host.bReloadOnUpdate = true;
  host.host.window.show();
  host.ShowAuthors();
  clsRecordListbox& list = *host.authorView->List();
  ClickRow(list, 0);
  PressActionButton(*host.authorInspector);
  ASSERT_TRUE(host.authorInspector->IsEditing());

  // Another row while editing: the save reloads the lists in the middle.
  ClickRow(list, 1);
  EXPECT_EQ(host.log, QStringList{"AuthorUpdated:Abel"});
  EXPECT_EQ(Lastnames(list), (QStringList{"Abel", "Bohr"}));
  EXPECT_EQ(SelectedName(list), "Bohr");
  EXPECT_EQ(Name(host.authorInspector->Author()), "Bohr");
  EXPECT_EQ(host.authorInspector->Author(), list.RecordAt(1));
  // So a flag set on the row stays through a save from the inspector.
  ClickRow(list, 1, 0, 3);
  PressActionButton(*host.authorInspector);
  PressActionButton(*host.authorInspector);
  auto stored = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(stored->Load(list.RecordAt(1)->ID()));
  EXPECT_TRUE(stored->bFlag());
  host.log.clear();

  // A reload while editing ends the edit with a save, once.
  PressActionButton(*host.authorInspector);
  // ReloadAll alone ends the edit, and the log shows one AuthorUpdated even though that update
  // reloads the library again.
  m_oLibrary->ReloadAll();
  EXPECT_EQ(host.log, QStringList{"AuthorUpdated:Bohr"});
  EXPECT_EQ(Lastnames(list), (QStringList{"Abel", "Bohr"}));
  EXPECT_EQ(SelectedName(list), "Bohr");
  EXPECT_FALSE(host.authorInspector->IsEditing());
}

}  // namespace
}  // namespace liststest
