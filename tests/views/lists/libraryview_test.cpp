// The library view as the main window drives it: a real library in a
// temporary folder, the test host for the window and a recording inspector.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <vector>

#include "alert_fixture.h"
#include "database/Document.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "library_fixture.h"
#include "support/BlockingFiles.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"
#include "views/RecordingDocumentInspector.h"
#include "views/ViewTestHost.h"
#include "views/lists/DragFlavours.h"
#include "views/lists/EraseCorner.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

namespace {

using libtest::DocumentPtr;
using DocumentList = ccLibraryView::DocumentList;

// Counts what the library tells its observers.
class CountingObserver : public IDocumentLibraryObserver {
 public:
  // Counts every notification whatever its kind, so the mirroring test can tell a single
  // notification from one followed by an echo.
  void LibraryUpdate(Notification) override { ++count; }
  int count = 0;
};

// Eight documents titled "Doc 0" to "Doc 7" are listed; the ninth is in the trash, and the
// activation test's count of eight shows that the list leaves it out.
class LibraryViewTest : public libtest::LibraryTest {
 protected:
  // Documents are saved before the library object is made, so its first list already holds them.
  // The inspector is attached before the library is set and the tab is brought to the front. The
  // activation test expects the inspector calls from that sequence to end with ClearDocumentView
  // and Display.
  void SetUp() override {
    LibraryTest::SetUp();
    for (int i = 0; i < 8; ++i) m_docs.push_back(AddDocument({.title = QString("Doc %1").arg(i)}));
    m_outside = AddDocument({.title = "In the trash", .trash = true});
    m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
    m_host = std::make_unique<viewtest::ViewTestHost>();
    m_view = new ccLibraryView;
    m_inspector = m_host->AddInspector(new viewtest::RecordingDocumentInspector);
    m_view->setctlInspector(m_inspector);
    const int tab = m_host->AddView(m_view);
    m_view->setDocumentLibrary(m_library);
    m_host->window.show();
    m_host->SwitchTabView(tab);
  }

  // The view and inspector were handed to the host and are never deleted here. The host goes
  // first, so the view is gone before the library it was given is released and before the base
  // fixture tears down the database.
  void TearDown() override {
    m_host.reset();
    m_library.reset();
    LibraryTest::TearDown();
  }

  clsDocumentListbox& List() const { return *m_view->lbDocuments(); }

  // Rows in ascending order, as the list box reports them, unlike the library's own order.
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < List().ListCount(); ++row) {
      if (List().Selected(row)) rows.push_back(row);
    }
    return rows;
  }

  // IDs in the order the library holds its selection. For selections made in the list this is
  // bottom-up: rows 2, 5 and 7 give the IDs of rows 7, 5, 2.
  std::vector<int> LibrarySelectionIds() const {
    std::vector<int> ids;
    for (const auto& document : m_library->SelectedDocuments()->Documents())
      ids.push_back(document->ID());
    return ids;
  }

  // Indexes the saved documents ("Doc index"), not list rows; the two agree only while the list is
  // unsorted.
  int Id(int index) const { return m_docs[size_t(index)]->ID(); }

  std::vector<DocumentPtr> m_docs;
  DocumentPtr m_outside;
  std::shared_ptr<clsDocumentLibrary> m_library;
  std::unique_ptr<viewtest::ViewTestHost> m_host;
  ccLibraryView* m_view = nullptr;
  viewtest::RecordingDocumentInspector* m_inspector = nullptr;
};

TEST_F(LibraryViewTest, ActivationFillsTheListWritesTheCountAndFeedsTheInspector) {
  EXPECT_EQ(m_view->Caption(), QStringLiteral("Library"));
  EXPECT_TRUE(m_view->HasPreview());
  EXPECT_EQ(List().ListCount(), 8);
  EXPECT_FALSE(List().ColumnVisible(clsDocumentListbox::kImportedMark));
  EXPECT_TRUE(List().ShowReadStatus());
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("8 documents"));
  // Only the last two calls are checked, since activation may make others before the final clear
  // and display.
  ASSERT_GE(m_inspector->calls.size(), 2);
  EXPECT_EQ(m_inspector->calls.mid(m_inspector->calls.size() - 2),
            QStringList({"ClearDocumentView", "Display"}));
  // The refill selected row 0, and the library followed.
  ASSERT_TRUE(m_library->SelectedDocument());
  EXPECT_EQ(m_library->SelectedDocument()->ID(), Id(0));
  EXPECT_EQ(m_inspector->shownDocument, m_library->SelectedDocument());
}

TEST_F(LibraryViewTest, RowsSelectedInTheListBecomeTheLibrarySelectionBottomUp) {
  List().setListIndex(3);
  ASSERT_TRUE(m_library->SelectedDocument());
  EXPECT_EQ(m_library->SelectedDocument()->ID(), Id(3));
  EXPECT_EQ(m_inspector->shownDocument, m_library->SelectedDocument());

  List().setListIndex(2);
  List().setSelected(5, true);
  List().setSelected(7, true);
  // The library takes the list's rows bottom-up, highest row first, whatever order they were
  // selected in.
  EXPECT_EQ(LibrarySelectionIds(), std::vector<int>({Id(7), Id(5), Id(2)}));
  EXPECT_TRUE(m_inspector->shownMultiple);
  // With more than one document selected the inspector is put in its multiple state and holds no
  // single document.
  EXPECT_FALSE(m_inspector->shownDocument);

  // A drag carries the library's selection in its order, whichever row it starts on.
  std::unique_ptr<QMimeData> drag(List().DragRowData(2));
  ASSERT_TRUE(drag);
  EXPECT_EQ(QString::fromUtf8(drag->data(DragFlavours::kDocuments)),
            QString("%1|%2|%3").arg(Id(7)).arg(Id(5)).arg(Id(2)));
  EXPECT_FALSE(List().DragRowData(-1)) << "a drag on no row is refused";

  // Index -1 clears the list selection, and the library's selection empties with it.
  List().setListIndex(-1);
  EXPECT_EQ(m_library->SelectedDocuments()->Count(), 0);
  EXPECT_FALSE(m_inspector->shownDocument);
  EXPECT_FALSE(m_inspector->shownMultiple);
}

TEST_F(LibraryViewTest, LibrarySelectionIsMirroredWithoutPassingBack) {
  CountingObserver observer;
  m_library->RegisterObserver(&observer);

  // The library is given documents 4 and 1 in that order. The list selects rows 1 and 4, and the
  // library keeps 4, 1. A list that wrote its rows back would have reordered them bottom-up and
  // notified again.
  m_library->SelectedDocuments()->setDocuments({m_docs[4], m_docs[1]});
  EXPECT_EQ(SelectedRows(), std::vector<int>({1, 4}));
  EXPECT_EQ(LibrarySelectionIds(), std::vector<int>({Id(4), Id(1)}));
  EXPECT_TRUE(m_inspector->shownMultiple);

  m_library->setSelectedDocument(m_docs[6]);
  EXPECT_EQ(SelectedRows(), std::vector<int>({6}));
  EXPECT_EQ(m_inspector->shownDocument, m_docs[6]);

  // A document the list does not show: no row, and the library keeps it.
  m_library->setSelectedDocument(m_outside);
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(m_library->SelectedDocument(), m_outside);
  EXPECT_EQ(m_inspector->shownDocument, m_outside);

  // One notification for each of the three changes above; a list passing its mirrored selection
  // back would add more.
  EXPECT_EQ(observer.count, 3) << "one notification a change, no echo";
  m_library->UnregisterObserver(&observer);
}

// While another view is in front (a document tab drives the inspector), the
// list still follows the library's selection and reloads, but the inspector
// is left to the view in front; coming back shows the selection.
TEST_F(LibraryViewTest, BehindAnotherViewTheInspectorIsLeftAlone) {
  // The added plain view takes the front, so the library view is behind. The inspector is then
  // driven by hand, and its calls are snapshotted to prove that the library view adds none.
  const int tab = m_host->AddView(new clsView);
  m_host->SwitchTabView(tab);
  m_inspector->setDocument(m_docs[7]);
  m_inspector->Display();
  const QStringList before = m_inspector->calls;

  m_library->setSelectedDocument(m_docs[5]);
  EXPECT_EQ(SelectedRows(), std::vector<int>({5}));
  // A reload while behind would normally narrow the selection and refill. The list still mirrors
  // the selection changes made before and after it.
  m_library->Documents()->ReloadList();
  m_library->SelectedDocuments()->setDocuments({m_docs[2], m_docs[3]});
  EXPECT_EQ(SelectedRows(), std::vector<int>({2, 3}));
  EXPECT_EQ(m_inspector->calls, before);
  EXPECT_EQ(m_inspector->shownDocument, m_docs[7]);
  EXPECT_FALSE(m_inspector->shownMultiple);

  // Back in front, the reload narrows the selection to row 0, which the
  // inspector shows.
  m_host->SwitchTabView(0);
  EXPECT_EQ(SelectedRows(), std::vector<int>({0}));
  EXPECT_EQ(m_inspector->shownDocument, m_library->SelectedDocument());
  EXPECT_FALSE(m_inspector->shownMultiple);
  m_library->setSelectedDocument(m_docs[4]);
  EXPECT_EQ(m_inspector->shownDocument, m_docs[4]);
}

// A reload keeps only row 0 selected, not the previous rows, and the library selection follows the
// list.
TEST_F(LibraryViewTest, ReloadWithSeveralSelectedNarrowsToRowZero) {
  m_library->SelectedDocuments()->setDocuments({m_docs[2], m_docs[3]});
  m_library->Documents()->ReloadList();
  EXPECT_EQ(SelectedRows(), std::vector<int>({0}));
  EXPECT_EQ(LibrarySelectionIds(), std::vector<int>({Id(0)}));
}

TEST_F(LibraryViewTest, ListNotificationsRedisplayOneRowOrTheWholeList) {
  clsDocumentList& documents = *m_library->Documents();
  // A marker text shows whether a refill rewrote the status bar; a single-row update must leave it
  // alone.
  m_host->ctlStatusBar->setText(QStringLiteral("unchanged"));

  // Updated: one row, no refill.
  auto listed = std::static_pointer_cast<DataFile::Document>(documents.Records()[1]);
  listed->setsTitle(QStringLiteral("Renamed"));
  documents.Update(listed);
  EXPECT_EQ(List().Cell(1, 1), QStringLiteral("Renamed"));
  // Updating a document that is not listed adds no row and triggers no refill.
  m_outside->setsTitle(QStringLiteral("Not listed"));
  documents.Update(m_outside);
  EXPECT_EQ(List().ListCount(), 8);
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("unchanged"));

  // Appended, removed, reloaded: a refill with the count.
  documents.Append(AddDocument({.title = "New"}));
  EXPECT_EQ(List().ListCount(), 9);
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("9 documents"));
  // Removing the first record refills again, so the count drops back from 9 to 8.
  documents.Remove(documents.Records()[0]);
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("8 documents"));

  const auto collection = AddCollection(QStringLiteral("One"));
  collection->AppendDocument(m_docs[5]);
  // Filtering to a collection that holds one document leaves one row, and the status uses the
  // singular "1 document".
  documents.iFilter = clsDocumentList::kCollection;
  documents.oCollection = collection;
  documents.ReloadList();
  EXPECT_EQ(List().ListCount(), 1);
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("1 document"));
}

TEST_F(LibraryViewTest, AppendedDocumentsAddTheirRowsAndEndAsARefillWould) {
  clsDocumentList& documents = *m_library->Documents();
  // What the user sees of the list.
  const auto seen = [this] {
    QStringList rows;
    for (int row = 0; row < List().ListCount(); ++row)
      rows << List().Cell(row, 1) + (List().Selected(row) ? QStringLiteral(" *") : QString());
    QStringList selection;
    for (const int id : LibrarySelectionIds()) selection << QString::number(id);
    return rows + QStringList{selection.join(QLatin1Char(',')), m_host->ctlStatusBar->Text()};
  };
  const struct {
    const char* name;
    int sortColumn;  // -1: never sorted
    Qt::SortOrder order;
    std::vector<int> selected;
    bool renameFirst;  // a row's title changes after the sort
  } cases[] = {
      {"several selected, never sorted", -1, Qt::AscendingOrder, {2, 5}, false},
      {"by title, descending", 1, Qt::DescendingOrder, {3}, false},
      // Every year is 0: the rows tie, and a refill leaves them in the
      // list's order, not in the order of the sort before.
      {"by year, where all rows tie", 3, Qt::AscendingOrder, {1}, false},
      {"by title, a row renamed since", 1, Qt::AscendingOrder, {0}, true},
  };
  // Numbers every created or renamed title so that titles stay unique across cases.
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case with sort column -1 keeps whatever sort is in force. It comes first, so the list is
    // still unsorted there.
    if (c.sortColumn >= 0) List().setSortedColumn(c.sortColumn, c.order);
    // setListIndex replaces the selection with the first row; the loop then adds the others.
    List().setListIndex(c.selected[0]);
    for (const int row : c.selected) List().setSelected(row, true);
    // Row 0 gets a "Zulu" title after the ascending title sort, so it no longer sits where the
    // sort would put it. The appended list must still end as a refill would order it.
    if (c.renameFirst) {
      const DocumentPtr first = List().RowDocument(0);
      first->setsTitle(QStringLiteral("Zulu %1").arg(++made));
      first->Save();
      documents.Update(first);
    }
    // Rows that stay are not written anew.
    const int kept = List().FindDocumentRow(m_docs[0].get());
    List().ItemAt(kept)->setData(0, Qt::UserRole + 99, QStringLiteral("kept"));

    std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>> created;
    // The titles land at the start, among, and at the end of the existing "Doc n" titles, so
    // appended rows fall at several sorted positions.
    for (const char* title : {"Aardvark", "Doc 4", "Zebra"})
      created.push_back(AddDocument({.title = QString("%1 %2").arg(title).arg(++made)}));
    documents.AppendCreated(created);
    const QStringList appended = seen();
    EXPECT_EQ(List().ItemAt(List().FindDocumentRow(m_docs[0].get()))->data(0, Qt::UserRole + 99),
              QStringLiteral("kept"));

    documents.ReloadList();
    EXPECT_EQ(appended, seen());
  }
  // 8 documents plus 3 created in each of the 4 cases gives 20.
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("20 documents"));
}

TEST_F(LibraryViewTest, GesturesBecomeSignalsForTheWindow) {
  QSignalSpy opened(m_view, &ccLibraryView::DocumentOpenAction);
  QSignalSpy flagged(m_view, &ccLibraryView::DocumentFlagAction);
  QSignalSpy rated(m_view, &ccLibraryView::DocumentRatingAction);
  QSignalSpy deleted(m_view, &ccLibraryView::DocumentDeleteAction);

  // With nothing selected, delete and double-click raise no signal.
  List().setListIndex(-1);
  emit List().DeleteSelection();
  emit List().DoubleClick();
  EXPECT_EQ(deleted.count() + opened.count(), 0) << "nothing selected";

  List().setListIndex(3);
  List().setSelected(6, true);
  // The delete signal carries the library's bottom-up order: row 6 before row 3.
  emit List().DeleteSelection();
  ASSERT_EQ(deleted.count(), 1);
  const auto doomed = deleted.at(0).at(0).value<DocumentList>();
  ASSERT_EQ(doomed.size(), 2u);
  EXPECT_EQ(doomed[0]->ID(), Id(6));
  EXPECT_EQ(doomed[1]->ID(), Id(3));

  // With rows 3 and 6 selected, the double-click opens row 3, the row set as the list index, not
  // the last row added to the selection.
  emit List().DoubleClick();
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).value<DocumentPtr>()->ID(), Id(3));

  emit List().CellFlagAction(6, 0);
  // The rating signal's second argument is the chosen rating, 4 here.
  emit List().CellRatingAction(3, 7, 4);
  ASSERT_EQ(flagged.count(), 1);
  EXPECT_EQ(flagged.at(0).at(0).value<DocumentPtr>()->ID(), Id(6));
  ASSERT_EQ(rated.count(), 1);
  EXPECT_EQ(rated.at(0).at(1).toInt(), 4);
}

TEST_F(LibraryViewTest, NextAndPreviousStopAtTheEnds) {
  struct Step {
    int from;  // -1: no row selected
    bool next;
    int to;
  };
  // The steps cover next from no selection going to row 0, previous at row 0 staying put, previous
  // with no selection staying at -1, moves one row either way from row 3, and next at row 7, the
  // last of eight, staying put.
  for (const Step step : {Step{-1, true, 0}, Step{0, false, 0}, Step{-1, false, -1},
                          Step{3, true, 4}, Step{3, false, 2}, Step{7, true, 7}}) {
    SCOPED_TRACE(testing::Message() << step.from << (step.next ? " next" : " previous"));
    List().setListIndex(step.from);
    if (step.next) {
      m_view->GotoNextDocument();
    } else {
      m_view->GotoPreviousDocument();
    }
    EXPECT_EQ(List().ListIndex(), step.to);
  }
}

TEST_F(LibraryViewTest, AcceptedContextualClickKeepsTheSelection) {
  List().setListIndex(1);
  List().setSelected(2, true);
  QStringList popped;
  bool accept = true;
  // Adds an action to the base menu and returns whether the menu may be shown.
  m_view->onConstructContextualMenu = [&](QMenu& base, int, int) {
    base.addAction(QStringLiteral("Delete"));
    return accept;
  };
  // Records the menu's action texts instead of popping it up, so no real menu opens during the
  // test.
  m_view->setMenuPopUp([&](QMenu& menu, const QPoint&) {
    for (QAction* action : menu.actions()) popped << action->text();
  });
  const QPoint onRow5 = List().visualItemRect(List().ItemAt(5)).center();

  // Row 5 is outside the selection of rows 1 and 2. An accepted right-click on it shows the menu
  // yet leaves the list and library selections unchanged.
  QTest::mousePress(List().viewport(), Qt::RightButton, {}, onRow5);
  EXPECT_EQ(popped, QStringList({"Delete"}));
  EXPECT_EQ(SelectedRows(), std::vector<int>({1, 2}));
  EXPECT_EQ(LibrarySelectionIds(), std::vector<int>({Id(2), Id(1)}));

  accept = false;
  // The release ends the first click, so the next press starts a fresh one. With accept now false,
  // that press shows no menu.
  QTest::mouseRelease(List().viewport(), Qt::RightButton, {}, onRow5);
  QTest::mousePress(List().viewport(), Qt::RightButton, {}, onRow5);
  EXPECT_EQ(popped.size(), 1) << "a refused menu is not shown";
}

TEST_F(LibraryViewTest, LayoutFillsTheViewAndCoversTheScrollBarCorner) {
  m_view->resize(800, 600);
  m_view->PositionControls();
  EXPECT_EQ(List().geometry(), QRect(0, 0, 800, 600));
  // The corner patch sits at the bottom-right of the 800 by 600 list, where the two scroll bars
  // meet.
  EXPECT_EQ(m_view->cvEraseCorner()->geometry(), QRect(786, 586, 15, 14));
}

// ---------------------------------------------------------------------------
// Dropped files

struct DropCase {
  const char* name;
  QStringList files;    // names in the drop folder, in drop order
  QStringList presses;  // the dialog's answers, in order
  // Whether DocumentImportPdfAction is emitted at all; false after Cancel Import.
  bool raised;
  // Names relative to the drop folder, in the order the signal must list their paths.
  QStringList imported;
  QStringList asked;    // "name: error number" of each file asked about
  QStringList skipped;  // "name: reason" of each item named as never read
};
// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class LibraryViewDrop : public LibraryViewTest, public ::testing::WithParamInterface<DropCase> {
 protected:
  void SetUp() override {
    LibraryViewTest::SetUp();
    m_sDrop = testsupport::MakeTempFolder(QStringLiteral("drop"));
    testsupport::WritePdf(m_sDrop + "/a.pdf", {"A"});
    testsupport::WritePdf(m_sDrop + "/b.PDF", {"B"});
    // It carries a .pdf name but does not start with the PDF header, so it must be rejected by
    // content, not by extension.
    testsupport::WriteBytes(m_sDrop + "/fake.pdf", "%PDX-1.4 not a pdf");
    testsupport::WriteBytes(m_sDrop + "/notes.txt", "notes");
    QDir().mkpath(m_sDrop + "/folder/sub");
    testsupport::WritePdf(m_sDrop + "/folder/sub/d.pdf", {"D"});
    testsupport::WritePdf(m_sDrop + "/folder/c.pdf", {"C"});
    // Links: to a PDF, to a folder, inside a folder, to a device, nowhere
    // and round in a loop.
    ASSERT_TRUE(QFile::link(m_sDrop + "/a.pdf", m_sDrop + "/link.pdf"));
    ASSERT_TRUE(QFile::link(m_sDrop + "/folder", m_sDrop + "/folderlink"));
    // A link inside the dropped folder. The folder cases expect it to be left out, because a
    // folder search does not follow links.
    ASSERT_TRUE(QFile::link(m_sDrop + "/b.PDF", m_sDrop + "/folder/inner.pdf"));
    ASSERT_TRUE(QFile::link("/dev/null", m_sDrop + "/null.pdf"));
    ASSERT_TRUE(QFile::link(m_sDrop + "/gone.pdf", m_sDrop + "/dangling.pdf"));
    // A link to itself, which the cases expect to be asked about with ELOOP.
    ASSERT_TRUE(QFile::link(m_sDrop + "/loop.pdf", m_sDrop + "/loop.pdf"));
    // A named pipe that would block a reader. The test expects it to be named in the skipped list
    // and never read.
    m_pipe = std::make_unique<testsupport::BlockingPipe>(m_sDrop + "/pipe.pdf");
    // It holds a PDF header, but its lease makes a read fail with EWOULDBLOCK, so its name passes
    // and the read is what is asked about.
    m_leased = std::make_unique<testsupport::LeasedFile>(m_sDrop + "/leased.PDF", "%PDF-1.4\n");
    ASSERT_TRUE(m_leased->Leased());
  }
  // Turns the case's relative names into paths in the drop folder, keeping their order.
  QStringList Paths(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names) paths << m_sDrop + QLatin1Char('/') + name;
    return paths;
  }
  QString m_sDrop;
  std::unique_ptr<testsupport::BlockingPipe> m_pipe;
  std::unique_ptr<testsupport::LeasedFile> m_leased;
};

// Folders are searched (their links are not followed), dropped links are
// followed, only regular files are read, and nothing keeps the window
// waiting: a pipe or device is named instead.
TEST_P(LibraryViewDrop, OnlyPdfsAreHandedOverAndUnreadableOnesAreAsked) {
  const DropCase& c = GetParam();
  // Answers each error dialog with the next press, in order, and records what was shown.
  testsupport::AlertAnswerer answerer(c.presses);
  QSignalSpy imports(m_view, &ccLibraryView::DocumentImportPdfAction);

  // If the drop stalls on the leased file or the pipe, the watch releases both so the test can
  // end. Finish reports whether that release was needed.
  testsupport::BlockWatch watch([this](const auto& stopped) {
    m_leased->Release();
    m_pipe->Release(stopped);
  });
  emit List().FilesDropped(Paths(c.files));
  EXPECT_FALSE(watch.Finish()) << "the drop waited on a file";

  ASSERT_EQ(imports.count(), c.raised ? 1 : 0);
  if (c.raised) {
    EXPECT_EQ(imports.at(0).at(0).toStringList(), Paths(c.imported));
    QStringList skipped;
    // The signal's second argument lists the items named as never read, each with a reason.
    for (const SkippedFile& file : imports.at(0).at(1).value<SkippedFiles>()) {
      skipped << QFileInfo(file.sFile).fileName() + ": " + file.sReason;
    }
    EXPECT_EQ(skipped, c.skipped);
  }
  ASSERT_EQ(answerer.Shown().size(), c.asked.size());
  for (int i = 0; i < c.asked.size(); ++i) {
    const auto& shown = answerer.Shown()[i];
    // Each expected entry is "name: error number", split into the two values the dialog text must
    // contain.
    const QStringList asked = c.asked[i].split(": ");
    EXPECT_EQ(shown.text, QStringLiteral("An error occurred while trying to import"));
    EXPECT_EQ(shown.explanation,
              QString("The file could not be read. Do you want to skip this file?\n"
                      "File Name: %1\nError Code: %2")
                  .arg(asked[0], asked[1]));
    EXPECT_EQ(shown.buttons, QStringList({"Skip", "Cancel Import"}));
  }
}

// The error a leased file gives on reading, shared by the Skip and Cancel cases.
const QString kLeasedAsked = QString("leased.PDF: %1").arg(EWOULDBLOCK);

// Among the cases, a drop of only impostors still raises the signal with an empty list. Names
// without a PDF extension, such as gone.txt, are never asked about. A link dropped directly is
// followed into its folder. Cancelling stops the drop, so items after that point, like the pipe,
// are never reported.
INSTANTIATE_TEST_SUITE_P(
    Files, LibraryViewDrop,
    ::testing::Values(
        DropCase{"PdfsInDropOrder", {"a.pdf", "fake.pdf", "notes.txt", "b.PDF"}, {}, true,
                 {"a.pdf", "b.PDF"}, {}, {}},
        DropCase{"OnlyImpostors", {"fake.pdf", "notes.txt", "gone.txt"}, {}, true, {}, {}, {}},
        DropCase{"FoldersSearchedWithoutTheirLinks", {"b.PDF", "folder", "a.pdf"}, {}, true,
                 {"b.PDF", "folder/c.pdf", "folder/sub/d.pdf", "a.pdf"}, {}, {}},
        DropCase{"DroppedLinksFollowed", {"link.pdf", "folderlink"}, {}, true,
                 {"link.pdf", "folderlink/c.pdf", "folderlink/sub/d.pdf"}, {}, {}},
        DropCase{"PipesAndDevicesNamed", {"pipe.pdf", "a.pdf", "null.pdf"}, {}, true, {"a.pdf"},
                 {}, {"pipe.pdf: a named pipe, not a file", "null.pdf: a device, not a file"}},
        DropCase{"MissingAndBrokenLinksAsked",
                 {"gone.PDF", "dangling.pdf", "b.PDF", "loop.pdf", "gone.txt"},
                 {"Skip"},
                 true,
                 {"b.PDF"},
                 {QString("gone.PDF: %1").arg(ENOENT), QString("dangling.pdf: %1").arg(ENOENT),
                  QString("loop.pdf: %1").arg(ELOOP)},
                 {}},
        DropCase{"UnreadableSkipped", {"a.pdf", "leased.PDF", "b.PDF"}, {"Skip"}, true,
                 {"a.pdf", "b.PDF"}, {kLeasedAsked}, {}},
        DropCase{"CancelImportRaisesNothing", {"a.pdf", "leased.PDF", "b.PDF"}, {"Cancel Import"},
                 false, {}, {kLeasedAsked}, {}},
        DropCase{"CancelAtABrokenLinkRaisesNothing", {"a.pdf", "dangling.pdf", "pipe.pdf"},
                 {"Cancel Import"}, false, {}, {QString("dangling.pdf: %1").arg(ENOENT)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A drop from outside, sent as real drag events, is accepted at once, but its import is emitted
// only after the drop event returns. The web URL is left out of the imported paths.
TEST_F(LibraryViewTest, FilesDroppedFromOutsideArriveAfterTheDrop) {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("drop"));
  testsupport::WritePdf(folder + "/dropped.pdf", {"Dropped"});
  QSignalSpy imports(m_view, &ccLibraryView::DocumentImportPdfAction);

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder + "/dropped.pdf"), QUrl("https://example.org/x.pdf")});
  const QPoint at = List().viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(List().viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(List().viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(imports.count(), 0) << "handled once the drop has ended";

  // Waits up to two seconds for the deferred import signal.
  ASSERT_TRUE(imports.wait(2000));
  EXPECT_EQ(imports.at(0).at(0).toStringList(), QStringList({folder + "/dropped.pdf"}));

  QMimeData text;
  text.setText(QStringLiteral("no files"));
  // Data with text but no URLs is refused at drag enter.
  QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(List().viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

}  // namespace
