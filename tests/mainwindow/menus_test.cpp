/*
 * Tests of the main window's menus on five fixture documents in different states. Each test sets
 * the base view, the selection and the inspector's editing mode on a window opened by the command
 * fixture. It then either runs MenuUpdater::UpdateMenus and reads the items' enabled state,
 * captions and submenus, or chooses or dispatches items and checks the stored documents, the
 * window's recorded calls and the open readers. Short and MenuRows turn item names and submenus
 * into the strings the expectations compare.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <map>

#include "controls/CategoryListbox.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "mainwindow/WindowSplitter.h"
#include "views/document/ccPreview.h"
#include "views/document/winFullscreen.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/clsDocumentListbox.h"
#include "support/UrlRecorder.h"
#include "views/document/ccDocumentInspector.h"
#include "commands_fixture.h"

namespace {

using wintest::CommandTest;
using wintest::RecordingWindow;

// The items the enabling step enables, without their menu's prefix.
const char* const kServed[] = {
    "DocumentMarkasRead",      "DocumentMarkasFlagged",    "DocumentDelete",
    "DocumentRestorefromTrash", "DocumentAttachPDF",       "DocumentShowPDFonDisk",
    "DocumentOpenPDFinTab",    "DocumentOpenURLinBrowser", "DocumentEmail",
    "DocumentMatchDocument",   "DocumentCreateaCollection", "DocumentAddToCollection",
    "DocumentShowInCollection", "DocumentEditDocument",    "ViewReadFullScreen",
    "ViewTogglePreview",
};

// Strips the 8-character "Document" prefix, so "DocumentMarkasRead" becomes "MarkasRead".
// "ViewTogglePreview" and "ViewReadFullScreen" stay whole, which is why the expected lists keep
// them with their prefix.
QString Short(const QString& name) {
  return name.startsWith("Document") ? name.mid(8) : name;
}

// The captions of a submenu's rows, a row with a submenu followed by its
// rows in brackets.
QString MenuRows(const QMenu* menu) {
  QStringList rows;
  // A null menu gives an empty string, so an action without a submenu adds nothing after its
  // caption.
  if (!menu) return {};
  for (QAction* action : menu->actions()) {
    QString row = action->text();
    // A disabled row reads as its caption plus "(off)", for example "Not in Any Collection(off)".
    if (!action->isEnabled()) row += "(off)";
    // Recurses into nested submenus, so a two-level tree reads as "Physics[Physics, Acoustics,
    // Optics[Optics, Lasers]]".
    if (action->menu()) row += "[" + MenuRows(action->menu()) + "]";
    rows << row;
  }
  return rows.join(", ");
}

class MenuTest : public CommandTest {
 protected:
  // Each setter is followed by Save so that the stored copies carry the flag, the read date and
  // the identifier. The dispatch test compares Stored() against exactly these states: marked is
  // flagged and read, and plain is neither.
  void SetUp() override {
    CommandTest::SetUp();
    plain = AddDocument("Plain");
    marked = AddDocument("Marked");
    marked->setbFlag(true);
    marked->setdtLastRead(QDateTime::currentDateTime());
    marked->Save();
    trashed = AddDocument("Trashed", false, true);
    matchedNoPdf = AddDocument("Matched");
    matchedNoPdf->setsDocumentIdentifier("pmid:1");
    matchedNoPdf->Save();
    withPdf = AddPdfDocument("Paper");
    withPdf->setsURL("https://example.org/paper");
    withPdf->Save();
  }

  // The served items that are enabled, by short name.
  QStringList Enabled() const {
    // Walks kServed in its declared order and checks only those items; callers sort the result
    // before comparing.
    QStringList enabled;
    for (const char* name : kServed) {
      if (Item(name)->isEnabled()) enabled << Short(name);
    }
    return enabled;
  }

  DocumentPtr plain, marked, trashed, matchedNoPdf, withPdf;
};

// Base view x selection x the document's state -> enabled items, captions
// and the visibility of "Restore from Trash".
TEST_F(MenuTest, EnablesTheItemsThatApply) {
  RecordingWindow& window = Open();
  // Expected whenever the documents or trash view is shown, whatever the selection.
  const QStringList always = {"CreateaCollection", "AddToCollection", "ShowInCollection", "ViewTogglePreview"};
  // Expected with exactly one document selected; the editing case takes mid(0, 5), which drops
  // only "EditDocument", the sixth entry.
  const QStringList one = {"MarkasRead", "MarkasFlagged", "Delete", "AttachPDF", "Email", "EditDocument"};
  struct Case {
    const char* name;
    int baseRow;
    std::vector<DocumentPtr> selection;
    bool editing;
    QStringList enabled;
    std::map<const char*, QString> captions;
    bool restoreShown;
  };
  // Under the authors and journals views none of the served items is enabled. With two documents
  // selected only Email joins the always-enabled set.
  const Case cases[] = {
      {"authors", winManager::kAuthorsRow, {plain}, false, {}, {}, false},
      {"journals", winManager::kJournalsRow, {plain, marked}, false, {}, {}, false},
      {"none", winManager::kDocumentsRow, {}, false, always, {}, false},
      {"several", winManager::kDocumentsRow, {plain, withPdf}, false, always + QStringList{"Email"}, {}, false},
      {"plain", winManager::kDocumentsRow, {plain}, false, always + one,
       {{"DocumentMarkasRead", "Mark as Read"}, {"DocumentMarkasFlagged", "Mark as Flagged"},
        {"DocumentDelete", "Delete"}},
       false},
      {"read and flagged", winManager::kDocumentsRow, {marked}, false, always + one,
       {{"DocumentMarkasRead", "Mark as Unread"}, {"DocumentMarkasFlagged", "Mark as Unflagged"}}, false},
      {"trashed", winManager::kTrashRow, {trashed}, false, always + one + QStringList{"RestorefromTrash"},
       {{"DocumentDelete", "Delete Permanently"}}, true},
      {"matched, PDF missing", winManager::kDocumentsRow, {matchedNoPdf}, false,
       always + one + QStringList{"MatchDocument"}, {{"DocumentMatchDocument", "Unmatch Document..."}}, false},
      {"PDF and URL", winManager::kDocumentsRow, {withPdf}, false,
       always + one +
           QStringList{"ShowPDFonDisk", "OpenPDFinTab", "OpenURLinBrowser", "MatchDocument", "ViewReadFullScreen"},
       {{"DocumentMatchDocument", "Match Document..."}}, false},
      {"inspector editing", winManager::kDocumentsRow, {plain}, true, always + one.mid(0, 5), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // View, selection and editing mode are all set before UpdateMenus, because the update reads
    // them to decide the enabled state.
    window.lbViewList()->setListIndex(c.baseRow);
    window.DocumentLibrary()->SelectedDocuments()->setDocuments(c.selection);
    window.ctlDocumentInspector()->setIsEditing(c.editing);
    MenuUpdater::UpdateMenus();
    QStringList expected = c.enabled;
    QStringList enabled = Enabled();
    expected.sort();
    enabled.sort();
    EXPECT_EQ(enabled, expected);
    for (const auto& [item, caption] : c.captions) EXPECT_EQ(Item(item)->text(), caption) << item;
    // Restore's visibility is checked only for a single selection outside the authors and journals
    // views; the other cases expect no particular visibility.
    if (c.baseRow != winManager::kAuthorsRow && c.baseRow != winManager::kJournalsRow && c.selection.size() == 1) {
      EXPECT_EQ(Item("DocumentRestorefromTrash")->isVisible(), c.restoreShown);
    }
    // These stay enabled in every case.
    for (const char* name : {"FileNew", "FileImportPdf", "FileImportDirectory", "ViewToggleInspector",
                             "HelpGettingStarted"}) {
      EXPECT_TRUE(Item(name)->isEnabled()) << name;
    }
    // Resets editing so that the next case starts outside edit mode.
    window.ctlDocumentInspector()->setIsEditing(false);
  }
  // The Return shortcuts were given once their items were enabled.
  EXPECT_EQ(Item("DocumentOpenPDFinTab")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
  EXPECT_EQ(Item("DocumentOpenURLinBrowser")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return));
}

// Both panes are visible at opening, so the captions start as "Hide". Toggling hides the pane and
// its splitter, but the captions change only at the next UpdateMenus.
TEST_F(MenuTest, CaptionsFollowTheSwitches) {
  RecordingWindow& window = Open();
  MenuUpdater::UpdateMenus();
  EXPECT_EQ(Item("ViewToggleInspector")->text(), "Hide Inspector");
  EXPECT_EQ(Item("ViewTogglePreview")->text(), "Hide Preview");

  Choose("ViewTogglePreview");
  EXPECT_FALSE(window.PreviewVisible());
  EXPECT_TRUE(window.ctlPreview()->isHidden());
  EXPECT_TRUE(window.previewSplitter()->isHidden());
  Choose("ViewToggleInspector");
  EXPECT_FALSE(window.InspectorVisible());
  EXPECT_TRUE(window.ctlDocumentInspector()->isHidden());
  EXPECT_TRUE(window.rightSplitter()->isHidden());
  MenuUpdater::UpdateMenus();
  EXPECT_EQ(Item("ViewToggleInspector")->text(), "Show Inspector");
  EXPECT_EQ(Item("ViewTogglePreview")->text(), "Show Preview");

  // Without a preview under the view, the preview item is off and keeps its
  // caption; the inspector item flips in any view.
  window.lbViewList()->setListIndex(winManager::kAuthorsRow);
  Choose("ViewTogglePreview");
  EXPECT_FALSE(window.PreviewVisible());
  EXPECT_FALSE(Item("ViewTogglePreview")->isEnabled());
  Choose("ViewToggleInspector");
  EXPECT_TRUE(window.InspectorVisible());
  EXPECT_TRUE(window.ctlAuthorInspector()->isVisible());

  // Switching the preview on again shows the selected document at once.
  window.lbViewList()->setListIndex(winManager::kDocumentsRow);
  Select({withPdf});
  Choose("ViewTogglePreview");
  EXPECT_TRUE(window.PreviewVisible());
  EXPECT_TRUE(window.ctlPreview()->isVisible());
  ASSERT_TRUE(window.ctlPreview()->Document());
  EXPECT_EQ(window.ctlPreview()->Document()->ID(), withPdf->ID());
}

// A shortcut typed before a menu update finds the same conditions checked
// again by its handler.
TEST_F(MenuTest, ShortcutsThatOutrunTheEnablingChangeNothing) {
  // Dispatch reaches each handler while its item would be disabled. After every case the stored
  // documents must keep their fixture states, none may be trashed, no call may be recorded, no
  // beep may sound, and the preview must still be visible, since the last case toggles it under
  // the authors view.
  RecordingWindow& window = Open();
  struct Case {
    const char* name;
    int baseRow;
    std::vector<DocumentPtr> selection;
    const char* item;
  };
  const Case cases[] = {
      {"flag with two selected", winManager::kDocumentsRow, {plain, marked}, "DocumentMarkasFlagged"},
      {"read with two selected", winManager::kDocumentsRow, {plain, marked}, "DocumentMarkasRead"},
      {"delete with two selected", winManager::kDocumentsRow, {plain, marked}, "DocumentDelete"},
      {"delete under the authors", winManager::kAuthorsRow, {plain}, "DocumentDelete"},
      {"flag under the journals", winManager::kJournalsRow, {plain}, "DocumentMarkasFlagged"},
      {"restore outside the trash", winManager::kDocumentsRow, {plain}, "DocumentRestorefromTrash"},
      {"PDF tab without a PDF", winManager::kDocumentsRow, {plain}, "DocumentOpenPDFinTab"},
      {"URL without one", winManager::kDocumentsRow, {plain}, "DocumentOpenURLinBrowser"},
      {"match without PDF", winManager::kDocumentsRow, {plain}, "DocumentMatchDocument"},
      {"new collection under the authors", winManager::kAuthorsRow, {}, "DocumentCreateaCollection"},
      {"preview under the authors", winManager::kAuthorsRow, {}, "ViewTogglePreview"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.lbViewList()->setListIndex(c.baseRow);
    window.DocumentLibrary()->SelectedDocuments()->setDocuments(c.selection);
    // Beeps are counted from here, so each case must add none.
    const int beeps = m_iBeeps;
    // Cleared so that only this dispatch's calls are compared.
    window.calls.clear();
    EXPECT_TRUE(Dispatch(c.item));
    for (const DocumentPtr& document : {plain, marked}) {
      const DocumentPtr stored = Stored(document);
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->bFlag(), document == marked);
      EXPECT_EQ(stored->HasBeenRead(), document == marked);
      EXPECT_FALSE(stored->bTrash());
    }
    EXPECT_EQ(window.calls, QStringList());
    EXPECT_EQ(m_iBeeps, beeps);
    EXPECT_TRUE(window.PreviewVisible());
  }
  // No question was put to the user in any case.
  EXPECT_TRUE(asked.isEmpty());
}

// Command-Return opens the PDF, Shift-Command-Return the web page, each only
// while its item applies.
TEST_F(MenuTest, ReturnShortcutsReachTheirCommands) {
  RecordingWindow& window = Open();
  testsupport::UrlRecorder recorder;
  window.activateWindow();
  // The key clicks below reach the listbox only once the window is active and the listbox has
  // focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Select({withPdf});
  window.ctlLibraryView()->lbDocuments()->setFocus();
  // The change of selection updates the menus on the next turn of the loop.
  QTest::qWait(20);
  QTest::keyClick(window.ctlLibraryView()->lbDocuments(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl("https://example.org/paper")});
  Select({plain});
  QTest::qWait(20);
  // plain has no URL, so this press opens nothing and the single recorded URL stays.
  QTest::keyClick(window.ctlLibraryView()->lbDocuments(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(recorder.urls.size(), 1);
}

// Every request opens a new full-screen reader; closing the window closes them.
TEST_F(MenuTest, EachRequestOpensANewReader) {
  RecordingWindow& window = Open();
  // Collects the visible full-screen readers whose manager is this window. QPointer lets a reader
  // deleted at the close show as null at the last check.
  const auto readers = [&window] {
    QList<QPointer<winFullscreen>> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* reader = qobject_cast<winFullscreen*>(widget);
      if (reader && reader->isVisible() && reader->wManager() == &window) open << reader;
    }
    return open;
  };
  Select({plain});
  Dispatch("ViewReadFullScreen");  // no PDF: nothing opens
  EXPECT_EQ(readers().size(), 0);
  Select({withPdf});
  Choose("ViewReadFullScreen");
  Choose("ViewReadFullScreen");
  // A third way in, through the preview's signal, besides the two menu choices.
  emit window.ctlPreview()->DocumentReadFullscreen(withPdf);
  const QList<QPointer<winFullscreen>> open = readers();
  // Two choices plus the signal make three; the earlier dispatch for plain opened none.
  ASSERT_EQ(open.size(), 3);
  EXPECT_EQ(open[0]->Document()->ID(), withPdf->ID());

  CloseWindow();
  // Each reader must be either deleted or hidden.
  for (const QPointer<winFullscreen>& reader : open) EXPECT_TRUE(!reader || !reader->isVisible());
}

// The Add submenu mirrors the collection tree; the Show submenu lists the
// collections that hold the selected document.
TEST_F(MenuTest, SubmenusFollowTheCollectionsWhenAboutToShow) {
  // Builds Physics with Optics (holding Lasers) and Acoustics beneath it, then R&D at the top; the
  // saved search gets no row in the Add submenu.
  const CollectionPtr physics = AddCollection("Physics");
  const CollectionPtr optics = AddCollection("Optics", physics);
  AddCollection("Lasers", optics);
  AddCollection("Acoustics", physics);
  const CollectionPtr rnd = AddCollection("R&D");
  AddSavedSearch("p53", "PubMed");
  optics->AppendDocument(withPdf);
  rnd->AppendDocument(withPdf);
  RecordingWindow& window = Open();
  QMenu* add = Item("DocumentAddToCollection")->menu();
  QMenu* show = Item("DocumentShowInCollection")->menu();

  Select({withPdf});
  // Rows are built when the submenu is about to show, so the signal is emitted before reading
  // them.
  emit add->aboutToShow();
  emit show->aboutToShow();
  // A collection with children becomes a submenu whose first row is itself, with the children
  // after it by name. Acoustics comes before Optics although it was added later, and the "&" of
  // R&D reads doubled in the action text.
  EXPECT_EQ(MenuRows(add), "Physics[Physics, Acoustics, Optics[Optics, Lasers]], R&&D");
  EXPECT_EQ(MenuRows(show), "Optics, R&&D");

  Select({plain});
  emit show->aboutToShow();
  EXPECT_EQ(MenuRows(show), "Not in Any Collection(off)");

  // A collection deleted after the rows were made: its row links nothing.
  emit add->aboutToShow();
  // The last top-level row is R&D's, made before the collection is deleted.
  QAction* rndRow = add->actions().last();
  rnd->Delete();
  rndRow->trigger();
  EXPECT_FALSE(Stored(plain)->Collections().size());
  EXPECT_EQ(window.calls, QStringList());

  // Adding twice links once; both selected documents are linked.
  QAction* physicsRow = add->actions().first()->menu()->actions().first();
  Select({plain, marked});
  physicsRow->trigger();
  physicsRow->trigger();
  // Two, not three: the second trigger links nothing new, and withPdf sits in Optics, not Physics.
  EXPECT_EQ(physics->DocumentCount(), 2);

  // Under another view both submenus are emptied.
  window.lbViewList()->setListIndex(winManager::kAuthorsRow);
  MenuUpdater::UpdateMenus();
  EXPECT_EQ(add->actions().size(), 0);
  EXPECT_EQ(show->actions().size(), 0);
}

// Triggering the single Show row filters the document list to Optics, selects Optics in the view
// list and keeps withPdf selected.
TEST_F(MenuTest, ShowRowShowsTheCollectionWithTheDocumentSelected) {
  const CollectionPtr physics = AddCollection("Physics");
  const CollectionPtr optics = AddCollection("Optics", physics);
  optics->AppendDocument(withPdf);
  RecordingWindow& window = Open();
  Select({withPdf});
  QMenu* show = Item("DocumentShowInCollection")->menu();
  emit show->aboutToShow();
  ASSERT_EQ(show->actions().size(), 1);
  show->actions().first()->trigger();

  const clsDocumentList& list = *window.DocumentLibrary()->Documents();
  EXPECT_EQ(list.iFilter, clsDocumentList::kCollection);
  ASSERT_TRUE(list.oCollection);
  EXPECT_EQ(list.oCollection->ID(), optics->ID());
  EXPECT_EQ(window.lbViewList()->Cell(window.lbViewList()->ListIndex(), 0), "Optics");
  ASSERT_TRUE(window.DocumentLibrary()->SelectedDocument());
  EXPECT_EQ(window.DocumentLibrary()->SelectedDocument()->ID(), withPdf->ID());
}

}  // namespace
