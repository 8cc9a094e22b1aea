#pragma once

#include <QWidget>

#include <functional>

// A plain drawing area whose owner paints it; it takes no keyboard focus.
class WindowCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit WindowCanvas(QWidget* parent = nullptr);

  // Paints the canvas; the painter's origin is its top-left corner.
  std::function<void(QPainter& g, const QSize& size)> onPaint;

  // The canvas drawn into an image of its size at the given pixel ratio.
  QImage Render(qreal devicePixelRatio = 1.0);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
