/*
 * Helpers for control tests. Pictures installs a name lookup as the ControlPictures source while
 * it lives and clears that source when destroyed. Render paints into an offscreen image at a
 * chosen pixel ratio. ShowActive, Mouse and Click drive windows and send synthetic mouse events.
 * InkColumns and HasColour scan rendered images for the tests' checks.
 */
#include "ctlpictures_fixture.h"

#include <QPainter>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include "controls/ControlPictures.h"

namespace ctltest {

Pictures::Pictures() {
  // The lambda captures this, so lookups read m_pictures live. QMap::value gives a null QImage for
  // an unknown name.
  ControlPictures::SetSource([this](const QString& name) { return m_pictures.value(name); });
}

// Clears the source so controls cannot call the lambda after this object and its map are gone.
Pictures::~Pictures() { ControlPictures::SetSource(nullptr); }

void Pictures::Add(const QString& name, const QSize& size, const QColor& colour) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(colour);
  Add(name, picture);
}

void Pictures::Add(const QString& name, const QImage& picture) { m_pictures.insert(name, picture); }

QImage Render(const QSize& size, const std::function<void(QPainter&)>& paint,
              const QColor& background, qreal ratio) {
  // For example, 160x22 at ratio 2 gives 320x44 pixels. setDevicePixelRatio keeps the painter's
  // coordinates at 160x22, so drawing lands where it would at 1x.
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(background);
  QPainter painter(&image);
  paint(painter);
  // Ends painting before the image is returned, so the painter no longer holds the image.
  painter.end();
  return image;
}

bool ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QElapsedTimer timer;
  timer.start();
  // Polls for up to 5000 ms, processing events in slices of at most 50 ms. The result is false if
  // the window never becomes active.
  while (!window->isActiveWindow() && timer.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return window->isActiveWindow();
}

void Mouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
  // A move reports no changed button but still holds the left one, which makes it a drag. After a
  // release no button is held.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, const QPoint& at) {
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

QPair<int, int> InkColumns(const QImage& image, const QRect& rect, const QColor& background) {
  int left = -1;
  int right = -1;
  // Clipping to the image keeps pixelColor in bounds. An empty intersection skips the loops and
  // yields (-1, -1).
  const QRect area = rect.intersected(image.rect());
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      // The scan goes column by column and stops at a column's first ink pixel. Left is set once
      // and right moves to each later inked column.
      if (image.pixelColor(x, y) != background) {
        if (left < 0) left = x;
        right = x;
        break;
      }
    }
  }
  return {left, right};
}

bool HasColour(const QImage& image, const QRect& rect, const QColor& colour) {
  const QRect area = rect.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // An exact comparison, alpha included, so a blended shade does not match.
      if (image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

}  // namespace ctltest
