#pragma once

#include <QImage>
#include <QString>

class PaneToolBar;
class PTBButton;
class QPainter;

// The drawing style of a toolbar: it paints the bar's background, every
// button in every state, spacers and the overflow chevron, and gives the
// metrics that layout needs. The toolbar draws none of its own pixels.
//
// The graphics argument is the surface to draw into: the toolbar's off-screen
// picture when the bar is painted, or the picture the bar shows for immediate
// press feedback. A button's x, y, Width and Height are its rectangle there.
// A state names the look being drawn: "Normal", "Down", "Drag", "Disabled",
// "Selected" or empty.
class PTBStyle {
 public:
  virtual ~PTBStyle() = default;

  virtual void ButtonBackground(QPainter& g, PTBButton& button, PaneToolBar& toolbar,
                                const QString& state) = 0;
  virtual void ButtonDisabled(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void ButtonDown(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void ButtonDrag(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void ButtonNormal(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void ButtonOver(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void ButtonSelected(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  // The face of a button: its picture, caption and drop-down mark.
  virtual void DrawButton(QPainter& g, PTBButton& button, PaneToolBar& toolbar,
                          const QImage& picture, bool pressed, const QString& state) = 0;
  // Places an embedded control over its item and draws the item's caption.
  virtual void DrawControl(QPainter& g, PTBButton& button, PaneToolBar& toolbar, bool pressed,
                           const QString& state) = 0;
  virtual void DrawMoreArrow(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  virtual void DrawSpacer(QPainter& g, PTBButton& button, PaneToolBar& toolbar) = 0;
  // Spacing around and between the parts of a button.
  virtual int GetButtonGap() = 0;
  // Captions stand under big icons.
  virtual bool GetCaptionsUnder() = 0;
  // Extra width of a button with a drop-down menu.
  virtual int GetDropDownWidth() = 0;
  // Width of the chevron strip at the bar's end; may leave its font on g.
  virtual int GetMoreArrowWidth(QPainter& g) = 0;
  // Extent of a spacer along the bar.
  virtual int GetSpacerWidth() = 0;
  // Covers the whole surface and draws the bar's border.
  virtual void ToolbarBackground(QPainter& g, PaneToolBar& toolbar) = 0;
};
