#pragma once

#include <QImage>
#include <QString>

class PaneToolBar;
class clsPDFViewer;

// The one way the document panes (the document tab, the preview pane and the
// full-screen reader) set their toolbar up.
namespace ViewToolBar {

// The bar (named "Main Toolbar" unless another name is given) at 0, 0 across
// the given width, horizontal, in the standard style with big icons and
// labels, icon size 24, not customisable.
void Setup(PaneToolBar& bar, int width, const QString& name = QStringLiteral("Main Toolbar"));

// Appends a visible button without a menu; the picture with its mask serves
// as both the large and the small icon.
void AddButton(PaneToolBar& bar, const QString& name, const QString& caption,
               const QString& helpTag, const QImage& picture, bool enabled);

// Appends the three zoom buttons ("btnZoomIn", "btnZoomOut", "btnZoomFit")
// that every pane has.
void AddZoomButtons(PaneToolBar& bar, bool enabled);

// Carries out a zoom button's action on the viewer: one step in, one step
// out, or scaled to fit. False for any other button.
bool ZoomAction(clsPDFViewer& viewer, const QString& name);

}  // namespace ViewToolBar
