#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace ctltest {

// Serves plain pictures, made by the test, to the controls by name while it
// lives; every other name gives a null picture.
class Pictures {
 public:
  Pictures();
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // A picture of one colour.
  void Add(const QString& name, const QSize& size, const QColor& colour);
  void Add(const QString& name, const QImage& picture);

 private:
  QMap<QString, QImage> m_pictures;
};

// Records every point that a control's (x, y) signal reports.
class PointLog {
 public:
  template <typename Control, typename Signal>
  PointLog(Control* control, Signal signal) {
    QObject::connect(control, signal, &m_context, [this](int x, int y) { m_points.append({x, y}); });
  }
  size_t size() const { return static_cast<size_t>(m_points.size()); }
  QPoint operator[](int i) const { return m_points.at(i); }
  QPoint takeFirst() { return m_points.takeFirst(); }

 private:
  QObject m_context;
  QList<QPoint> m_points;
};

// Counts the emissions of a signal while it lives.
class Counter {
 public:
  template <typename Sender, typename Signal>
  Counter(Sender* sender, Signal signal) {
    QObject::connect(sender, signal, &m_context, [this] { ++m_count; });
  }
  int count() const { return m_count; }
  void reset() { m_count = 0; }

 private:
  QObject m_context;
  int m_count = 0;
};

// Runs paint on a new image of the given size, first filled with background.
// At a ratio of 2 the image has twice the pixels each way and says so, as a
// screen of twice the density does.
QImage Render(const QSize& size, const std::function<void(QPainter&)>& paint,
              const QColor& background = QColor(1, 2, 3), qreal ratio = 1);

// Shows the widget's window and waits until it is the active window.
bool ShowActive(QWidget* window);

// Sends one mouse event with the left button to the widget: a press, a drag
// (a move with the button held) or a release, at a point in its coordinates.
void Mouse(QWidget* widget, QEvent::Type type, const QPoint& at);
// A press and a release at the same point.
void Click(QWidget* widget, const QPoint& at);

// The leftmost and rightmost columns holding a pixel of a colour other than
// background inside rect; (-1, -1) when there is none.
QPair<int, int> InkColumns(const QImage& image, const QRect& rect, const QColor& background);

// Whether any pixel of rect has exactly the colour.
bool HasColour(const QImage& image, const QRect& rect, const QColor& colour);

}  // namespace ctltest
