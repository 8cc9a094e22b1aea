#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "toolbar/PTBGraphics.h"

class PaneToolBar;
class QPainter;

// One laid-out item of a toolbar's current layout, with its rectangle in the
// bar and the icon chosen for the display mode. Every layout pass makes new
// ones. A button draws no pixels itself: it picks the style's painter for its
// state, and passes its help text and its click on to its toolbar.
class PTBButton {
 public:
  // Spacer.
  PTBButton(int x, int y, int width, int height, PaneToolBar* owner, int index, int indexAvail);
  // Embedded control.
  PTBButton(const QString& name, const QString& caption, const QString& helpTag, int x, int y,
            int width, int height, PaneToolBar* owner, bool enabled, int index, int indexAvail,
            QWidget* control);
  // Button.
  PTBButton(const QString& name, const QString& caption, const QString& helpTag, PTBPicture icon,
            PTBPicture iconMask, int x, int y, int width, int height, PaneToolBar* owner,
            bool enabled, bool selected, int index, int indexAvail, QMenu* menu);
  virtual ~PTBButton();

  // The chevron of the overflow menu, through the style.
  virtual void DrawMoreArrow(QPainter& g);
  // The pressed look, for an enabled button.
  virtual void MouseDown(QPainter& g);
  // The dragged look (a spacer stays a spacer).
  virtual void MouseDrag(QPainter& g);
  // Reports the help text, then paints the hover look.
  virtual void MouseEnter(QPainter& g);
  // Reports the empty help text; paints nothing.
  virtual void MouseExit();
  // Reports a click to the toolbar when the button is clickable.
  virtual void MouseUp();
  // The resting look for the button's state.
  virtual void PaintButton(QPainter& g);

  QRect Rect() const { return QRect(x, y, Width, Height); }

  QString Name;
  QString Caption;
  QString HelpTag;
  PTBPicture Icon;
  PTBPicture IconMask;
  int x = 0;
  int y = 0;
  int Width = 0;
  int Height = 0;
  int Index = 0;
  int IndexAvail = 0;
  bool Enabled = true;
  bool Selected = false;
  bool IsSpace = false;
  bool IsHidden = false;
  bool IsDragging = false;
  bool Toggle = true;
  QPointer<QMenu> Menu;
  QPointer<QWidget> RectControl;
  QPointer<PaneToolBar> Owner;

 private:
  PaneToolBar& RequireOwner() const;
};
