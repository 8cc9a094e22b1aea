/*
 * Tests winManager through the WindowTest fixture. It checks the designed controls and their
 * starting state, and the layout and splits that are read from preferences and written back on
 * close. It also checks where the window opens on screen, keyboard and wheel movement through the
 * inspector's editor at the least window size, the splitters' effect on the columns and the
 * preview, and the drawing of the border canvases. Most tests write preferences before OpenWindow,
 * because the window reads them as it opens. Tests that loop over cases close the window inside
 * the loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include "controls/CategoryListbox.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/UtilityButton.h"
#include "controls/UtilityButtonBar.h"
#include "controls/ccRoundedTextField.h"
#include "database/Author.h"
#include "database/Document.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/MenuHandlers.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/WindowCanvas.h"
#include "mainwindow/WindowSplitter.h"
#include "support/PreferencesReset.h"
#include "support/QtPrinters.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccInspectorInfoPanel.h"
#include "views/document/ccPreview.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Gives -1 for a missing key, so a preference that was never written fails a comparison with a
// real value.
int Pref(const char* key) { return ZNT_Preferences::IntegerValue(QString::fromLatin1(key), -1); }

// The 23 designed controls: names, classes and order, and how they start.
TEST_F(WindowTest, BuildsItsControlsInOrder) {
  // MakeWindow, not OpenWindow: the controls are checked as built, before opening wires them up.
  // That is why the status bar is still null and the source list has no repository rows yet.
  winManager& window = MakeWindow();
  struct Control {
    const char* name;
    const char* className;
    bool visible;
  };
  // The check walks ClientArea's children by index, so adding or moving a control shifts every
  // later entry. The visible flag is compared only for children that are widgets, so for entries
  // such as the timer it is not checked.
  const Control expected[] = {
      {"lbViewList", "CategoryListbox", true},
      {"cvLeftBorder", "WindowCanvas", true},
      {"leftSplitter", "WindowSplitter", true},
      {"cvRightBorder", "WindowCanvas", true},
      {"rightSplitter", "WindowSplitter", true},
      {"cvDocumentTabs", "CustomTabPanelTabs", true},
      {"ctlLibraryView", "ccLibraryView", true},
      {"ctlDocumentInspector", "ccDocumentInspector", true},
      {"tmrSearch", "QTimer", false},
      {"cvAdd", "UtilityButton", true},
      {"cvDelete", "UtilityButton", true},
      {"cvBlank", "UtilityButtonBar", true},
      {"ctlAuthorInspector", "ccAuthorInspector", false},
      {"ctlAuthorView", "ccAuthorView", false},
      {"ctlJournalView", "ccJournalView", false},
      {"ctlJournalInspector", "ccJournalInspector", false},
      {"ctlPreview", "ccPreview", true},
      {"cvPreviewBorder", "WindowCanvas", true},
      {"previewSplitter", "WindowSplitter", true},
      {"ctlExternalDataView", "ccExternalDataView", false},
      {"ctlSearch", "ccRoundedTextField", true},
      {"cvRightTabBorder", "WindowCanvas", true},
      {"thUpdateIndex", "clsIndexUpdateThread", false},
  };
  const QObjectList children = window.ClientArea()->children();
  // Stops the test if the counts differ, before the loop indexes past the end of either list.
  ASSERT_EQ(children.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const QObject* child = children.at(static_cast<qsizetype>(i));
    EXPECT_EQ(child->objectName(), expected[i].name);
    EXPECT_STREQ(child->metaObject()->className(), expected[i].className);
    if (const auto* widget = qobject_cast<const QWidget*>(child)) {
      // isHidden reports the widget's own flag rather than whether it is on screen; isVisible
      // would be false for all of them while the window is unshown.
      EXPECT_EQ(!widget->isHidden(), expected[i].visible);
    }
  }
  // The accessors find them by name.
  EXPECT_EQ(window.lbViewList(), children.at(0));
  // Index 22 is the last of the 23 entries.
  EXPECT_EQ(window.thUpdateIndex(), children.at(22));

  EXPECT_TRUE(window.cvAdd()->isEnabled());
  EXPECT_FALSE(window.cvDelete()->isEnabled());
  EXPECT_FALSE(window.cvBlank()->isEnabled());
  EXPECT_EQ(window.cvAdd()->toolTip(), "Add a New Collection");
  EXPECT_EQ(window.cvDelete()->toolTip(), "Remove the Collection");
  EXPECT_FALSE(window.tmrSearch()->isActive());
  EXPECT_FALSE(window.thUpdateIndex()->isRunning());
  EXPECT_EQ(window.ctlStatusBar(), nullptr);
  // Before opening there is no base view yet (-1).
  EXPECT_EQ(window.BaseView(), -1);
  EXPECT_EQ(window.windowTitle(), "Sheafwell");
  EXPECT_EQ(window.ClientArea()->minimumSize(), QSize(790, 400));
  // Headings carry a leading "~"; the repository heading has no rows under it until the window
  // opens.
  EXPECT_EQ(Rows(), (QStringList{"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                                 "~REPOSITORIES", "~COLLECTIONS"}));
}

// Opening wires the window up and starts on "Documents" with the library view.
TEST_F(WindowTest, OpensOnTheLibrary) {
  winManager& window = OpenWindow();
  ASSERT_NE(window.ctlStatusBar(), nullptr);
  // Each of the checks below holds only after OpenWindow has wired the window up.
  EXPECT_EQ(window.ctlStatusBar()->height(), 23);
  EXPECT_EQ(window.leftSplitter()->MinBeforeArea, 125);
  EXPECT_EQ(window.leftSplitter()->MinAfterArea, 665);
  EXPECT_EQ(window.rightSplitter()->MinBeforeArea, 585);
  EXPECT_EQ(window.rightSplitter()->MinAfterArea, 205);
  EXPECT_EQ(window.previewSplitter()->MinBeforeArea, 140);
  EXPECT_EQ(window.previewSplitter()->MinAfterArea, 190);
  EXPECT_EQ(window.leftSplitter()->MacStyle, 2);
  EXPECT_EQ(window.previewSplitter()->MacStyle, 3);
  EXPECT_EQ(window.lbViewList()->BackColor(), QColor(217, 223, 231));

  EXPECT_EQ(window.cvDocumentTabs()->tabCount(), 1);
  EXPECT_EQ(window.cvDocumentTabs()->caption(0), "Library");
  EXPECT_FALSE(window.cvDocumentTabs()->closeBox(0));
  EXPECT_TRUE(window.cvDocumentTabs()->HasBackColor);
  // Opening chooses the library as the base view and selects the Documents row of the source list.
  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
  EXPECT_EQ(window.ActiveView(), window.ctlLibraryView());
  EXPECT_EQ(window.ctlLibraryView()->ctlStatusBar(), window.ctlStatusBar());
  EXPECT_EQ(window.CurrentInspector(), window.ctlDocumentInspector());
  EXPECT_TRUE(window.ctlDocumentInspector()->isVisible());
  EXPECT_TRUE(window.ctlPreview()->isVisible());
  EXPECT_TRUE(window.ctlSearch()->isVisible());
  EXPECT_EQ(window.lbViewList()->ListIndex(), winManager::kDocumentsRow);
  EXPECT_EQ(window.DragRow(), -1);
  EXPECT_EQ(window.DragTargetRow(), -1);
  EXPECT_TRUE(window.thUpdateIndex()->isRunning());
  // Opening adds the two repository rows under "~REPOSITORIES".
  EXPECT_EQ(Rows(), (QStringList{"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                                 "~REPOSITORIES", "Google Scholar", "PubMed", "~COLLECTIONS"}));
  // No preferences: 850 by 600, splits 175, 250 and 175, corrected by the first layout.
  EXPECT_EQ(window.ClientArea()->size(), QSize(850, 600));
  // The left split of 175 becomes 140 and the preview split of 175 becomes 190 after the first
  // layout; the right split stays at 250.
  EXPECT_EQ(window.LeftSplit(), 140);
  EXPECT_EQ(window.RightSplit(), 250);
  EXPECT_EQ(window.PreviewSplit(), 190);
  // Traced: the library view starts one pixel right of the 140 left split and ends at 600, one
  // pixel short of the inspector at 601. The inspector's 249 pixels plus that gap match the 250
  // right split and end at the 850 edge. 40 + 347 + the 190 preview split gives 577, which is the
  // inspector's bottom at 40 + 537.
  EXPECT_EQ(window.ctlLibraryView()->geometry(), QRect(141, 40, 459, 347));
  EXPECT_EQ(window.ctlDocumentInspector()->geometry(), QRect(601, 40, 249, 537));
}

TEST_F(WindowTest, RestoresItsSizeAndSplitsWithinLimits) {
  struct Case {
    const char* name;
    int width, height;
    QSize size;
  };
  // A stored size under 790 by 400 is raised to that least size. A stored size above it is kept as
  // it is.
  const Case cases[] = {
      {"too small a size", 500, 300, QSize(790, 400)},
      {"a stored size", 1000, 700, QSize(1000, 700)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preferences are reset in each case, because closing the previous case's window wrote its own
    // size and splits back.
    testsupport::ResetPreferences();
    ZNT_Preferences::setIntegerValue("winManager/Width", c.width);
    ZNT_Preferences::setIntegerValue("winManager/Height", c.height);
    ZNT_Preferences::setIntegerValue("winManager/LeftSplit", 200);
    // A string where a number belongs falls back to the default of 250.
    ZNT_Preferences::setStringValue("winManager/RightSplit", "wide");  // mistyped: the default
    ZNT_Preferences::setIntegerValue("winManager/PreviewSplit", 220);
    winManager& window = OpenWindow();
    EXPECT_EQ(window.ClientArea()->size(), c.size);
    // The default right split of 250 holds at width 1000, but the layout narrows it to 205 in a
    // window of 790.
    EXPECT_EQ(window.RightSplit(), c.width >= 1000 ? 250 : 205);
    CloseWindow();
  }
}

// Left and Top are the place of the window's content, below the frame the
// window manager draws: read and written alike, a window closed and opened
// again stands where it stood, start after start.
TEST_F(WindowTest, ReopensWhereItWasClosed) {
  ZNT_Preferences::setIntegerValue("winManager/Left", 150);
  ZNT_Preferences::setIntegerValue("winManager/Top", 80);
  // Three starts show that the place read and the place written agree, so no frame offset builds
  // up from one start to the next.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    winManager& window = OpenWindow();
    QCoreApplication::processEvents();
    // Without a frame, the frame geometry and the content geometry coincide, and the test could
    // not tell a frame offset from none.
    ASSERT_NE(window.frameGeometry(), window.geometry()) << "the platform draws no frame";
    EXPECT_EQ(window.geometry().topLeft(), QPoint(150, 80));
    CloseWindow();
    // Closing writes the content's place, not the frame's, so the stored values stay at what was
    // first set.
    EXPECT_EQ(Pref("winManager/Left"), 150);
    EXPECT_EQ(Pref("winManager/Top"), 80);
  }
}

// A place on no screen (one taken away since) brings the window back onto
// one, whole, and a window larger than the screen shrinks to fit it; without
// a place it opens in the middle of the screen.
TEST_F(WindowTest, OpensOnAScreen) {
  // availableGeometry leaves out the parts of the screen the system reserves, so the frame must
  // fit in what windows may use.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    int left, top;
    QSize size;
  };
  const Case cases[] = {
      {"far right and below", screen.right() + 2000, screen.bottom() + 1000, QSize(500, 300)},
      {"its title bar below the screen", 100, screen.bottom() - 5, QSize(500, 300)},
      {"no place", 0, 0, QSize(500, 300)},
      {"larger than the screen", 10, 10, screen.size() * 2},
      {"larger, no place", 0, 0, screen.size() * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ResetPreferences();
    ZNT_Preferences::setIntegerValue("winManager/Left", c.left);
    ZNT_Preferences::setIntegerValue("winManager/Top", c.top);
    ZNT_Preferences::setIntegerValue("winManager/Width", c.size.width());
    ZNT_Preferences::setIntegerValue("winManager/Height", c.size.height());
    winManager& window = OpenWindow();
    QCoreApplication::processEvents();
    // The whole frame, title bar included, must lie within the available area, even for a stored
    // size twice the screen's size.
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    // Left 0 stands for no stored place. The frame's center must then lie within one pixel, in
    // total, of the screen's center.
    if (c.left == 0) {
      EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 1);
    }
    CloseWindow();
  }
}

// A window left partly off the screen, its title bar still within reach,
// opens where it was left: only a place the program works out is kept whole.
TEST_F(WindowTest, KeepsAPlaceLeftPartlyOffTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // With the default 850 by 600 size, content placed 400 by 300 from the bottom right corner runs
  // past the screen's edge.
  ZNT_Preferences::setIntegerValue("winManager/Left", screen.right() - 400);
  ZNT_Preferences::setIntegerValue("winManager/Top", screen.bottom() - 300);
  winManager& window = OpenWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.geometry().topLeft(), QPoint(screen.right() - 400, screen.bottom() - 300));
  // Confirms the window really does extend past the screen, so the kept place above is not just a
  // place that happened to fit.
  EXPECT_FALSE(screen.contains(window.frameGeometry()));
  CloseWindow();
}

// At the least window size a long title makes the editor taller than the
// inspector: each field comes into sight as the keyboard reaches it, and
// the wheel brings the last one in too.
TEST_F(WindowTest, TheEditorReachesEveryFieldAtTheLeastSize) {
  // 790 by 400 is the least client size, so the inspector is as short as it can be.
  ZNT_Preferences::setIntegerValue("winManager/Width", 790);
  ZNT_Preferences::setIntegerValue("winManager/Height", 400);
  // Repeating the text four times makes the wrapped title tall enough that the editor outgrows the
  // inspector; the ASSERT below checks that this precondition holds.
  AddDocument(QStringLiteral("A long title of many words that wraps over several lines ").repeated(4));
  winManager& window = OpenWindow();
  window.activateWindow();
  // Focus changes and key clicks reach the widgets only while the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto listed = std::static_pointer_cast<DataFile::Document>(
      window.DocumentLibrary()->Documents()->Records().front());
  // The only document is selected, so the edit command has a target.
  window.DocumentLibrary()->SelectedDocuments()->setDocuments({listed});
  ASSERT_TRUE(MenuHandlers::Dispatch(QStringLiteral("DocumentEditDocument")));
  ASSERT_TRUE(window.ctlDocumentInspector()->IsEditing());

  QWidget* panel = window.ctlDocumentInspector()->ctlInfoPanel();
  QWidget* editor = panel->findChild<QWidget*>(QStringLiteral("ctlDocumentEdit"));
  ASSERT_TRUE(panel->isVisible() && editor->isVisible());
  // A field counts as in sight only when its whole rectangle, mapped into the panel's coordinates,
  // lies inside the panel; a field that is partly clipped is out.
  const auto inSight = [&](const QWidget* field) {
    return panel->rect().contains(QRect(field->mapTo(panel, QPoint(0, 0)), field->size()));
  };
  QWidget* pages = editor->findChild<QWidget*>(QStringLiteral("efPage"));
  ASSERT_FALSE(inSight(pages)) << "the editor fits the inspector: nothing to show";

  QWidget* title = editor->findChild<QWidget*>(QStringLiteral("efTitleEdit"));
  title->setFocus(Qt::TabFocusReason);
  for (const char* name : {"efTitleEdit", "lbAuthors", "efJournalNameEdit", "efYear", "efVolume",
                           "efIssue", "efPage", "efAbstract", "efURL"}) {
    SCOPED_TRACE(name);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), name);
    EXPECT_TRUE(inSight(focused));
    QTest::keyClick(focused, Qt::Key_Tab);
  }

  // Back at the top, the wheel turned towards the user brings the pages in.
  title->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(inSight(pages));
  const QPointF over(20, 20);
  // A vertical angle delta of -1200, ten notches of the usual 120 units, turns the wheel downward.
  // No pixel delta is given.
  QWheelEvent wheel(over, panel->mapToGlobal(over), QPoint(), QPoint(0, -1200), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers the event at once, so the scroll has already happened when the next line
  // checks it.
  QApplication::sendEvent(panel, &wheel);
  EXPECT_TRUE(inSight(pages));
}

// The keyboard at the least size, on a document with authors: from a click
// in the title, Tab walks every field in order with the author list as one
// stop, what is typed lands in the field reached, Shift+Tab walks back up,
// and each field reached is scrolled into sight. Tab from an author's cell
// being typed commits the name and moves on too.
TEST_F(WindowTest, TabWalksTheEditorWithTheAuthorListAsOneStop) {
  ZNT_Preferences::setIntegerValue("winManager/Width", 790);
  ZNT_Preferences::setIntegerValue("winManager/Height", 400);
  const DocumentPtr document = AddDocument(QStringLiteral("A title"));
  // Three authors give the author list rows, so Tab must pass the list as one stop rather than
  // step through its cells.
  for (const char* last : {"Smith", "Jones", "Brown"}) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(QStringLiteral("Ann"));
    author->setsLastname(QString::fromLatin1(last));
    author->setsInitials(QStringLiteral("A"));
    author->Save();
    document->AppendAuthor(author);
  }
  winManager& window = OpenWindow();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.DocumentLibrary()->SelectedDocuments()->setDocuments(
      {std::static_pointer_cast<DataFile::Document>(window.DocumentLibrary()->Documents()->Records().front())});
  ASSERT_TRUE(MenuHandlers::Dispatch(QStringLiteral("DocumentEditDocument")));
  QWidget* panel = window.ctlDocumentInspector()->ctlInfoPanel();
  QWidget* editor = panel->findChild<QWidget*>(QStringLiteral("ctlDocumentEdit"));
  ASSERT_TRUE(editor && editor->isVisible());
  const auto inSight = [&](const QWidget* field) {
    return panel->rect().contains(QRect(field->mapTo(panel, QPoint(0, 0)), field->size()));
  };
  const auto focused = [] {
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
  };
  const QStringList order = {"efTitleEdit", "lbAuthors", "efJournalNameEdit", "efYear", "efVolume",
                             "efIssue",     "efPage",    "efAbstract",        "efURL"};

  auto* title = editor->findChild<QTextEdit*>(QStringLiteral("efTitleEdit"));
  // A click in the title's viewport gives it focus as a user's click would, rather than through
  // setFocus.
  QTest::mouseClick(title->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  ASSERT_EQ(focused(), "efTitleEdit");
  // Two Tabs from the title pass over the author list and land on the journal name, which is where
  // the typed text must arrive.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "Typed");
  EXPECT_EQ(editor->findChild<QTextEdit*>(QStringLiteral("efJournalNameEdit"))->toPlainText(), "Typed");

  title->setFocus(Qt::MouseFocusReason);
  // No Tab follows the last field, so focus stays on efURL for the walk back.
  for (qsizetype i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].toStdString());
    EXPECT_EQ(focused(), order[i]);
    EXPECT_TRUE(inSight(QApplication::focusWidget()));
    if (i + 1 < order.size()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Each Shift+Tab leaves field i, so the field expected and checked is the one at i - 1, down to
  // the title.
  for (qsizetype i = order.size() - 1; i > 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    SCOPED_TRACE(order[i - 1].toStdString());
    EXPECT_EQ(focused(), order[i - 1]);
    EXPECT_TRUE(inSight(QApplication::focusWidget()));
  }

  // "+" opens a cell for a new name; Tab stores it and goes on.
  auto* authors = editor->findChild<ccAuthorListbox*>(QStringLiteral("lbAuthors"));
  // Clicking "+" gives focus to the new cell's editor, which receives the typed name.
  editor->findChild<QPushButton*>(QStringLiteral("bbAddAuthor"))->click();
  QTest::keyClicks(QApplication::focusWidget(), "Curie, Marie");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focused(), "efJournalNameEdit");
  // The new name is the fourth row, row 3, in column 1.
  ASSERT_EQ(authors->ListCount(), 4);
  EXPECT_EQ(authors->Cell(3, 1), "Curie, Marie");
  // A separate object loaded by id shows that the added author was saved to the data file, not
  // just listed.
  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(document->ID()));
  EXPECT_EQ(stored.Authors().size(), 4u);
}

TEST_F(WindowTest, ClosingSavesThePlaceAndStopsTheIndexThread) {
  // A stored size of 1000 by 700 keeps the default splits uncorrected, so the defaults can be
  // checked on close.
  ZNT_Preferences::setIntegerValue("winManager/Width", 1000);
  ZNT_Preferences::setIntegerValue("winManager/Height", 700);
  winManager& window = OpenWindow();
  window.leftSplitter()->DragTo(window.leftSplitter()->x() + 30);
  const int left = window.LeftSplit();
  clsIndexUpdateThread* thread = window.thUpdateIndex();
  // close() rather than CloseWindow(), so the window object stays alive for the checks below;
  // TearDown destroys it afterwards.
  window.close();
  EXPECT_FALSE(thread->isRunning());
  EXPECT_TRUE(window.ctlLibraryView()->IsClosed());
  EXPECT_EQ(Pref("winManager/Width"), 1000);
  EXPECT_EQ(Pref("winManager/Height"), 700);
  // The saved left split is the one the drag produced, read before closing.
  EXPECT_EQ(Pref("winManager/LeftSplit"), left);
  EXPECT_EQ(Pref("winManager/RightSplit"), 250);
  EXPECT_EQ(Pref("winManager/PreviewSplit"), 190);
  // The place saved is the content geometry, not the frame geometry, matching what is read on the
  // next start.
  EXPECT_EQ(Pref("winManager/Left"), window.geometry().x());
  EXPECT_EQ(Pref("winManager/Top"), window.geometry().y());
}

// The splitters change the splits by what they report, and the layout keeps
// the least sizes.
TEST_F(WindowTest, SplittersMoveTheColumnsAndThePreview) {
  // At 1200 by 800 the default left split of 175 needs no correction.
  ZNT_Preferences::setIntegerValue("winManager/Width", 1200);
  ZNT_Preferences::setIntegerValue("winManager/Height", 800);
  winManager& window = OpenWindow();
  ASSERT_EQ(window.LeftSplit(), 175);
  // Dragging 30 pixels right turns the 175 left split into 205, and the source list takes exactly
  // that width.
  window.leftSplitter()->DragTo(window.leftSplitter()->x() + 30);
  EXPECT_EQ(window.LeftSplit(), 205);
  EXPECT_EQ(window.lbViewList()->width(), 205);
  window.leftSplitter()->DragTo(0);  // stops at 125 before it
  EXPECT_EQ(window.LeftSplit(), 125);

  // Dragging the right splitter 40 pixels left widens the right column from 250 to 290; the
  // inspector is one pixel narrower than the split, at 289.
  window.rightSplitter()->DragTo(window.rightSplitter()->x() - 40);
  EXPECT_EQ(window.RightSplit(), 290);
  EXPECT_EQ(window.CurrentInspector()->width(), 289);

  const int preview = window.PreviewSplit();
  // Moving the preview splitter up by 50 raises the preview split by 50. The preview is 14 pixels
  // shorter than its split.
  window.previewSplitter()->DragTo(window.previewSplitter()->y() - 50);
  EXPECT_EQ(window.PreviewSplit(), preview + 50);
  EXPECT_EQ(window.ctlPreview()->height(), preview + 50 - 14);
}

// Before the window has opened, a change of size lays nothing out.
TEST_F(WindowTest, EarlyResizesLayNothingOut) {
  winManager& window = MakeWindow();
  const QRect designed = window.lbViewList()->geometry();
  window.resize(1100, 800);
  // Delivers the queued resize, so any layout it triggered would already have run before the
  // check.
  QApplication::sendPostedEvents();
  EXPECT_EQ(window.lbViewList()->geometry(), designed);
  // The window has not opened, which is why the resize laid nothing out.
  EXPECT_FALSE(window.IsLoaded());
}

// The border canvases draw their grey lines.
TEST_F(WindowTest, BordersDrawTheirLines) {
  winManager& window = OpenWindow();
  // In the image rendered with 2.0, columns 0 and 1 are grey and column 2 is transparent.
  const QImage left = static_cast<WindowCanvas*>(window.cvLeftBorder())->Render(2.0);
  EXPECT_EQ(left.pixelColor(0, 10), QColor(0xC5, 0xC5, 0xC5));
  EXPECT_EQ(left.pixelColor(1, 10), QColor(0xC5, 0xC5, 0xC5));
  EXPECT_EQ(left.pixelColor(2, 10).alpha(), 0);
  const QImage bands = static_cast<WindowCanvas*>(window.cvRightTabBorder())->Render();
  // Seven horizontal bands from the top, read down column 5 of the right tab border.
  const QColor expected[] = {QColor(0xB0, 0xB0, 0xB0), QColor(0xF5, 0xF5, 0xF5),
                             QColor(0xE1, 0xE1, 0xE1), QColor(0xE1, 0xE1, 0xE1),
                             QColor(0xE1, 0xE1, 0xE1), QColor(0xDB, 0xDB, 0xDB),
                             QColor(0xB7, 0xB7, 0xB7)};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(bands.pixelColor(5, y), expected[y]) << y;
  // The preview border is grey at rows 0 and 13 and transparent at row 6 between them.
  const QImage preview = static_cast<WindowCanvas*>(window.cvPreviewBorder())->Render();
  EXPECT_EQ(preview.pixelColor(3, 0), QColor(0xC5, 0xC5, 0xC5));
  EXPECT_EQ(preview.pixelColor(3, 13), QColor(0xC5, 0xC5, 0xC5));
  EXPECT_EQ(preview.pixelColor(3, 6).alpha(), 0);
}

}  // namespace
