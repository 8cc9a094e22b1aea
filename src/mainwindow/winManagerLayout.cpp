// The window's layout: the panes placed from the window's size and the
// split values, the splitters, the border lines, and the preview and
// inspector switches.

#include <QPainter>

#include "controls/CategoryListbox.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/UtilityButton.h"
#include "controls/UtilityButtonBar.h"
#include "controls/ccRoundedTextField.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentLibrary.h"
#include "mainwindow/WindowCanvas.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowSplitter.h"
#include "mainwindow/winManager.h"
#include "views/document/ccPreview.h"
#include "views/document/ccStatusBar.h"

namespace {

// The grey of the one-pixel lines that the left, right and preview border canvases draw.
const QColor kBorderGrey(0xC5, 0xC5, 0xC5);

// Hands a layout rectangle to ZNT_MoveTo as left, top, width and height, so every pane below is
// placed the same way.
void Place(QWidget* control, const QRect& rect) {
  ZNT_MoveTo::MoveTo(control, rect.left(), rect.top(), rect.width(), rect.height());
}

// One-pixel lines at any pixel ratio: a line is a filled row or column.
void HorizontalLine(QPainter& g, int y, int width, const QColor& colour) {
  g.fillRect(QRect(0, y, width, 1), colour);
}

}  // namespace

// Gathers the window size, the three split values, the visibility switches and the measured sizes
// of the fixed controls, lets WindowLayout::Compute turn them into rectangles, and places each
// control. The optional panes are placed only when Compute returns a rectangle for them.
void winManager::PositionControls() {
  WindowLayout::Input input;
  input.window = m_client->size();
  input.iLeftSplit = m_iLeftSplit;
  input.iRightSplit = m_iRightSplit;
  input.iPreviewSplit = m_iPreviewSplit;
  input.bInspectorVisible = m_bInspectorVisible;
  input.bHasActiveView = m_ccActiveView != nullptr;
  // The preview counts as shown only when there is an active view, that view has a preview, and
  // the user's switch is on.
  input.bPreviewShown = m_ccActiveView && m_ccActiveView->HasPreview() && m_bPreviewVisible;
  if (m_ctlStatusBar) input.sizes.iStatusBarHeight = m_ctlStatusBar->height();
  input.sizes.iTabStripHeight = cvDocumentTabs()->height();
  input.sizes.iRightTabBorderHeight = cvRightTabBorder()->height();
  input.sizes.searchField = ctlSearch()->size();
  input.sizes.iSplitterThickness = leftSplitter()->width();
  input.sizes.iPreviewBorderHeight = cvPreviewBorder()->height();
  input.sizes.addButton = cvAdd()->size();
  input.sizes.deleteButton = cvDelete()->size();
  input.sizes.iBlankHeight = cvBlank()->height();

  const WindowLayout::Result layout = WindowLayout::Compute(input);
  // The splits are stored as Compute returned them, so the next splitter drag adds to Compute's
  // value and not to the one passed in.
  m_iLeftSplit = layout.iLeftSplit;
  m_iRightSplit = layout.iRightSplit;
  m_iPreviewSplit = layout.iPreviewSplit;

  Place(cvDocumentTabs(), layout.cvDocumentTabs);
  Place(cvRightTabBorder(), layout.cvRightTabBorder);
  Place(ctlSearch(), layout.ctlSearch);
  Place(lbViewList(), layout.lbViewList);
  Place(cvLeftBorder(), layout.cvLeftBorder);
  Place(leftSplitter(), layout.leftSplitter);
  // The view is placed first, so it lays out its own children at its new size.
  if (layout.activeView) {
    Place(m_ccActiveView, *layout.activeView);
    m_ccActiveView->PositionControls();
  }
  // When ctlPreview is set, the border and splitter rectangles are dereferenced too, so Compute
  // must return all three together.
  if (layout.ctlPreview) {
    Place(cvPreviewBorder(), *layout.cvPreviewBorder);
    Place(previewSplitter(), *layout.previewSplitter);
    Place(ctlPreview(), *layout.ctlPreview);
    ctlPreview()->PositionControls();
  }
  // The right border and splitter are placed even when there is no inspector control.
  if (layout.inspector) {
    Place(cvRightBorder(), *layout.cvRightBorder);
    Place(rightSplitter(), *layout.rightSplitter);
    if (m_ctlInspector) Place(m_ctlInspector, *layout.inspector);
  }
  Place(cvAdd(), layout.cvAdd);
  Place(cvDelete(), layout.cvDelete);
  Place(cvBlank(), layout.cvBlank);
  if (m_ctlStatusBar) {
    Place(m_ctlStatusBar, layout.ctlStatusBar);
    m_ctlStatusBar->PositionControls();
  }
  // The splitter between the view and the preview lies over the border line.
  previewSplitter()->raise();
}

void winManager::leftSplitter_Open() {
  leftSplitter()->MacStyle = 2;
  leftSplitter()->WinStyle = 2;
}

void winManager::rightSplitter_Open() {
  rightSplitter()->MacStyle = 2;
  rightSplitter()->WinStyle = 2;
}

// Dragging the handle 15 pixels to the right turns a split of 200 into 215. PositionControls may
// then store a different value that it gets back from the layout.
void winManager::leftSplitter_SplitterMoved(int dx, int) {
  m_iLeftSplit += dx;
  PositionControls();
  m_client->update();
}

void winManager::rightSplitter_SplitterMoved(int dx, int) {
  // Moving the handle to the right narrows the inspector.
  m_iRightSplit -= dx;
  PositionControls();
  m_client->update();
}

void winManager::previewSplitter_SplitterMoved(int, int dy) {
  // Moving the handle down lowers the preview's top.
  m_iPreviewSplit -= dy;
  PositionControls();
  m_client->update();
}

void winManager::cvLeftBorder_Paint(QPainter& g, const QSize& size) {
  g.fillRect(QRect(0, 0, 1, size.height()), kBorderGrey);
}

void winManager::cvRightBorder_Paint(QPainter& g, const QSize& size) {
  g.fillRect(QRect(0, 0, 1, size.height()), kBorderGrey);
}

// Draws one line on the top row and one on the bottom row. When the canvas is a single pixel high,
// both lines fall on row 0.
void winManager::cvPreviewBorder_Paint(QPainter& g, const QSize& size) {
  HorizontalLine(g, 0, size.width(), kBorderGrey);
  HorizontalLine(g, size.height() - 1, size.width(), kBorderGrey);
}

// Seven one-pixel bands, from the top down. A shorter canvas clips the lower bands, and any rows
// below the seventh are not painted here.
void winManager::cvRightTabBorder_Paint(QPainter& g, const QSize& size) {
  static const QColor kBands[] = {QColor(0xB0, 0xB0, 0xB0), QColor(0xF5, 0xF5, 0xF5),
                                  QColor(0xE1, 0xE1, 0xE1), QColor(0xE1, 0xE1, 0xE1),
                                  QColor(0xE1, 0xE1, 0xE1), QColor(0xDB, 0xDB, 0xDB),
                                  QColor(0xB7, 0xB7, 0xB7)};
  for (int y = 0; y < 7; ++y) HorizontalLine(g, y, size.width(), kBands[y]);
}

// The flag is set before ShowPreviewControls runs, because the layout it triggers reads
// m_bPreviewVisible.
void winManager::setPreviewVisible(bool visible) {
  if (visible == m_bPreviewVisible) return;
  m_bPreviewVisible = visible;
  ShowPreviewControls(visible);
}

// Returns when the preview already has the wanted visibility, which skips a needless layout. On
// showing, the selected document is displayed after the layout, once the preview has its place.
void winManager::ShowPreviewControls(bool show) {
  if (!ctlPreview()->isHidden() == show) return;
  ctlPreview()->setVisible(show);
  cvPreviewBorder()->setVisible(show);
  previewSplitter()->setVisible(show);
  PositionControls();
  if (show) ctlPreview()->Display(DocumentLibrary()->SelectedDocument());
}

// The flag flips first because PositionControls reads it. The border and splitter follow the flag
// whether or not an inspector control exists.
void winManager::ToggleInspector() {
  m_bInspectorVisible = !m_bInspectorVisible;
  if (m_ctlInspector) m_ctlInspector->setVisible(m_bInspectorVisible);
  cvRightBorder()->setVisible(m_bInspectorVisible);
  rightSplitter()->setVisible(m_bInspectorVisible);
  PositionControls();
}
