/*
 * Builds the laid-out items of a toolbar (spacer, embedded control or button) and turns their
 * mouse events and repaints into calls on the style of their toolbar. Each method fetches the
 * toolbar again through RequireOwner, which throws when it is gone, then asks it for its style and
 * hands the painter, the button and the bar to one of the style's painters. Help text and clicks
 * are reported to the toolbar, not drawn.
 */
#include "toolbar/PTBButton.h"

#include <QPainter>

#include "foundation/Exceptions.h"
#include "toolbar/PaneToolBar.h"

// A spacer is named "Space" and keeps Enabled true; IsSpace sends its resting and dragged looks to
// DrawSpacer and keeps MouseUp from reporting it.
PTBButton::PTBButton(int x, int y, int width, int height, PaneToolBar* owner, int index,
                     int indexAvail)
    : Name(QStringLiteral("Space")),
      x(x),
      y(y),
      Width(width),
      Height(height),
      Index(index),
      IndexAvail(indexAvail),
      IsSpace(true),
      Owner(owner) {}

// A control item has no icon and is never Selected; its RectControl changes how MouseUp treats it.
PTBButton::PTBButton(const QString& name, const QString& caption, const QString& helpTag, int x,
                     int y, int width, int height, PaneToolBar* owner, bool enabled, int index,
                     int indexAvail, QWidget* control)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      x(x),
      y(y),
      Width(width),
      Height(height),
      Index(index),
      IndexAvail(indexAvail),
      Enabled(enabled),
      RectControl(control),
      Owner(owner) {}

PTBButton::PTBButton(const QString& name, const QString& caption, const QString& helpTag,
                     PTBPicture icon, PTBPicture iconMask, int x, int y, int width, int height,
                     PaneToolBar* owner, bool enabled, bool selected, int index, int indexAvail,
                     QMenu* menu)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      Icon(std::move(icon)),
      IconMask(std::move(iconMask)),
      x(x),
      y(y),
      Width(width),
      Height(height),
      Index(index),
      IndexAvail(indexAvail),
      Enabled(enabled),
      Selected(selected),
      Menu(menu),
      Owner(owner) {}

PTBButton::~PTBButton() = default;

// Owner is a QPointer, so it reads null once the toolbar object is destroyed; this throws
// NilObjectException instead of using a dead bar.
PaneToolBar& PTBButton::RequireOwner() const {
  if (!Owner) throw NilObjectException(QStringLiteral("The button has no toolbar."));
  return *Owner;
}

void PTBButton::DrawMoreArrow(QPainter& g) {
  PaneToolBar& bar = RequireOwner();
  bar.RequireStyle().DrawMoreArrow(g, *this, bar);
}

void PTBButton::MouseDown(QPainter& g) {
  // A disabled button shows no pressed look; nothing is painted.
  if (!Enabled) return;
  PaneToolBar& bar = RequireOwner();
  bar.RequireStyle().ButtonDown(g, *this, bar);
}

void PTBButton::MouseDrag(QPainter& g) {
  PaneToolBar& bar = RequireOwner();
  PTBStyle& style = bar.RequireStyle();
  if (IsSpace) {
    style.DrawSpacer(g, *this, bar);
  } else {
    style.ButtonDrag(g, *this, bar);
  }
}

void PTBButton::MouseEnter(QPainter& g) {
  RequireOwner().HelpTagShow(HelpTag);
  // The owner's handler may have closed the bar.
  if (!Owner) return;
  // An enabled button gets the hover look; a disabled one is repainted in its resting look, which
  // PaintButton makes the disabled one unless it is dragged or a spacer.
  if (Enabled) {
    PaneToolBar& bar = *Owner;
    bar.RequireStyle().ButtonOver(g, *this, bar);
  } else {
    PaintButton(g);
  }
}

void PTBButton::MouseExit() { RequireOwner().HelpTagShow(QString()); }

void PTBButton::MouseUp() {
  // Spacers and disabled items never report a click.
  if (!Enabled || IsSpace) return;
  PaneToolBar& bar = RequireOwner();
  // A plain button always reports its click; a control item reports it only when the bar's UseIcon
  // answers false.
  if (!RectControl || !bar.UseIcon()) bar.MouseClick(this);
}

void PTBButton::PaintButton(QPainter& g) {
  PaneToolBar& bar = RequireOwner();
  PTBStyle& style = bar.RequireStyle();
  // The first state that holds decides the look: dragging before spacer, spacer before disabled,
  // disabled before selected. A selected button on a bar that has lost focus is drawn disabled.
  if (IsDragging) {
    MouseDrag(g);
  } else if (IsSpace) {
    style.DrawSpacer(g, *this, bar);
  } else if (bar.hasLostFocus() || !Enabled) {
    style.ButtonDisabled(g, *this, bar);
  } else if (!Selected) {
    style.ButtonNormal(g, *this, bar);
  } else {
    style.ButtonSelected(g, *this, bar);
  }
}
