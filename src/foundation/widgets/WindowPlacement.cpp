/*
 * Works on frame rectangles throughout. Helpers measure margins, areas and distances, ScreenFor
 * picks a screen, and KeepWithin and OntoScreen move or shrink a frame onto that screen's
 * available geometry. The window functions then convert back to client geometry by removing the
 * margins. KeepFrameOnScreen fits the frame at once when it is known; otherwise it leaves a
 * FrameKeeper child that watches the window's expose events and refits on the first one that
 * brings margins.
 */
#include "foundation/widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyle>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace WindowPlacement {
namespace {

// The strip along the top of a frame that has to show for the window to be
// taken by its title bar, and how much of its width.
constexpr int kTitleStrip = 20;
constexpr int kGripWidth = 100;

// Example: a frame at (0,0) of 800x630 with a client at (0,30) of 800x600 gives margins 0,30,0,0.
QMargins Between(const QRect& frame, const QRect& client) {
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

qint64 Area(const QRect& rect) {
  // The product is taken in 64 bits so that large rectangles cannot overflow int; an empty
  // rectangle counts as 0.
  return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

qint64 SquaredDistance(const QPoint& point, const QRect& rect) {
  // Each term is zero along an axis where the point lies within the rectangle; example: (1950,100)
  // against 0,0 1920x1080 gives dx 31 and dy 0, so the result is 961.
  const qint64 dx = std::max({0, rect.left() - point.x(), point.x() - rect.right()});
  const qint64 dy = std::max({0, rect.top() - point.y(), point.y() - rect.bottom()});
  return dx * dx + dy * dy;
}

// A window without a size of its own yet takes the size its layout asks for.
void EnsureSize(QWidget* window) {
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
}

// Brings the window's whole frame onto its screen once the window manager has
// told its size; false while it has not.
bool FitFrame(QWidget* window) {
  const QWindow* handle = window->windowHandle();
  const QMargins margins = handle ? handle->frameMargins() : QMargins();
  // Null margins mean the window manager has not reported the frame yet.
  if (margins.isNull()) return false;
  const QRect frame = window->geometry().marginsAdded(margins);
  // The least frame is the larger of the minimum size and its hint, grown by the margins, so the
  // client area never shrinks below it.
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(margins);
  const QRect fitted = OntoScreen(frame, least);
  if (fitted != frame) window->setGeometry(fitted.marginsRemoved(margins));
  return true;
}

// Waits for the first exposures of a window whose frame was not known when it
// was placed; it goes once the frame is known, or after a few exposures
// without one (a platform that draws no frame).
class FrameKeeper : public QObject {
 public:
  static constexpr char kName[] = "WindowPlacement.FrameKeeper";

  explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QString::fromLatin1(kName));
    // Needs the platform window to exist; KeepFrameOnScreen creates it before making a keeper.
    window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      // The keeper deletes itself after a successful fit, or on the third exposure that comes
      // without margins.
      if (FitFrame(m_window) || ++m_iExposures >= kExposures) deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr int kExposures = 3;
  QWidget* m_window;
  int m_iExposures = 0;
};

}  // namespace

QMargins FrameMargins(const QWidget* window, const QWidget* reference) {
  if (window && window->isVisible()) {
    const QMargins own = Between(window->frameGeometry(), window->geometry());
    if (!own.isNull()) return own;
  }
  if (reference && reference->window()->isVisible()) {
    const QWidget* other = reference->window();
    const QMargins theirs = Between(other->frameGeometry(), other->geometry());
    if (!theirs.isNull()) return theirs;
  }
  const QStyle* style = window ? window->style() : QApplication::style();
  return QMargins(0, style ? style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 0, 0, 0);
}

QScreen* ScreenFor(const QRect& rect) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (QScreen* screen : screens) {
    const qint64 area = Area(rect & screen->geometry());
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best) return best;
  // Reached only when no screen overlaps the rectangle at all.
  qint64 nearest = std::numeric_limits<qint64>::max();
  for (QScreen* screen : screens) {
    const qint64 distance = SquaredDistance(rect.center(), screen->geometry());
    if (distance < nearest) {
      best = screen;
      nearest = distance;
    }
  }
  return best ? best : QGuiApplication::primaryScreen();
}

QRect KeepWithin(const QRect& rect, const QRect& area) {
  QRect kept = rect;
  // Right and bottom are fixed before left and top, so an oversized rectangle ends at the area's
  // top left: x 100 with width 2000 in 0..1919 first moves to left -80, then to 0.
  if (kept.right() > area.right()) kept.moveRight(area.right());
  if (kept.bottom() > area.bottom()) kept.moveBottom(area.bottom());
  if (kept.left() < area.left()) kept.moveLeft(area.left());
  if (kept.top() < area.top()) kept.moveTop(area.top());
  return kept;
}

bool IsReachable(const QRect& frame) {
  const QRect strip(frame.left(), frame.top(), frame.width(), std::min(kTitleStrip, frame.height()));
  const int grip = std::min(kGripWidth, strip.width());
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shown = strip & screen->availableGeometry();
    // The strip's full height must show; example: a frame 60 wide needs all 60 pixels shown, while
    // one 500 wide needs 100.
    if (shown.height() == strip.height() && shown.width() >= grip) return true;
  }
  return false;
}

QRect ShrinkToScreen(const QRect& frame, const QSize& least) {
  const QScreen* screen = ScreenFor(frame);
  if (!screen) return frame;
  const QRect area = screen->availableGeometry();
  if (area.width() >= frame.width() && area.height() >= frame.height()) return frame;
  return OntoScreen(frame, least);
}

QRect OntoScreen(const QRect& frame, const QSize& least) {
  const QScreen* screen = ScreenFor(frame);
  if (!screen) return frame;
  const QRect area = screen->availableGeometry();
  // least is applied after the bound, so a minimum larger than the screen keeps the frame
  // oversized, and KeepWithin then puts its top left at the area's.
  return KeepWithin(QRect(frame.topLeft(), frame.size().boundedTo(area.size()).expandedTo(least)), area);
}

QRect Reachable(const QRect& frame) {
  if (IsReachable(frame)) return frame;
  const QScreen* screen = ScreenFor(frame);
  return screen ? KeepWithin(frame, screen->availableGeometry()) : frame;
}

void PlaceFrameAt(QWidget* window, const QPoint& frameTopLeft, const QMargins& margins) {
  EnsureSize(window);
  QRect frame(frameTopLeft, window->size().grownBy(margins));
  if (const QScreen* screen = ScreenFor(frame)) frame = KeepWithin(frame, screen->availableGeometry());
  // Placed by its client area: the frame is not drawn yet.
  window->setGeometry(frame.marginsRemoved(margins));
}

void KeepFrameOnScreen(QWidget* window) {
  // Removes any earlier keeper first, so at most one waits per window.
  delete window->findChild<QObject*>(QString::fromLatin1(FrameKeeper::kName), Qt::FindDirectChildrenOnly);
  if (!window->windowHandle()) window->winId();  // makes the platform window
  // A window not yet shown, or one whose frame is still unknown, gets a keeper.
  if (window->isVisible() && FitFrame(window)) return;
  new FrameKeeper(window);
}

void PlaceOver(QWidget* window, const QWidget* owner) {
  EnsureSize(window);
  const QWidget* ownerWindow = owner ? owner->window() : nullptr;
  const QMargins margins = FrameMargins(window, ownerWindow);
  const QSize frame = window->size().grownBy(margins);
  QRect area;
  if (ownerWindow && ownerWindow->isVisible()) {
    area = ownerWindow->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  // Example: an area of 0,0 1200x900 and a frame of 600x400 give (300,166). A frame taller than
  // the area starts at its top, and a wider one lands left of it until PlaceFrameAt moves it onto
  // the screen.
  const QPoint at(area.left() + (area.width() - frame.width()) / 2,
                  area.top() + std::max(0, area.height() - frame.height()) / 3);
  PlaceFrameAt(window, at, margins);
}

}  // namespace WindowPlacement
