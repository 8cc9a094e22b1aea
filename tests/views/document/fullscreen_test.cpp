// The full-screen reader with its floating notes and info windows: how it
// opens and what it refuses to open, its toolbar and page label, Esc, the
// notes stored whenever their window closes, the order of closing, and the
// failures that must keep the user's text.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "inspector_fixture.h"
#include "paneviews_fixture.h"
#include "pdf/IPDFDocument.h"
#include "pdf/clsPopplerPDFDocument.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "support/AlertRecorder.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccInspectorInfoPanel.h"
#include "views/document/winFullscreen.h"
#include "views/document/winFullscreenInfo.h"
#include "views/document/winFullscreenNotes.h"

namespace {

using paneviewtest::Click;
using paneviewtest::DrainEvents;
using inspectortest::StoredNotes;

// The four page-layout toggles. Selected reports which of them are pressed, so each expected
// string pairs one page-count button with one scrolling-mode button.
const QStringList kToggles = {"btnSinglePage", "btnDualPage", "btnSinglePageMode",
                              "btnContinuousPageMode"};

// Runs on the host-library fixture. m_host->window is the main window, which records each call it
// receives, and m_library is the library whose files the readers open.
class FullscreenTest : public paneviewtest::HostLibraryTest {
 protected:
  // Closes every reader a test left open before the base fixture tears the library down, so no
  // window outlives the data it shows. DrainEvents lets the deferred deletions run before that.
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* reader = qobject_cast<winFullscreen*>(window)) reader->close();
    }
    DrainEvents();
    HostLibraryTest::TearDown();
  }

  winFullscreen* OpenReader(const DocumentPtr& document) {
    // The host window becomes the reader's manager. Open either returns a shown reader or throws,
    // and the failure test relies on it throwing.
    return winFullscreen::Open(&m_host->window, m_library, document);
  }

  static int ReaderCount() {
    // Counts all top-level readers, not only those a test holds a pointer to, so a reader left
    // behind by a failed open is still found.
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      count += qobject_cast<winFullscreen*>(window) != nullptr;
    return count;
  }

  // The calls the main window received, as "name:title".
  QStringList HostCalls() const {
    QStringList calls;
    for (const auto& call : m_host->window.calls)
      calls << call.sName + ':' + (call.oDocument ? call.oDocument->sTitle() : QString());
    return calls;
  }

  // The key as typed into the viewer.
  static void Type(winFullscreen* reader, Qt::Key key) {
    // Keys go to the first scroll area inside the viewer, where the pages are shown. The tests
    // therefore exercise keys typed into the document view, not keys sent to the reader window
    // itself.
    auto* pages = reader->Viewer()->findChild<QAbstractScrollArea*>();
    // ASSERT_TRUE in a void helper returns only from this helper. A failed lookup skips the key,
    // and the calling test carries on.
    ASSERT_TRUE(pages);
    QTest::keyClick(pages, key);
  }
};

TEST_F(FullscreenTest, OpensFullScreenOnTheLibrarysOwnFile) {
  DocumentPtr document = AddDocument(QStringLiteral("Reader"), {"1", "2", "3"});
  winFullscreen* reader = OpenReader(document);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->isVisible());
  EXPECT_TRUE(reader->windowState() & Qt::WindowFullScreen);
  EXPECT_TRUE(reader->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(reader->wManager(), &m_host->window);
  EXPECT_EQ(reader->Document(), document);

  PaneToolBar* bar = reader->cvToolbar();
  // The toolbar items in order, with "-" for each separator and the page label stPage last.
  EXPECT_EQ(paneviewtest::ItemNames(bar),
            QStringList({"btnExit", "btnUp", "btnDown", "-", "btnSinglePage", "btnDualPage", "-",
                         "btnSinglePageMode", "btnContinuousPageMode", "-", "btnZoomIn",
                         "btnZoomOut", "btnZoomFit", "-", "btnInfo", "btnNotes", "stPage"}));
  EXPECT_TRUE(bar->NoCustomize());
  EXPECT_TRUE(bar->UseIcon());
  EXPECT_FALSE(bar->UseCaption());
  // Pages count from one, so a new reader on a three-page document shows "Page 1 of 3".
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 1 of 3"));
  // On a screen wide enough the label takes the width the buttons leave, up
  // to the bar's right end.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(reader));
  // At 1400 pixels wide the toolbar spans the whole reader. Event_Paint lays its items out so that
  // the label's geometry can be measured.
  reader->resize(1400, 900);
  EXPECT_EQ(bar->width(), 1400);
  bar->Event_Paint();
  EXPECT_TRUE(reader->stPage()->isVisible());
  EXPECT_GT(reader->stPage()->width(), 146);
  EXPECT_LT(reader->stPage()->geometry().right(), bar->width());
  // The label is wider than 146 pixels, and its right edge falls within the last 16 pixels of the
  // bar without reaching its end.
  EXPECT_GT(reader->stPage()->geometry().right(), bar->width() - 16);
  // A new reader starts on single page with continuous scrolling.
  EXPECT_EQ(paneviewtest::Selected(bar, kToggles),
            QStringLiteral("btnSinglePage btnContinuousPageMode"));

  const int top = bar->height();
  // The PDF control takes everything below the toolbar. For a bar h pixels high it starts at y = h
  // and is the reader's height minus h tall, at full width.
  EXPECT_EQ(reader->ctlPDF()->geometry(), QRect(0, top, reader->width(), reader->height() - top));
  // The viewer reads the library's own file in place. FilePath is the stored file and CurrentCopy
  // is empty.
  const auto* pdf = dynamic_cast<const clsPopplerPDFDocument*>(reader->Viewer()->Document().get());
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->FilePath(), LibraryFile(document));
  EXPECT_TRUE(reader->ctlPDF()->CurrentCopy().isEmpty());
}

// The reader is named after its document, and its floating windows open
// under its toolbar, the info window at the left, the notes at the right,
// wholly on the screen.
TEST_F(FullscreenTest, FloatingWindowsLeaveTheToolbarFree) {
  DocumentPtr document = AddDocument(QStringLiteral("A Paper on Reading"), {"page"});
  winFullscreen* reader = OpenReader(document);
  EXPECT_EQ(reader->windowTitle(), QStringLiteral("A Paper on Reading"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(reader));
  Click(reader->cvToolbar(), QStringLiteral("btnInfo"));
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  ASSERT_TRUE(reader->wInfo() && reader->wNotes());
  // Lets the two new windows be shown and placed before their frame geometries are read.
  DrainEvents();

  // The toolbar rectangle is taken in global coordinates, the same space as the frame geometries
  // of the top-level floating windows.
  const QRect toolbar(reader->cvToolbar()->mapToGlobal(QPoint(0, 0)), reader->cvToolbar()->size());
  const QRect screen = reader->screen()->availableGeometry();
  const QRect info = reader->wInfo()->frameGeometry();
  const QRect notes = reader->wNotes()->frameGeometry();
  for (const QRect& window : {info, notes}) {
    EXPECT_FALSE(window.intersects(toolbar));
    EXPECT_TRUE(screen.contains(window));
  }
  // The info window's centre lies left of the reader's centre, and the notes window's centre lies
  // right of it.
  EXPECT_LT(info.center().x(), reader->geometry().center().x());
  EXPECT_GT(notes.center().x(), reader->geometry().center().x());
  EXPECT_FALSE(info.intersects(notes));
}

TEST_F(FullscreenTest, TogglesPagesAndZoomThroughTheToolbar) {
  DocumentPtr document = AddDocument(QStringLiteral("Toggles"), {"1", "2", "3"});
  winFullscreen* reader = OpenReader(document);
  PaneToolBar* bar = reader->cvToolbar();
  clsPDFViewer* viewer = reader->Viewer();

  struct Step {
    const char* button;
    int mode;
    const char* selected;
  };
  // Each click sets the mode from both halves: dual page adds 2 and continuous scrolling adds 1.
  // Dual with continuous is therefore 3, dual with single-page mode 2, single with single-page
  // mode 0, and single with continuous 1. A second click on a pressed button keeps it pressed.
  const Step steps[] = {
      {"btnDualPage", 3, "btnDualPage btnContinuousPageMode"},
      {"btnSinglePageMode", 2, "btnDualPage btnSinglePageMode"},
      {"btnSinglePage", 0, "btnSinglePage btnSinglePageMode"},
      {"btnSinglePage", 0, "btnSinglePage btnSinglePageMode"},
      {"btnContinuousPageMode", 1, "btnSinglePage btnContinuousPageMode"},
      {"btnDualPage", 3, "btnDualPage btnContinuousPageMode"},
      {"btnSinglePage", 1, "btnSinglePage btnContinuousPageMode"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    Click(bar, QString::fromLatin1(step.button));
    EXPECT_EQ(viewer->DisplayMode(), step.mode);
    EXPECT_EQ(paneviewtest::Selected(bar, kToggles), QString::fromLatin1(step.selected));
  }

  // From page 1, three Down clicks stop at the last page, so the label stays on "Page 3 of 3". Up
  // and a typed PageUp each go back one page.
  Click(bar, QStringLiteral("btnDown"));
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 2 of 3"));
  Click(bar, QStringLiteral("btnDown"));
  Click(bar, QStringLiteral("btnDown"));
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 3 of 3"));
  Click(bar, QStringLiteral("btnUp"));
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 2 of 3"));
  Type(reader, Qt::Key_PageUp);
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 1 of 3"));

  // After zoom in, zoom out and fit, the viewer auto-scales. Zooming moves neither the page nor
  // the layout toggles.
  for (const char* zoom : {"btnZoomIn", "btnZoomOut", "btnZoomFit"}) Click(bar, QString::fromLatin1(zoom));
  EXPECT_TRUE(viewer->AutoScales());
  EXPECT_EQ(reader->stPage()->text(), QStringLiteral("Page 1 of 3"));
  EXPECT_EQ(paneviewtest::Selected(bar, kToggles),
            QStringLiteral("btnSinglePage btnContinuousPageMode"));

  DocumentPtr single = AddDocument(QStringLiteral("Single"), {"only"});
  EXPECT_EQ(OpenReader(single)->stPage()->text(), QStringLiteral("Page 1 of 1"));
}

TEST_F(FullscreenTest, EscInTheViewerClosesOtherKeysDoNot) {
  DocumentPtr document = AddDocument(QStringLiteral("Keys"), {"1", "2"});
  // QPointer turns null once the reader is deleted. DrainEvents lets that deletion run before the
  // check.
  QPointer<winFullscreen> reader = OpenReader(document);
  // Neither a letter key nor PageDown closes the reader. Only Esc, or the Exit button below, does.
  Type(reader, Qt::Key_A);
  Type(reader, Qt::Key_PageDown);
  DrainEvents();
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->isVisible());
  Type(reader, Qt::Key_Escape);
  DrainEvents();
  EXPECT_FALSE(reader);

  QPointer<winFullscreen> other = OpenReader(document);
  Click(other->cvToolbar(), QStringLiteral("btnExit"));
  DrainEvents();
  EXPECT_FALSE(other);
}

TEST_F(FullscreenTest, ADocumentThatCannotBeShownLeavesNoReader) {
  // Three ways a document cannot be shown: it has no file name, its file was removed, or its file
  // is not a readable PDF.
  DocumentPtr noFile = AddBareDocument(QStringLiteral("No file"));
  DocumentPtr gone = AddDocument(QStringLiteral("Gone"), {"page"});
  ASSERT_TRUE(QFile::remove(LibraryFile(gone)));
  DocumentPtr damaged = AddBareDocument(QStringLiteral("Damaged"));
  damaged->setsFileName(QStringLiteral("Damaged.pdf"));
  damaged->Save();
  // Gives the damaged document a file name, then writes a PDF header followed by a body that is
  // not PDF.
  testsupport::WriteBytes(LibraryFile(damaged), "%PDF-1.4\nnot a PDF body\n");

  struct Case {
    DocumentPtr document;
    QString error;
  };
  // Each error is searched for in "TypeName Message". The first case matches on the exception
  // type, the other two on the message naming the file.
  const Case cases[] = {
      {noFile, QStringLiteral("NilObjectException")},
      {gone, "Unable to open file (" + QFileInfo(LibraryFile(gone)).fileName() + ")"},
      {damaged, QStringLiteral("Unable to open file (Damaged.pdf)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    // Open must throw a RuntimeException, and once events are drained no reader may be left over.
    try {
      OpenReader(c.document);
      ADD_FAILURE() << "the reader opened";
    } catch (const RuntimeException& e) {
      const QString what = QString::fromLatin1(e.TypeName()) + ' ' + e.Message();
      EXPECT_TRUE(what.contains(c.error)) << what.toStdString();
    }
    DrainEvents();
    EXPECT_EQ(ReaderCount(), 0);
  }
}

TEST_F(FullscreenTest, TypedNotesAreStoredWhenTheirWindowCloses) {
  DocumentPtr document = AddDocument(QStringLiteral("Notes"), {"page"});
  DocumentPtr plain = AddDocument(QStringLiteral("Plain"), {"page"});
  winFullscreen* reader = OpenReader(document);

  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  QPointer<winFullscreenNotes> notes = reader->wNotes();
  ASSERT_TRUE(notes);
  EXPECT_TRUE(notes->isVisible());
  EXPECT_EQ(notes->wFullscreen(), reader);
  // The notes window is a tool window at 85% opacity, 331 by 285 pixels. Its text area takes the
  // top 271 pixels and leaves 14 below.
  EXPECT_TRUE(notes->windowFlags() & Qt::Tool);
  EXPECT_NEAR(notes->windowOpacity(), 0.85, 0.005);
  EXPECT_EQ(notes->windowTitle(), QStringLiteral("Notes"));
  EXPECT_EQ(notes->size(), QSize(331, 285));
  EXPECT_EQ(notes->efNotes()->geometry(), QRect(0, 0, 331, 271));
  EXPECT_EQ(notes->NoteText(), QString());

  // Typed text lives only in the editor. A second click on btnNotes keeps the same window open
  // rather than closing it, and stores nothing.
  notes->efNotes()->setPlainText(QStringLiteral("Typed, not yet stored"));
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  EXPECT_EQ(reader->wNotes(), notes);
  EXPECT_EQ(notes->NoteText(), QStringLiteral("Typed, not yet stored"));
  EXPECT_FALSE(StoredNotes(document->ID()).isValid());

  // Closing the window stores the text, and the main window is told once through DocumentUpdate.
  // The reader then holds no notes window.
  notes->close();
  DrainEvents();
  EXPECT_FALSE(notes);
  EXPECT_EQ(reader->wNotes(), nullptr);
  EXPECT_EQ(StoredNotes(document->ID()), QVariant(QStringLiteral("Typed, not yet stored")));
  EXPECT_EQ(HostCalls(), QStringList({"DocumentUpdate:Notes"}));

  // Reopening creates a new window filled from the stored notes.
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  ASSERT_TRUE(reader->wNotes());
  EXPECT_NE(reader->wNotes(), notes);
  EXPECT_EQ(reader->wNotes()->NoteText(), QStringLiteral("Typed, not yet stored"));

  // Notes left as they were shown store nothing: no row for a document
  // without any, and nothing for the main window to hear of.
  const auto calls = HostCalls().size();
  winFullscreen* other = OpenReader(plain);
  Click(other->cvToolbar(), QStringLiteral("btnNotes"));
  // Closing on notes left as shown writes no row and makes no call.
  other->wNotes()->close();
  EXPECT_FALSE(StoredNotes(plain->ID()).isValid());
  EXPECT_EQ(HostCalls().size(), calls);
}

TEST_F(FullscreenTest, ClosingStoresTheNotesBeforeLettingGoOfTheMainWindow) {
  DocumentPtr document = AddDocument(QStringLiteral("Order"), {"page"});
  QPointer<winFullscreen> reader = OpenReader(document);
  Click(reader->cvToolbar(), QStringLiteral("btnInfo"));
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  QPointer<winFullscreenInfo> info = reader->wInfo();
  QPointer<winFullscreenNotes> notes = reader->wNotes();
  ASSERT_TRUE(info && notes);
  notes->efNotes()->setPlainText(QStringLiteral("closing"));
  QStringList seen;
  // Records, at the moment DocumentUpdate arrives, whether the reader still holds its manager and
  // both floating windows.
  m_host->window.fnDocumentUpdate = [&](const DocumentPtr&) {
    seen << QStringLiteral("update manager=%1 info=%2 notes=%3")
                .arg(reader->wManager() != nullptr)
                .arg(reader->wInfo() != nullptr)
                .arg(reader->wNotes() != nullptr);
  };
  QObject::connect(info, &QObject::destroyed, [&] { seen << QStringLiteral("info gone"); });

  Type(reader, Qt::Key_Escape);
  // When Esc returns, the update has been seen with the manager and both windows still held, and
  // the info window is not yet destroyed. The reader has then dropped all three pointers and
  // stored the notes. The objects themselves go only once events are drained.
  EXPECT_EQ(seen, QStringList({"update manager=1 info=1 notes=1"}));
  EXPECT_EQ(reader->wManager(), nullptr);
  EXPECT_EQ(reader->wInfo(), nullptr);
  EXPECT_EQ(reader->wNotes(), nullptr);
  EXPECT_EQ(StoredNotes(document->ID()), QVariant(QStringLiteral("closing")));
  DrainEvents();
  EXPECT_FALSE(reader);
  EXPECT_FALSE(info);
  EXPECT_FALSE(notes);

  // A reader still open when the main window closes closes first.
  reader = OpenReader(document);
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  reader->wNotes()->efNotes()->setPlainText(QStringLiteral("main window closing"));
  // Clears the callback, which captured seen and reader by reference, and the recorded calls. The
  // next check then sees only what closing the main window causes.
  m_host->window.fnDocumentUpdate = nullptr;
  m_host->window.calls.clear();
  // Closing the main window closes the open reader, which stores its notes and sends exactly one
  // update.
  m_host->window.close();
  EXPECT_EQ(HostCalls(), QStringList({"DocumentUpdate:Order"}));
  EXPECT_EQ(StoredNotes(document->ID()), QVariant(QStringLiteral("main window closing")));
  DrainEvents();
  EXPECT_FALSE(reader);
}

TEST_F(FullscreenTest, NotesThatCannotBeStoredKeepTheirWindowAndReader) {
  DocumentPtr document = AddDocument(QStringLiteral("Failing"), {"page"});
  QPointer<winFullscreen> reader = OpenReader(document);
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  QPointer<winFullscreenNotes> notes = reader->wNotes();
  notes->efNotes()->setPlainText(QStringLiteral("precious text"));
  // Renaming the notes table away makes storing the notes fail. The renamed table keeps its rows
  // and can be renamed back later.
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("ALTER TABLE tblDocumentNotes RENAME TO tblNotesAway"));

  // Exit fails to store the notes, yet the reader and its notes window stay open. The manager and
  // the typed text are kept, one unhandled error is recorded, and no update is sent.
  Click(reader->cvToolbar(), QStringLiteral("btnExit"));
  DrainEvents();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(notes);
  EXPECT_TRUE(reader->isVisible());
  EXPECT_TRUE(notes->isVisible());
  EXPECT_EQ(reader->wNotes(), notes);
  EXPECT_EQ(reader->wManager(), &m_host->window);
  EXPECT_EQ(notes->NoteText(), QStringLiteral("precious text"));
  EXPECT_EQ(m_arsUnhandled.size(), 1);
  EXPECT_TRUE(HostCalls().isEmpty());

  // Once the notes can be stored again, the reader closes with them.
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("ALTER TABLE tblNotesAway RENAME TO tblDocumentNotes"));
  // With the table back, Esc stores the kept text and the reader closes.
  Type(reader, Qt::Key_Escape);
  DrainEvents();
  EXPECT_FALSE(reader);
  EXPECT_EQ(StoredNotes(document->ID()), QVariant(QStringLiteral("precious text")));
}

TEST_F(FullscreenTest, ADocumentDeletedWhileReadLeavesNoNotesForItsId) {
  DocumentPtr document = AddDocument(QStringLiteral("Deleted"), {"page"});
  const int id = document->ID();
  winFullscreen* reader = OpenReader(document);
  Click(reader->cvToolbar(), QStringLiteral("btnNotes"));
  reader->wNotes()->efNotes()->setPlainText(QStringLiteral("notes of a deleted document"));
  // Deletes the document while its notes window is open with text in it.
  document->Delete();

  QStringList alerts;
  // Alerts are recorded rather than shown while the window closes. Passing an empty responder
  // afterwards stops the recording.
  ZNT::SetAlertResponder(testsupport::RecordAlerts(alerts));
  reader->wNotes()->close();
  ZNT::SetAlertResponder({});
  // One alert tells the user that the typed notes were not saved because the document was deleted.
  EXPECT_EQ(alerts, QStringList{"The document \u201cDeleted\u201d was deleted while you were typing its notes, so "
                                "what was typed was not saved.|"});
  // Nothing is stored under the old id, and the main window is not told of any update.
  EXPECT_FALSE(StoredNotes(id).isValid());
  EXPECT_TRUE(HostCalls().isEmpty());
  // The next document may take the id over; it starts without notes.
  DocumentPtr next = AddBareDocument(QStringLiteral("Next"));
  // The next document takes the freed id and starts with no notes, so no orphaned notes row was
  // left for it to inherit.
  EXPECT_EQ(next->ID(), id);
  EXPECT_EQ(next->Notes(), QString());
}

TEST_F(FullscreenTest, InfoWindowShowsTheDocumentAsOpened) {
  DocumentPtr document = AddDocument(QStringLiteral("Informed"), {"page"});
  winFullscreen* reader = OpenReader(document);
  Click(reader->cvToolbar(), QStringLiteral("btnInfo"));
  winFullscreenInfo* info = reader->wInfo();
  ASSERT_TRUE(info);
  // A second click on btnInfo keeps the same window open.
  Click(reader->cvToolbar(), QStringLiteral("btnInfo"));
  EXPECT_EQ(reader->wInfo(), info);
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(info->windowFlags() & Qt::Tool);
  EXPECT_NEAR(info->windowOpacity(), 0.85, 0.005);
  EXPECT_EQ(info->windowTitle(), QStringLiteral("Info"));
  EXPECT_EQ(info->palette().color(QPalette::Window), QColor(0xD9, 0xDF, 0xE7));
  // The panel fills the 275-pixel width and all but the bottom 14 of the 321-pixel height.
  EXPECT_EQ(info->ctlInfo()->geometry(), QRect(0, 0, 275, 321 - 14));
  EXPECT_FALSE(info->ctlInfo()->IsEditing());
  // The panel only shows the document: it is not editing and has no library set.
  EXPECT_EQ(info->ctlInfo()->DocumentLibrary(), nullptr);

  // At its minimum size of 250 by 300 the panel shrinks with the window, to 250 by 286, again 14
  // pixels short.
  info->resize(info->minimumSize());
  EXPECT_EQ(info->minimumSize(), QSize(250, 300));
  EXPECT_EQ(info->ctlInfo()->geometry(), QRect(0, 0, 250, 286));

  // It shows the title it was opened with, not later changes.
  auto titleShown = [info](const QString& title) {
    // Searches the labels and text areas visible within the window for the given text.
    for (const QLabel* label : info->findChildren<QLabel*>())
      if (label->isVisibleTo(info) && label->text().contains(title)) return true;
    for (const QTextEdit* area : info->findChildren<QTextEdit*>())
      if (area->isVisibleTo(info) && area->toPlainText().contains(title)) return true;
    return false;
  };
  EXPECT_TRUE(titleShown(QStringLiteral("Informed")));
  // Renaming the document and clicking btnInfo again leaves the shown title unchanged.
  document->setsTitle(QStringLiteral("Renamed"));
  Click(reader->cvToolbar(), QStringLiteral("btnInfo"));
  EXPECT_FALSE(titleShown(QStringLiteral("Renamed")));
  info->close();
  EXPECT_EQ(reader->wInfo(), nullptr);
}

}  // namespace
