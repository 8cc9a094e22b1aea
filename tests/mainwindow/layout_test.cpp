/*
 * Checks WindowLayout::Compute and WindowSplitter. Compute turns a window size, three stored
 * splits and three switches (inspector shown, a view active, preview shown) into corrected splits
 * and one rectangle per pane, optional for the panes that can be absent. WindowSplitter is the
 * handle whose drags move those splits. The layout tests build inputs with Make and compare the
 * corrected splits and rectangles. The splitter tests send mouse events or call DragTo and read
 * the SplitterMoved deltas. The numbers follow a few rules: a 40-high tab strip, a 23-high bottom
 * bar, and a centre 460 wide whenever a split is cut back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>

#include <optional>

#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowSplitter.h"

namespace {

using WindowLayout::Compute;
using WindowLayout::Input;
using WindowLayout::Result;

// The three switches default to true, so most cases name only the window size and the stored
// splits.
Input Make(int width, int height, int left, int right, int preview, bool inspector = true,
           bool view = true, bool previewShown = true) {
  Input input;
  input.window = QSize(width, height);
  input.iLeftSplit = left;
  input.iRightSplit = right;
  input.iPreviewSplit = preview;
  input.bInspectorVisible = inspector;
  input.bHasActiveView = view;
  input.bPreviewShown = previewShown;
  return input;
}

// The window at its defaults: every pane in its place.
TEST(WindowLayout, PlacesEveryPaneOfTheDefaultWindow) {
  const Result r = Compute(Make(850, 600, 175, 250, 175));
  // 850 - 250 - 175 leaves the centre 425: the source list gives 35.
  EXPECT_EQ(r.iLeftSplit, 140);
  EXPECT_EQ(r.iRightSplit, 250);
  // The stored preview split of 175 comes back as 190, so the view above it is 537 - 190 = 347
  // high.
  EXPECT_EQ(r.iPreviewSplit, 190);

  // The tab strip starts one past the left split and is 460 wide, which brings it to x 600, where
  // the inspector column begins.
  EXPECT_EQ(r.cvDocumentTabs, QRect(141, 0, 460, 40));
  EXPECT_EQ(r.cvRightTabBorder, QRect(600, 33, 250, 7));
  EXPECT_EQ(r.ctlSearch, QRect(649, 2, 191, 31));
  EXPECT_EQ(r.lbViewList, QRect(0, 0, 140, 577));
  EXPECT_EQ(r.cvLeftBorder, QRect(140, 0, 2, 577));
  // The 14-wide handle is centred on the split: 140 - 7 = 133.
  EXPECT_EQ(r.leftSplitter, QRect(133, 0, 14, 577));

  // The view sits below the 40-high tab strip and is 600 - 141 = 459 wide.
  EXPECT_EQ(r.activeView, QRect(141, 40, 459, 347));
  EXPECT_EQ(r.cvPreviewBorder, QRect(141, 387, 459, 14));
  // Border and handle share the top 14 rows of the preview split, so the preview keeps 190 - 14 =
  // 176 rows.
  EXPECT_EQ(r.previewSplitter, QRect(141, 387, 459, 14));
  EXPECT_EQ(r.ctlPreview, QRect(141, 401, 459, 176));

  EXPECT_EQ(r.cvRightBorder, QRect(600, 40, 2, 537));
  EXPECT_EQ(r.rightSplitter, QRect(593, 40, 14, 537));
  // The inspector starts one past its 2-wide border and runs to the right edge: 850 - 601 = 249.
  EXPECT_EQ(r.inspector, QRect(601, 40, 249, 537));

  // The bottom bar is 23 high at y 577. The three buttons (33 + 32 + 76) end at x 141, and the
  // status bar runs from 140 to the right edge.
  EXPECT_EQ(r.cvAdd, QRect(0, 577, 33, 23));
  EXPECT_EQ(r.cvDelete, QRect(33, 577, 32, 23));
  EXPECT_EQ(r.cvBlank, QRect(65, 577, 76, 23));
  EXPECT_EQ(r.ctlStatusBar, QRect(140, 577, 710, 23));
}

// Each case holds an input and the corrected left, right and preview splits it should give.
struct SplitCase {
  const char* name;
  Input input;
  int left, right, preview;
};

// Sizes, splits and switches, stored values that make no sense included:
// the corrected splits, and the centre column that results.
TEST(WindowLayout, CorrectsTheSplits) {
  // Each cut-back case leaves a centre of 460, for example 790 - 125 - 205 or 850 - 125 - 265. In
  // the low window, 400 - 40 - 23 = 337 rows remain, and the view keeps 140 of them, so the
  // preview gets 197.
  const SplitCase cases[] = {
      {"narrowest window, inspector shown", Make(790, 600, 175, 250, 175), 125, 205, 190},
      {"narrowest window, inspector hidden", Make(790, 600, 400, 250, 175, false), 330, 250, 190},
      {"tall preview in a low window", Make(850, 400, 175, 250, 500), 140, 250, 197},
      {"preview split in range stays", Make(1200, 900, 200, 300, 260), 200, 300, 260},
      {"wide window keeps every split", Make(1600, 900, 300, 400, 300), 300, 400, 300},
      {"negative and zero splits", Make(850, 600, -50, 0, -10), 125, 205, 190},
      {"huge source list", Make(850, 600, 100000, 250, 175), 140, 250, 190},
      {"huge inspector", Make(850, 600, 175, 100000, 175), 125, 265, 190},
      {"huge preview", Make(850, 600, 175, 250, 100000), 140, 250, 397},
      {"no preview leaves its split", Make(850, 600, 175, 250, 175, true, true, false), 140, 250,
       175},
      {"no view leaves the preview split", Make(850, 600, 175, 250, 175, true, false), 140, 250,
       175},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Compute(c.input);
    EXPECT_EQ(r.iLeftSplit, c.left);
    EXPECT_EQ(r.iRightSplit, c.right);
    EXPECT_EQ(r.iPreviewSplit, c.preview);

    const int width = c.input.window.width();
    // The inspector takes room from the centre only while it is shown.
    const int rightShare = c.input.bInspectorVisible ? r.iRightSplit : 0;
    EXPECT_GE(width - r.iLeftSplit - rightShare, WindowLayout::kMinCentre);
    if (r.activeView) {
      EXPECT_EQ(r.activeView->left(), r.iLeftSplit + 1);
      EXPECT_EQ(r.activeView->width(), width - r.iLeftSplit - rightShare - 1);
      // The area between the tab strip (40) and the bottom bar (23) is shared by the view and the
      // preview split.
      const int area = c.input.window.height() - 23 - 40;
      EXPECT_EQ(r.activeView->height(), area - (r.ctlPreview ? r.iPreviewSplit : 0));
      if (r.ctlPreview) {
        EXPECT_GE(r.activeView->height(), WindowLayout::kMinViewHeight);
        // The preview's last row is the area's last row, so view and preview fill it with no gap.
        EXPECT_EQ(r.ctlPreview->bottom(), r.activeView->top() + area - 1);
      }
    }
    EXPECT_EQ(r.inspector.has_value(), c.input.bInspectorVisible);
    EXPECT_EQ(r.ctlPreview.has_value(), c.input.bHasActiveView && c.input.bPreviewShown);
    EXPECT_EQ(r.ctlStatusBar.right(), width - 1);
  }
}

// With the inspector hidden the centre reaches the right edge, but the tab
// strip still leaves the inspector's width to the search field.
TEST(WindowLayout, HiddenInspectorGivesItsColumnToTheCentre) {
  // The inspector is hidden and the preview is off, so the view takes the full 1000 - 201 = 799
  // columns and the whole 537-row area.
  const Result r = Compute(Make(1000, 600, 200, 300, 200, false, true, false));
  EXPECT_EQ(r.activeView, QRect(201, 40, 799, 537));
  // The tab strip stays 500 wide, stopping at x 700, where the inspector column would begin.
  EXPECT_EQ(r.cvDocumentTabs, QRect(201, 0, 500, 40));
  EXPECT_FALSE(r.rightSplitter);
  EXPECT_FALSE(r.cvPreviewBorder);
}

// A window far below its least size still gets places without negative sizes.
TEST(WindowLayout, TinyWindowGetsNoNegativeSizes) {
  // All switches are on, so every optional rectangle holds a value and may be dereferenced.
  const Result r = Compute(Make(300, 100, 175, 250, 175));
  for (const QRect& rect : {r.cvDocumentTabs, r.lbViewList, *r.activeView, *r.ctlPreview,
                            *r.inspector, r.cvBlank, r.ctlStatusBar}) {
    EXPECT_GE(rect.width(), 0);
    EXPECT_GE(rect.height(), 0);
  }
}

// A column handle in a 850-wide parent that keeps 125 before and 665 after.
class SplitterDrag : public ::testing::Test {
 protected:
  // The handle's centre may range from 125 to 850 - 665 = 185.
  void SetUp() override {
    parent.resize(850, 600);
    splitter = new WindowSplitter(Qt::Vertical, &parent);
    splitter->setGeometry(168, 0, 14, 577);  // centred on x 175
    splitter->MinBeforeArea = 125;
    splitter->MinAfterArea = 665;
  }

  // Maps a parent x at row 100 into the handle. Move events carry no causing button, only the
  // buttons held.
  void Mouse(QEvent::Type type, int parentX, Qt::MouseButtons buttons) {
    const QPoint local = splitter->mapFromParent(QPoint(parentX, 100));
    QMouseEvent event(type, local, splitter->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(splitter, &event);
  }

  QWidget parent;
  WindowSplitter* splitter = nullptr;
};

// Each reported delta is measured from the last position and clamped to the range. From 175, a
// move to 165 gives -10, to 100 stops at 125 (-40), to 180 gives 55, and to 400 stops at 185 (5).
// The move after the release reports nothing.
TEST_F(SplitterDrag, ReportsEachMoveAndStopsAtTheLeastRoom) {
  QSignalSpy moved(splitter, &WindowSplitter::SplitterMoved);
  Mouse(QEvent::MouseButtonPress, 175, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 165, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 100, Qt::LeftButton);  // past the 125 before
  Mouse(QEvent::MouseMove, 180, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 400, Qt::LeftButton);  // past the 665 after (850 - 665 = 185)
  Mouse(QEvent::MouseButtonRelease, 400, Qt::NoButton);
  Mouse(QEvent::MouseMove, 150, Qt::NoButton);  // no drag any more

  ASSERT_EQ(moved.count(), 4);
  const int expected[] = {-10, -40, 55, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(moved.at(i).at(0).toInt(), expected[i]) << i;
    EXPECT_EQ(moved.at(i).at(1).toInt(), 0) << i;
  }
  EXPECT_EQ(splitter->x() + 7, 185);
}

// A row handle reports its moves in the signal's second argument, and DragTo returns the delta it
// applied.
TEST_F(SplitterDrag, RowHandleReportsDownwardMoves) {
  auto* rows = new WindowSplitter(Qt::Horizontal, &parent);
  rows->setGeometry(141, 387, 459, 14);
  rows->MinBeforeArea = 140;
  rows->MinAfterArea = 190;
  QSignalSpy moved(rows, &WindowSplitter::SplitterMoved);
  // The centre moves from 387 + 7 = 394 and stops at 600 - 190 = 410, a move of 16.
  EXPECT_EQ(rows->DragTo(420), 16);  // stops 190 above the bottom
  EXPECT_EQ(rows->y() + 7, 600 - 190);
  EXPECT_EQ(rows->DragTo(300), -103);
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(0), (QList<QVariant>{0, 16}));
  // A parent too small for both least rooms holds the handle still.
  parent.resize(850, 300);
  EXPECT_EQ(rows->DragTo(100), 0);
}

}  // namespace
