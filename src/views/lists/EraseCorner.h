#pragma once

#include <QWidget>

// The square where a list's two scroll bars meet, painted in the window fill
// colour so that it matches the window around the list.
class EraseCorner : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 15;
  static constexpr int kHeight = 14;

  explicit EraseCorner(QWidget* parent = nullptr);

  // Moves the corner over the list's bottom right corner, reaching one pixel
  // past its right edge; the corner keeps its size.
  void PlaceAt(const QWidget& list);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
