/*
 * Sets up the toolbars of the document panes in one way, adds their buttons, and maps the zoom
 * buttons' names to actions on a PDF viewer. A pane passes a clicked button's name to ZoomAction
 * and handles the name itself when ZoomAction returns false.
 */
#include "views/document/ViewToolBar.h"

#include <memory>

#include "controls/Pictures.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PTBStyleOSX.h"
#include "toolbar/PaneToolBar.h"

namespace ViewToolBar {

void Setup(PaneToolBar& bar, int width, const QString& name) {
  bar.Setup(name, 0, 0, width, 0, false, std::make_shared<PTBStyleOSX>(), 0, false, 24);
  bar.setNoCustomize(true);
}

void AddButton(PaneToolBar& bar, const QString& name, const QString& caption,
               const QString& helpTag, const QImage& picture, bool enabled) {
  // The mask is derived once and passed twice, so that the picture and its mask form both the
  // large and the small icon.
  const QImage mask = Pictures::Mask(picture);
  bar.CreateButton(name, caption, helpTag, picture, mask, picture, mask, true, enabled, nullptr);
}

void AddZoomButtons(PaneToolBar& bar, bool enabled) {
  AddButton(bar, QStringLiteral("btnZoomIn"), QString(), QStringLiteral("Zoom In"),
            Pictures::zoom_in(), enabled);
  AddButton(bar, QStringLiteral("btnZoomOut"), QString(), QStringLiteral("Zoom Out"),
            Pictures::zoom_out(), enabled);
  AddButton(bar, QStringLiteral("btnZoomFit"), QString(), QStringLiteral("Zoom to Fit"),
            Pictures::view_1_1(), enabled);
}

// The names must match exactly those that AddZoomButtons gives.
bool ZoomAction(clsPDFViewer& viewer, const QString& name) {
  if (name == QLatin1String("btnZoomIn")) {
    viewer.ZoomIn();
  } else if (name == QLatin1String("btnZoomOut")) {
    viewer.ZoomOut();
  } else if (name == QLatin1String("btnZoomFit")) {
    // Fit turns auto-scaling on rather than stepping the zoom.
    viewer.setAutoScales(true);
  } else {
    return false;
  }
  return true;
}

}  // namespace ViewToolBar
