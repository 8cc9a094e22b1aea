#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

#include "controls/LittleMiscButton.h"

class QPainter;

// One tab of the document tab strip. Not a widget: the strip places it,
// passes the mouse on to it and has it paint itself into the strip's
// drawing. Facing: 0 tabs along the top of the content, 1 along the bottom,
// 2 along the east side, 3 along the west side.
class CustomTab {
 public:
  static constexpr int kLeastLength = 75;
  static constexpr int kLongestLength = 200;
  static constexpr int kIconBox = 16;
  static constexpr int kCaptionGap = 3;
  static constexpr int kCaptionGaps = 7;
  static constexpr int kCaptionSize = 11;

  CustomTab(const QString& caption, const QImage& icon, bool closeBox, int facing);
  CustomTab(const QString& caption, bool closeBox, int facing);

  bool enabled = true;
  bool visible = true;
  QVariant tabTag;

  QString caption() const { return m_captionStr; }
  void setCaption(const QString& caption);
  bool closeBox() const { return m_closeBoxButton != nullptr; }
  void setCloseBox(bool on);
  QImage icon() const { return m_iconPic; }
  void setIcon(const QImage& icon);
  // The tab's size, in device-independent pixels.
  int width() const;
  void setWidth(int width);
  int height() const;
  void setHeight(int height);
  // The device pixel ratio its pictures are made for (1 at first); a new
  // ratio makes them anew.
  qreal pixelRatio() const { return m_ratio; }
  void setPixelRatio(qreal ratio);
  int index() const { return m_tabIndex; }
  void setIndex(int index) { m_tabIndex = index; }
  int x() const { return m_locX; }
  void setX(int x) { m_locX = x; }
  int y() const { return m_locY; }
  void setY(int y) { m_locY = y; }
  int facing() const { return m_facing; }

  bool mouseDown(int px, int py);
  bool mouseDrag(int px, int py);
  bool mouseMove(int px, int py);
  bool mouseUp(int px, int py);
  bool isClosing() const { return m_closing; }

  // Paints the tab at its place; front is true for the front-most tab.
  // stripSize is the size of the drawing the tab goes into.
  void paint(QPainter& g, bool front, const QSize& stripSize);

  // The composed face (background, outlines, icon, caption) and the close
  // box, for inspection.
  const QImage& face() const { return m_tabData; }
  const LittleMiscButton* closeBoxButton() const { return m_closeBoxButton.get(); }

 private:
  void buildTab(int size, bool force);
  void buildTabHorizontal(int size, bool force);
  void buildTabVertical(int size, bool force);
  void makeShape(int w, int h, const QImage& startMask, const QImage& endMask, const QPoint& endAt);
  QImage composeFace(int w, int h, int facing, int closeSpace) const;
  QImage backPattern() const;
  int optimumSize();
  bool hit(int px, int py) const;

  QString m_captionStr;
  std::unique_ptr<LittleMiscButton> m_closeBoxButton;
  bool m_closing = false;
  int m_facing = 0;
  QImage m_iconPic;
  int m_locX = 0;
  int m_locY = 0;
  bool m_mouseHit = false;
  QImage m_tabData;
  QImage m_tabPicture;   // only its size and shape (alpha) are kept between paints
  QRgb m_overlayFill = 0x000000;
  int m_tabIndex = 0;
  qreal m_ratio = 1;
};
