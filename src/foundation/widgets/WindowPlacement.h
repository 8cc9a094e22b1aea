#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Where windows open: on a screen, and over the window they belong to.
//
// A window's place is given here by its frame, the outer rectangle with the
// title bar and borders the window manager draws. Before a window is shown
// the window manager has not drawn that frame yet, so its size is taken from
// a window that is shown (the owner); the window itself is then placed by its
// client area, which the platform never moves, whatever it does with frames.
// All rectangles are global, in device-independent pixels. Main thread only.
namespace WindowPlacement {

// The frame round the window: its own once it has one, else that of the
// reference window, else a title bar as high as the style draws one.
QMargins FrameMargins(const QWidget* window, const QWidget* reference = nullptr);

// The screen that shows the most of the rectangle; when none shows any of
// it, the screen nearest to it. Null only when there is no screen at all.
QScreen* ScreenFor(const QRect& rect);

// The rectangle moved as little as possible to lie wholly within the area;
// one larger than the area has its top left corner at the area's.
QRect KeepWithin(const QRect& rect, const QRect& area);

// Whether a window with this frame can be taken by its title bar: the top
// strip of the frame lies on the usable part of a screen, over at least
// 100 pixels of its width (all of it when narrower).
bool IsReachable(const QRect& frame);

// A frame larger than the usable part of its screen (ScreenFor) shrunk to
// it, though never below least, and moved onto it; any other as it is.
QRect ShrinkToScreen(const QRect& frame, const QSize& least);

// The frame shrunk to the usable part of its screen (ScreenFor) where it is
// larger, though never below least, and moved as little as possible to lie
// wholly on it.
QRect OntoScreen(const QRect& frame, const QSize& least);

// The frame rectangle brought wholly onto the usable part of its screen
// (ScreenFor), unless it is reachable where it stands.
QRect Reachable(const QRect& frame);

// Places the window so that its frame, with the margins given, has its top
// left corner at frameTopLeft, moved onto the usable part of the screen so
// that the whole frame shows. The window keeps its size; a window that has
// none of its own yet takes its size hint.
void PlaceFrameAt(QWidget* window, const QPoint& frameTopLeft, const QMargins& margins);

// Keeps the whole frame of a window that is being shown on the usable part
// of its screen, shrinking the window where it must, though never below its
// least size. Before the window is mapped the window manager has not told
// the frame's size yet, and a place worked out with a guessed frame can leave
// a border or more off the screen: the window is then brought on as soon as
// its frame is known, once.
void KeepFrameOnScreen(QWidget* window);

// Places a dialog or tool window over its owner: centred across it, a third
// of the way down, wholly on the owner's screen. Without an owner (or one
// not shown) it is centred on the primary screen.
void PlaceOver(QWidget* window, const QWidget* owner);

}  // namespace WindowPlacement
