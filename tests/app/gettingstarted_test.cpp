/*
 * Tests the getting-started window, winGettingStarted, and ShowGettingStarted, which shows it
 * either at start-up or from the Help menu. The window has three pages. The third page runs a
 * clsPDFSearchThread over a root folder, lists the PDF files it finds with a tick each, and on
 * Finish puts the ticked files into Files. The apptest helpers build a folder tree with known
 * results and drive the window to page 3 and through a search, while ModalAnswerer answers the
 * shown window through the modal responder. The ShowGettingStarted tests check the
 * DoNotShowGettingStarted preference and what is handed to the importer.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/clsPDFSearchThread.h"
#include "app/winGettingStarted.h"
#include "app_fixture.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "foundation/ZNT_Preferences.h"
#include "support/QtPrinters.h"

namespace {

using apptest::FinderTree;
using apptest::FindDocuments;
using apptest::GoToPage3;

const QString kPreference = QStringLiteral("DoNotShowGettingStarted");

// Answers the modal windows shown while it lives with the given steps.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(winGettingStarted&)> steps) {
    ZNT::SetModalResponder([this, steps](QDialog& dialog) {
      ++shown;
      auto* window = qobject_cast<winGettingStarted*>(&dialog);
      ASSERT_NE(window, nullptr);
      steps(*window);
    });
  }
  ~ModalAnswerer() { ZNT::SetModalResponder({}); }
  int shown = 0;
};

// Gives the file column of every row, checking along the way that each row is ticked, as every row
// of a fresh search should be.
QStringList Rows(const winGettingStarted& window) {
  QStringList rows;
  for (int i = 0; i < window.lbImport()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = window.lbImport()->topLevelItem(i);
    EXPECT_EQ(row->checkState(0), Qt::Checked) << i;
    rows << row->text(1);
  }
  return rows;
}

// Whether the page is in its searching state.
void ExpectSearching(const winGettingStarted& window, bool searching) {
  // Search is disabled while a search runs, and the progress bar, the Cancel button and the
  // searching label show only then.
  EXPECT_EQ(window.pbSearch()->isEnabled(), !searching);
  EXPECT_EQ(window.ctlSearchProgress()->isVisible(), searching);
  EXPECT_EQ(window.pbCancel()->isVisible(), searching);
  EXPECT_EQ(window.stSearching()->isVisible(), searching);
}

TEST(GettingStarted, PagesAndButtons) {
  // The library is empty and the root does not exist, which is enough here because these checks
  // run no search.
  winGettingStarted window(QString(), nullptr, QStringLiteral("/nonexistent"));
  window.show();
  EXPECT_EQ(window.windowTitle(), "Sheafwell");
  // The window is shown so that isVisible on its buttons can be true.
  EXPECT_EQ(window.size(), QSize(621, 472));

  struct Page {
    bool previous;
    const char* next;
  };
  // Previous is hidden on the first page only, and Next reads Finish on the last.
  const Page pages[] = {{false, "Next"}, {true, "Next"}, {true, "Finish"}};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(window.PagePanel1()->currentIndex(), page);
    EXPECT_EQ(window.pbPrevious()->isVisible(), pages[page].previous);
    EXPECT_EQ(window.pbNext()->text(), pages[page].next);
    EXPECT_TRUE(window.chkDoNotShowAgain()->isVisible());
    // Stops on the third page, so the loop ends without pressing Finish.
    if (page < 2) window.pbNext()->click();
  }
  ExpectSearching(window, false);
  EXPECT_EQ(window.lbImport()->topLevelItemCount(), 0);
  EXPECT_EQ(window.stCount()->text(), "");
  EXPECT_EQ(window.lbImport()->headerItem()->text(0), "Import");
  EXPECT_EQ(window.lbImport()->headerItem()->text(1), "File");

  // Two Previous clicks go from page 3 back to page 1, and the window stays open.
  window.pbPrevious()->click();
  window.pbPrevious()->click();
  EXPECT_EQ(window.PagePanel1()->currentIndex(), 0);
  EXPECT_FALSE(window.pbPrevious()->isVisible());
  EXPECT_TRUE(window.isVisible());

  window.chkDoNotShowAgain()->click();
  EXPECT_TRUE(window.DoNotShowAgain());
  window.chkDoNotShowAgain()->click();
  EXPECT_FALSE(window.DoNotShowAgain());
}

TEST(GettingStarted, FinishTakesTheTickedRowsInListOrder) {
  const FinderTree tree;
  winGettingStarted window(tree.Library(), nullptr, tree.Root());
  window.show();
  GoToPage3(window);

  // The spy is made before the click so that Completed cannot be missed.
  QSignalSpy completed(window.thSearch(), &clsPDFSearchThread::Completed);
  window.pbSearch()->click();
  ExpectSearching(window, true);
  // Waits up to 20 s for the worker thread to end its walk.
  ASSERT_TRUE(completed.wait(20000));
  ExpectSearching(window, false);
  EXPECT_EQ(Rows(window), tree.Found());
  EXPECT_EQ(window.stCount()->text(), QString::number(tree.Found().size()));

  // A new search replaces the list and ticks every row again.
  window.lbImport()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  FindDocuments(window);
  EXPECT_EQ(Rows(window), tree.Found());

  window.lbImport()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  window.lbImport()->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
  window.pbNext()->click();  // Finish
  QStringList expected = tree.Found();
  // The higher index is removed first, so that index 1 still means the second row.
  expected.removeAt(4);
  expected.removeAt(1);
  // Files keeps the list order and leaves out the unticked rows 1 and 4.
  EXPECT_EQ(window.Files(), expected);
  EXPECT_FALSE(window.isVisible());
}

TEST(GettingStarted, OnlyFinishFillsTheFiles) {
  const FinderTree tree;
  {
    SCOPED_TRACE("Finish without a search");
    winGettingStarted window(tree.Library(), nullptr, tree.Root());
    window.show();
    GoToPage3(window);
    window.pbNext()->click();
    // Finish with no list gives no files, and it still closes the window.
    EXPECT_EQ(window.Files(), QStringList());
    EXPECT_FALSE(window.isVisible());
  }
  {
    SCOPED_TRACE("every row unticked");
    winGettingStarted window(tree.Library(), nullptr, tree.Root());
    window.show();
    GoToPage3(window);
    FindDocuments(window);
    for (int i = 0; i < window.lbImport()->topLevelItemCount(); ++i)
      window.lbImport()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    window.pbNext()->click();
    EXPECT_EQ(window.Files(), QStringList());
  }
  // Both the Close button and the title-bar close box close the window without taking files, even
  // after a search.
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Close");
    winGettingStarted window(tree.Library(), nullptr, tree.Root());
    window.show();
    GoToPage3(window);
    FindDocuments(window);
    if (closeBox)
      window.close();
    else
      window.pbClose()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Files(), QStringList());
  }
}

TEST(GettingStarted, ClosingMidSearchCancelsItAndIgnoresItsEnd) {
  QTemporaryDir root;
  // The many folders give the walk enough to do that Close is pressed while it is still running.
  for (int i = 0; i < 300; ++i)
    apptest::WritePdf(root.path() + QStringLiteral("/f%1/paper.pdf").arg(i));
  winGettingStarted window(QString(), nullptr, root.path());
  window.show();
  GoToPage3(window);
  window.pbSearch()->click();
  window.pbClose()->click();
  // Right after Close the thread is no longer running, so Close both cancels the search and waits
  // for it.
  EXPECT_FALSE(window.thSearch()->isRunning());
  // The search's report, whenever it comes, finds no window to fill.
  emit window.thSearch()->Completed(window.thSearch());
  EXPECT_EQ(window.lbImport()->topLevelItemCount(), 0);
  EXPECT_EQ(window.stCount()->text(), "");
  EXPECT_EQ(window.Files(), QStringList());
}

TEST(GettingStarted, AFailedSearchReturnsThePageToIdle) {
  QTemporaryDir root;
  winGettingStarted window(QString(), nullptr, root.path());
  window.show();
  GoToPage3(window);
  window.pbSearch()->click();
  // A failure signal given by hand ends the searching state, and the count reads 0.
  emit window.thSearch()->ThreadFailed();
  ExpectSearching(window, false);
  EXPECT_EQ(window.stCount()->text(), "0");
}

class ShowGettingStartedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZNT_Preferences::TestSetup();
    // Starts with the preference off, so the assistant shows at start-up.
    ZNT_Preferences::setBooleanValue(kPreference, false);
  }
  std::function<void(const QStringList&)> Importer() {
    return [this](const QStringList& files) { imported << files; };
  }
  // The assistant searches the home folder.
  const FinderTree tree{QDir::homePath()};
  QList<QStringList> imported;
};

TEST_F(ShowGettingStartedTest, AtStartUpTheTickedCheckBoxIsStoredAndChosenFilesImported) {
  ModalAnswerer answer([this](winGettingStarted& window) {
    EXPECT_TRUE(window.chkDoNotShowAgain()->isVisible());
    window.chkDoNotShowAgain()->click();
    GoToPage3(window);
    FindDocuments(window);
    window.pbNext()->click();
  });
  // true means start-up: the check box shows and its state is stored.
  ShowGettingStarted(nullptr, true, tree.Library(), Importer());
  EXPECT_EQ(answer.shown, 1);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue(kPreference, false));
  EXPECT_EQ(imported, QList<QStringList>{tree.Found()});

  // Not shown again at start-up.
  ShowGettingStarted(nullptr, true, tree.Library(), Importer());
  // The stored preference now keeps the assistant from showing, so the count stays at 1.
  EXPECT_EQ(answer.shown, 1);
}

TEST_F(ShowGettingStartedTest, ClosedWithoutFilesImportsNothing) {
  ModalAnswerer answer([](winGettingStarted& window) { window.pbClose()->click(); });
  ShowGettingStarted(nullptr, true, tree.Library(), Importer());
  EXPECT_EQ(answer.shown, 1);
  EXPECT_TRUE(imported.isEmpty());
  // Passing true as the default shows that false was really stored, since closing left the box
  // unticked.
  EXPECT_FALSE(ZNT_Preferences::BooleanValue(kPreference, true));
}

TEST_F(ShowGettingStartedTest, FromTheHelpMenuWithoutCheckBoxAndPreferenceUntouched) {
  ModalAnswerer answer([](winGettingStarted& window) {
    for (int page = 0; page < 3; ++page) {
      EXPECT_FALSE(window.chkDoNotShowAgain()->isVisible()) << page;
      if (page < 2) window.pbNext()->click();
    }
    window.chkDoNotShowAgain()->setChecked(true);  // even a ticked hidden box is not stored
    window.pbNext()->click();
  });
  // false means the Help menu: the check box is hidden and its state is not stored.
  ShowGettingStarted(nullptr, false, tree.Library(), Importer());
  EXPECT_EQ(answer.shown, 1);
  EXPECT_FALSE(ZNT_Preferences::BooleanValue(kPreference, true));

  // Shown from the Help menu even when the user asked not to see it at start-up.
  ZNT_Preferences::setBooleanValue(kPreference, true);
  // The preference being true does not keep the assistant from showing from the Help menu.
  ShowGettingStarted(nullptr, false, tree.Library(), Importer());
  EXPECT_EQ(answer.shown, 2);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue(kPreference, false));
  // No search ran, so Finish had no files to import.
  EXPECT_TRUE(imported.isEmpty());
}

}  // namespace
