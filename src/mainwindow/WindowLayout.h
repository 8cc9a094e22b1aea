#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the main window's panes go: a pure function of the window's size, the
// three split values and the switches, so that every layout rule can be
// checked without a window.
//
// The source-list column is at least 125 wide, the centre at least 460 and
// the inspector column at least 205; when the window is too narrow the source
// list gives way first, then the inspector. Under a view with the preview the
// preview area is at least 190 high, and it gives way while the view would be
// lower than 140. The corrected split values come back with the rectangles;
// the window keeps them (and saves them when it closes).
namespace WindowLayout {

inline constexpr int kMinLeftSplit = 125;
inline constexpr int kMinCentre = 460;
inline constexpr int kMinRightSplit = 205;
inline constexpr int kMinPreviewSplit = 190;
inline constexpr int kMinViewHeight = 140;
// The width of the two border lines of the columns.
inline constexpr int kBorderWidth = 2;

// The fixed sizes of the controls that keep their designed size.
struct ControlSizes {
  int iStatusBarHeight = 23;
  int iTabStripHeight = 40;
  int iRightTabBorderHeight = 7;
  QSize searchField{191, 31};
  int iSplitterThickness = 14;
  int iPreviewBorderHeight = 14;
  QSize addButton{33, 23};
  QSize deleteButton{32, 23};
  int iBlankHeight = 23;
};

struct Input {
  QSize window;
  int iLeftSplit = 0;
  int iRightSplit = 0;
  int iPreviewSplit = 0;
  bool bInspectorVisible = false;
  // A view is active, and whether the preview pane shows under it (the view
  // has a preview and the preview switch is on).
  bool bHasActiveView = false;
  bool bPreviewShown = false;
  ControlSizes sizes;
};

// The place of every pane. A pane that this layout does not place (no active
// view, the inspector or the preview not shown) has no rectangle and keeps
// the place it had.
struct Result {
  int iLeftSplit = 0;
  int iRightSplit = 0;
  int iPreviewSplit = 0;

  QRect cvDocumentTabs;
  QRect cvRightTabBorder;
  QRect ctlSearch;
  QRect lbViewList;
  QRect cvLeftBorder;
  QRect leftSplitter;

  std::optional<QRect> activeView;
  std::optional<QRect> cvPreviewBorder;
  std::optional<QRect> previewSplitter;
  std::optional<QRect> ctlPreview;

  std::optional<QRect> cvRightBorder;
  std::optional<QRect> rightSplitter;
  std::optional<QRect> inspector;

  QRect cvAdd;
  QRect cvDelete;
  QRect cvBlank;
  QRect ctlStatusBar;
};

Result Compute(const Input& input);

}  // namespace WindowLayout
