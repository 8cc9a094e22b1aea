#include "mainwindow/WindowLayout.h"

#include <algorithm>

namespace WindowLayout {
namespace {

// A rectangle whose width and height are never negative, so that a window
// far below its minimum size still gives every pane a valid place.
QRect Place(int left, int top, int width, int height) {
  return QRect(left, top, std::max(0, width), std::max(0, height));
}

// The centre area under the tab strip: the active view, with the preview
// area under it when the preview shows. Corrects result.iPreviewSplit.
void PlaceView(const Input& input, int left, int top, int width, int height, Result& result) {
  const ControlSizes& sizes = input.sizes;
  int& preview = result.iPreviewSplit;
  int previewShare = 0;
  if (input.bPreviewShown) {
    preview = std::max(preview, kMinPreviewSplit);
    const int viewHeight = height - preview;
    if (viewHeight < kMinViewHeight) {
      preview = std::max(preview - (kMinViewHeight - viewHeight), kMinPreviewSplit);
    }
    previewShare = preview;
  }
  result.activeView = Place(left, top, width, height - previewShare);
  if (!input.bPreviewShown) return;

  const int y = top + height - preview;
  result.cvPreviewBorder = Place(left, y, width, sizes.iPreviewBorderHeight);
  result.previewSplitter = Place(left, y, width, sizes.iSplitterThickness);
  result.ctlPreview =
      Place(left, y + sizes.iPreviewBorderHeight, width, preview - sizes.iPreviewBorderHeight);
}

}  // namespace

Result Compute(const Input& input) {
  const ControlSizes& sizes = input.sizes;
  const int windowWidth = input.window.width();
  const int windowHeight = input.window.height();
  const int tabHeight = sizes.iTabStripHeight;
  const int halfSplitter = sizes.iSplitterThickness / 2;

  Result result;
  result.iPreviewSplit = input.iPreviewSplit;
  int left = std::max(input.iLeftSplit, kMinLeftSplit);
  int right = input.iRightSplit;

  // Everything above the status-bar row.
  const int height = windowHeight - sizes.iStatusBarHeight;

  // The source list gives way first, then the inspector.
  int rightShare = input.bInspectorVisible ? right : 0;
  int centre = windowWidth - rightShare - left;
  if (centre < kMinCentre) left = std::max(left - (kMinCentre - centre), kMinLeftSplit);
  if (input.bInspectorVisible) {
    right = std::max(right, kMinRightSplit);
    centre = windowWidth - right - left;
    if (centre < kMinCentre) right = std::max(right - (kMinCentre - centre), kMinRightSplit);
    rightShare = right;
  }
  centre = windowWidth - rightShare - left;
  result.iLeftSplit = left;
  result.iRightSplit = right;

  // The tab strip always leaves the inspector's width free for the search
  // field, whether the inspector shows or not.
  result.cvDocumentTabs = Place(left + 1, 0, windowWidth - left - right, tabHeight);
  result.cvRightTabBorder = Place(windowWidth - right, tabHeight - sizes.iRightTabBorderHeight,
                                  right, sizes.iRightTabBorderHeight);
  result.ctlSearch = Place(windowWidth - sizes.searchField.width() - 10, 2,
                           sizes.searchField.width(), sizes.searchField.height());
  result.lbViewList = Place(0, 0, left, height);
  result.cvLeftBorder = Place(left, 0, kBorderWidth, height);
  result.leftSplitter = Place(left - halfSplitter, 0, sizes.iSplitterThickness, height);

  if (input.bHasActiveView) PlaceView(input, left + 1, tabHeight, centre - 1, height - tabHeight, result);

  if (input.bInspectorVisible) {
    const int x = windowWidth - right;
    result.cvRightBorder = Place(x, tabHeight, kBorderWidth, height - tabHeight);
    result.rightSplitter =
        Place(x - halfSplitter, tabHeight, sizes.iSplitterThickness, height - tabHeight);
    result.inspector = Place(x + 1, tabHeight, right - 1, height - tabHeight);
  }

  result.cvAdd = Place(0, height, sizes.addButton.width(), sizes.addButton.height());
  result.cvDelete = Place(result.cvAdd.right() + 1, height, sizes.deleteButton.width(),
                          sizes.deleteButton.height());
  const int blankLeft = result.cvDelete.right() + 1;
  result.cvBlank = Place(blankLeft, height, left - blankLeft + 1, sizes.iBlankHeight);
  result.ctlStatusBar = Place(left, height, windowWidth - left, sizes.iStatusBarHeight);
  return result;
}

}  // namespace WindowLayout
