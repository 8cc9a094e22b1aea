#pragma once

#include <QColor>
#include <QWidget>

// One piece of the rounded search field's frame, drawn from the field's
// pictures: the label, the left cap with the search-menu arrow, the top or
// bottom edge, or the right cap that turns into a clear button while a search
// is active. All pieces share one 31-pixel-high frame whose pictures stand 4
// pixels below its top.
class cvRoundedTextFieldBorder : public QWidget {
  Q_OBJECT

 public:
  enum Piece { kLabel = 0, kLeftCap = 1, kTopEdge = 2, kBottomEdge = 3, kRightCap = 4 };
  static constexpr int kFrameHeight = 31;

  explicit cvRoundedTextFieldBorder(QWidget* parent = nullptr);

  // The piece drawn; any value outside 0 to 4 draws nothing.
  int BlueType = 0;
  // Left cap: shows the arrow and takes clicks.
  bool HasSearchMenu = false;
  // Right cap: shows the clear button and takes clicks.
  bool SearchActive = false;

  bool MouseInBounds() const { return m_bMouseInBounds; }
  bool MouseIsDown() const { return m_bMouseIsDown; }
  QColor BottomColor() const { return m_BottomColor; }

  // Paints the piece into g at (0, 0) and then raises Paint.
  void Render(QPainter& g, const QSize& size);
  // Paints `height` rows of the frame's middle, from its row `firstRow` on,
  // `width` wide, into g at (0, 0): what the edges show, and what stands
  // behind the field's text between them.
  static void RenderMiddleRows(QPainter& g, int width, int firstRow, int height);

  // The shadow colour of the label for an appearance theme identifier.
  static QColor ShadowColorFor(const QString& themeIdentifier);
  // The identifier of the current appearance theme; this platform has no
  // graphite appearance and answers the empty text.
  static QString CurrentAppearanceTheme();

 signals:
  // Raised at the end of every paint, so that an owner can draw on top.
  void Paint(QPainter& g);
  // Left cap: a taken press ended inside, at (x, y) in the cap's coordinates.
  void ShowSearchMenu(int x, int y);
  // Right cap: a taken press ended inside.
  void StopSearch();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetColors();
  bool TakesPress() const;

  bool m_bMouseInBounds = false;
  bool m_bMouseIsDown = false;
  QColor m_BottomColor;
};
