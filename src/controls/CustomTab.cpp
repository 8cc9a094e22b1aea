/*
 * Builds and paints one tab from named pictures. Each build makes two images: a face (stretched
 * background, outlines, icon, elided caption) and a shape whose alpha, cut at both ends by masks,
 * gives the tab's outline. Horizontal facings compose the face directly. Vertical facings compose
 * it lying down and turn it a quarter turn. Setters that change the content rebuild with force.
 * paint tints a copy of the face for back, hovered or disabled states, cuts it by the shape and
 * draws the close box over it. While a press is on the close box, mouse events go to that box.
 */
#include "controls/CustomTab.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>

#include "controls/CustomTabGlobals.h"
#include "foundation/PixelRatio.h"

namespace {

using CustomTabGlobals::Picture;

int WidthOf(const char* name) { return CustomTabGlobals::PictureWidth(QString::fromLatin1(name)); }
int HeightOf(const char* name) { return CustomTabGlobals::PictureHeight(QString::fromLatin1(name)); }

// The tint laid over a tab: one colour under a uniform grey mask of 0x888888.
constexpr int kTintAlpha = 255 - 0x88;

// SourceAtop lays the tint only where the target already has alpha, so clear pixels stay clear.
// The colour goes on at alpha 255 - 0x88 = 119.
void DrawTint(QImage& target, QRgb colour) {
  QPainter p(&target);
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  QColor c = QColor::fromRgb(colour);
  c.setAlpha(kTintAlpha);
  p.fillRect(QRect(QPoint(0, 0), PixelRatio::SizeOf(target)), c);
}

// Each call makes a fresh button, so turning the close box off and on again starts it with no
// press state.
std::unique_ptr<LittleMiscButton> MakeCloseBox() {
  return std::make_unique<LittleMiscButton>(Picture("closeBoxData"), Picture("closeBoxMask"),
                                            Picture("closeBoxMaskOver"),
                                            Picture("closeBoxMaskClicked"));
}

}  // namespace

// The first build passes size 0. A horizontal build ignores the size, and a vertical one takes 0
// to mean the optimum length.
CustomTab::CustomTab(const QString& caption, const QImage& icon, bool closeBox, int facing)
    : m_captionStr(caption), m_facing(facing), m_iconPic(icon) {
  if (closeBox) m_closeBoxButton = MakeCloseBox();
  buildTab(0, false);
}

CustomTab::CustomTab(const QString& caption, bool closeBox, int facing)
    : CustomTab(caption, QImage(), closeBox, facing) {}

void CustomTab::setCaption(const QString& caption) {
  // A new caption forces the rebuild, because the length may stay the same while the text on the
  // face changes, and an unforced build would then keep the old face.
  if (caption == m_captionStr) return;
  m_captionStr = caption;
  buildTab(0, true);
}

void CustomTab::setCloseBox(bool on) {
  if (on == closeBox()) return;
  if (on) {
    m_closeBoxButton = MakeCloseBox();
  } else {
    m_closeBoxButton.reset();
  }
  buildTab(0, true);
}

// There is no comparison here, so every call rebuilds the tab with force.
void CustomTab::setIcon(const QImage& icon) {
  m_iconPic = icon;
  buildTab(0, true);
}

void CustomTab::setPixelRatio(qreal ratio) {
  if (ratio == m_ratio) return;
  m_ratio = ratio;
  // A vertical tab passes its current height so that it keeps its length under the new ratio; for
  // example, a height of 120 gives max(75, min(120, optimum)). A horizontal tab recomputes its
  // length anyway.
  buildTab(m_facing >= 2 ? height() : 0, true);
}

int CustomTab::width() const { return PixelRatio::SizeOf(m_tabPicture).width(); }

int CustomTab::height() const { return PixelRatio::SizeOf(m_tabPicture).height(); }

void CustomTab::setWidth(int width) {
  if (width != this->width()) buildTab(width, false);
}

// For a vertical tab the height is its length, clamped between kLeastLength and the optimum: 300
// with an optimum of 140 gives 140. A horizontal build ignores the value, so the height stays the
// picture's thickness.
void CustomTab::setHeight(int height) {
  if (height != this->height()) buildTab(height, false);
}

// An icon larger than kIconBox on either side is scaled down here and kept, so later calls see the
// smaller icon.
int CustomTab::optimumSize() {
  const QSize iconSize = PixelRatio::SizeOf(m_iconPic);
  if (!m_iconPic.isNull() && (iconSize.width() > kIconBox || iconSize.height() > kIconBox)) {
    m_iconPic = CustomTabGlobals::scaleToFit(m_iconPic, kIconBox, kIconBox, 1, 0xFFFFFF);
  }
  const int iconSpace = m_iconPic.isNull() ? 0 : kIconBox;
  const int closeSpace = closeBox() ? WidthOf("closeBoxData") : 0;
  const int textWidth = CustomTabGlobals::stringWidth(m_captionStr, kCaptionSize, "System");
  // For example, with outlines 10 and 10 wide, an icon, a close box 14 wide and text 60 wide: 10 +
  // 16 + 7 + 14 + 10 + 60 = 117.
  return WidthOf("leftTabOutline") + iconSpace + kCaptionGaps + closeSpace +
         WidthOf("rightTabOutline") + textWidth;
}

QImage CustomTab::backPattern() const {
  switch (m_facing) {
    case 0:
    case 2:
    case 3:
      return Picture("tabBackground");
    case 1:
      return Picture("tabBackgroundS");
    default:
      return QImage();
  }
}

// Any facing other than 0 to 3 builds nothing; the pictures stay null and paint draws nothing.
void CustomTab::buildTab(int size, bool force) {
  if (m_facing == 0 || m_facing == 1) {
    buildTabHorizontal(size, force);
  } else if (m_facing == 2 || m_facing == 3) {
    buildTabVertical(size, force);
  }
}

QImage CustomTab::composeFace(int w, int h, int facing, int closeSpace) const {
  QImage face = PixelRatio::Canvas(QSize(w, h), m_ratio, Qt::white);
  QPainter g(&face);
  const QImage back = facing == 1 ? Picture("tabBackgroundS") : Picture("tabBackground");
  // The background is stretched over the whole face. The right outline is anchored to the
  // bottom-right corner, whatever its size.
  if (!back.isNull()) g.drawImage(QRect(0, 0, w, h), back);
  if (const QImage* left = CustomTabGlobals::leftTabImg(facing); left && !left->isNull()) {
    g.drawImage(0, 0, *left);
  }
  if (const QImage* right = CustomTabGlobals::rightTabImg(facing); right && !right->isNull()) {
    const QSize size = PixelRatio::SizeOf(*right);
    g.drawImage(w - size.width(), h - size.height(), *right);
  }
  const int leftWidth = WidthOf("leftTabOutline");
  int captionStart = leftWidth + kCaptionGap;
  int iconSpace = 0;
  if (!m_iconPic.isNull()) {
    const QSize iconSize = PixelRatio::SizeOf(m_iconPic);
    // The icon is centred vertically, one pixel low: h 22 and an icon 16 high give y = 3 + 1 = 4.
    g.drawImage(leftWidth, static_cast<int>((h - iconSize.height()) / 2.0) + 1, m_iconPic);
    captionStart = leftWidth + iconSize.width() + kCaptionGap;
    iconSpace = kIconBox;
  }
  const int room =
      w - (leftWidth + iconSpace + kCaptionGaps + closeSpace + WidthOf("rightTabOutline"));
  const QFont font = CustomTabGlobals::FontFor("System", kCaptionSize);
  g.setFont(font);
  g.setPen(QColor(0, 0, 0));
  const QFontMetrics metrics(font);
  // Measured as the tab's length was, so a caption that set the length fits.
  const QString text = CustomTabGlobals::stringWidth(m_captionStr, kCaptionSize, "System") <= room
                           ? m_captionStr
                           : metrics.elidedText(m_captionStr, Qt::ElideRight, std::max(room, 0));
  // The text's ascent is centred in the height: h 22 and ascent 11 give a baseline of 16.
  const int baseline = static_cast<int>((h + metrics.ascent()) / 2.0);
  g.drawText(captionStart, baseline, text);
  return face;
}

void CustomTab::makeShape(int w, int h, const QImage& startMask, const QImage& endMask,
                          const QPoint& endAt) {
  // Opaque, with the two ends cut by their masks; the tint starts black.
  m_tabPicture = PixelRatio::Canvas(QSize(w, h), m_ratio, QColor(0, 0, 0, 255), QImage::Format_ARGB32);
  // Only the ends are shaped, the start mask at the origin and the end mask at endAt; the middle
  // stays fully opaque.
  CustomTabGlobals::PasteMaskAlpha(m_tabPicture, startMask, 0, 0);
  CustomTabGlobals::PasteMaskAlpha(m_tabPicture, endMask, endAt.x(), endAt.y());
  m_overlayFill = 0x000000;
}

void CustomTab::buildTabHorizontal(int /*size*/, bool force) {
  // The horizontal length ignores size and is the optimum clamped to 75..200: 117 stays 117, 40
  // becomes 75 and 260 becomes 200.
  const int length = std::max(kLeastLength, std::min(kLongestLength, optimumSize()));
  // Unforced, an unchanged length keeps the current pictures. A first build always goes through,
  // because the picture is still null.
  if (!m_tabPicture.isNull() && width() == length && !force) return;
  const int thickness = HeightOf("tabBackground");
  // Without a tabBackground picture there is no thickness; both images become null and paint draws
  // nothing.
  if (thickness <= 0) {
    m_tabPicture = m_tabData = QImage();
    return;
  }
  const int w = length;
  const int h = thickness;

  const QImage endMask = Picture(m_facing == 1 ? "rightTabMaskS" : "rightTabMask");
  makeShape(w, h, Picture(m_facing == 1 ? "leftTabMaskS" : "leftTabMask"), endMask,
            QPoint(w - PixelRatio::SizeOf(endMask).width(), 0));

  int closeSpace = 0;
  if (m_closeBoxButton) {
    const int cw = WidthOf("closeBoxData");
    // The close box sits just inside the right outline and is centred vertically, one pixel low: h
    // 22 and a box 14 high give y = 4 + 1 = 5.
    m_closeBoxButton->x = w - WidthOf("rightTabOutline") - cw;
    m_closeBoxButton->y = static_cast<int>((h - HeightOf("closeBoxData")) / 2.0) + 1;
    closeSpace = cw;
  }
  // Passing m_facing lets a bottom-facing tab use the S background and outlines.
  m_tabData = composeFace(w, h, m_facing, closeSpace);
}

void CustomTab::buildTabVertical(int size, bool force) {
  const int optimum = optimumSize();
  // A positive size is clamped below by kLeastLength and above by the optimum, not by
  // kLongestLength. Size 0 takes the optimum unclamped, so an optimum of 260 stays 260.
  const int length = size > 0 ? std::max(kLeastLength, std::min(size, optimum)) : optimum;
  if (!m_tabPicture.isNull() && height() == length && !force) return;
  const int thickness = HeightOf("tabBackground");
  if (thickness <= 0 || length <= 0) {
    m_tabPicture = m_tabData = QImage();
    return;
  }
  const int t = thickness;
  const int l = length;

  const QImage bottomMask = Picture(m_facing == 2 ? "rightTabMaskE" : "leftTabMaskW");
  // Width is the thickness and height the length; the two masks go on the top and bottom ends.
  // Facing 2 puts leftTabMaskE on top and rightTabMaskE below; facing 3 puts rightTabMaskW on top
  // and leftTabMaskW below.
  makeShape(t, l, Picture(m_facing == 2 ? "leftTabMaskE" : "rightTabMaskW"), bottomMask,
            QPoint(0, l - PixelRatio::SizeOf(bottomMask).height()));

  int closeSpace = 0;
  if (m_closeBoxButton) {
    const int cw = WidthOf("closeBoxData");
    const int rw = WidthOf("rightTabOutline");
    // The box is centred across the thickness. It sits near the bottom for facing 2 and near the
    // top for facing 3, where the quarter turn puts the right end of the lying face.
    int cx = static_cast<int>((t - cw) / 2.0);
    if (m_facing == 2) {
      m_closeBoxButton->y = l - rw - cw;
    } else {
      cx += 1;
      m_closeBoxButton->y = rw;
    }
    m_closeBoxButton->x = cx;
    closeSpace = cw;
  }
  // The face is composed lying down with the top-facing pictures, then
  // turned a quarter turn about its centre.
  const QImage lying = composeFace(l, t, 0, closeSpace);
  m_tabData = PixelRatio::Canvas(QSize(t, l), m_ratio, Qt::white);
  QPainter g(&m_tabData);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  // Moving to the target centre, rotating, then moving back by half the lying size turns the
  // l-by-t face into the t-by-l canvas. The -1 and -2 shift the result by a pixel or two.
  QTransform turn;
  if (m_facing == 2) {
    turn.translate(t / 2.0 - 1, l / 2.0);
    turn.rotate(90);
  } else {
    turn.translate(t / 2.0, l / 2.0 - 2);
    turn.rotate(-90);
  }
  turn.translate(-l / 2.0, -t / 2.0);
  g.setTransform(turn);
  g.drawImage(0, 0, lying);
}

// Both far edges are inclusive, so a point one past the tab's last pixel still hits.
bool CustomTab::hit(int px, int py) const {
  return visible && enabled && m_locX <= px && px <= m_locX + width() && m_locY <= py &&
         py <= m_locY + height();
}

bool CustomTab::mouseDown(int px, int py) {
  // The box gets the press in tab-local coordinates, and m_closing records whether it took it. The
  // press counts as handled if it hit the tab or the box.
  m_closing = m_closeBoxButton ? m_closeBoxButton->mouseDown(px - m_locX, py - m_locY) : false;
  return hit(px, py) || m_closing;
}

bool CustomTab::mouseDrag(int px, int py) {
  if (!visible || !enabled) return false;
  // With no press on the close box, a drag only tracks whether the pointer is over the tab. It
  // reports true when that changes, which paint shows as the hover tint of a back tab.
  if (!m_closeBoxButton || !m_closing) {
    const bool old = m_mouseHit;
    m_mouseHit = hit(px, py);
    return m_mouseHit != old;
  }
  // During a close-box press the drag reaches the box only when its mouseMove reports a change.
  if (!m_closeBoxButton->mouseMove(px - m_locX, py - m_locY)) return false;
  m_closeBoxButton->mouseDrag(px - m_locX, py - m_locY);
  return true;
}

bool CustomTab::mouseMove(int px, int py) {
  if (!visible || !enabled || !m_closeBoxButton) return false;
  return m_closeBoxButton->mouseMove(px - m_locX, py - m_locY);
}

bool CustomTab::mouseUp(int px, int py) {
  // The hover mark is cleared on every release, before anything else is checked.
  m_mouseHit = false;
  if (m_closeBoxButton && m_closing) {
    m_closing = false;
    return m_closeBoxButton->mouseUp(-1, -1);
  }
  return hit(px, py);
}

void CustomTab::paint(QPainter& g, bool front, const QSize& stripSize) {
  if (!visible || m_tabData.isNull() || m_tabPicture.isNull()) return;
  // The tints go on a premultiplied copy, so they never build up in m_tabData from one paint to
  // the next.
  QImage work = m_tabData.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A hovered back tab takes m_overlayFill, which is black after any paint of an enabled tab. An
  // unhovered back tab takes grey 0x888888. Both go on at alpha 119.
  if (m_mouseHit && !front) {
    DrawTint(work, m_overlayFill);
  } else if (!front) {
    m_overlayFill = 0x888888;
    DrawTint(work, m_overlayFill);
  }
  // A disabled tab, the front one too, gets a white tint on top of any other.
  if (!enabled) {
    m_overlayFill = 0xFFFFFF;
    DrawTint(work, m_overlayFill);
  } else if (m_overlayFill != 0x000000) {
    m_overlayFill = 0x000000;
  }
  // Cut the tab's shape out of the tinted face.
  {
    QPainter shape(&work);
    // DestinationIn scales each face pixel by the shape's alpha, so the masked ends become
    // transparent.
    shape.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    shape.drawImage(0, 0, m_tabPicture);
  }
  g.drawImage(m_locX, m_locY, work);
  // The close box is drawn after the cut, at the tab's place, and is not masked.
  if (m_closeBoxButton) m_closeBoxButton->paint(g, m_locX, m_locY);
  // Only the front tab draws the separator along the strip's edge that touches the content.
  if (!front) return;

  QImage separator;
  QRect target;
  const int w = width();
  const int h = height();
  // The lambda captures separator by reference, so it measures the picture that each case assigns
  // just before calling it.
  const auto thickness = [&separator](bool across) {
    const QSize size = PixelRatio::SizeOf(separator);
    return across ? size.width() : size.height();
  };
  switch (m_facing) {
    case 0:
      separator = Picture("tabTopMostSeparator");
      // The separator runs along the strip's bottom, inset one pixel each side: a tab at x 40 that
      // is 120 wide, in a strip 24 high, with a separator 2 high, gives the rect (41, 22, 118, 2).
      target = QRect(m_locX + 1, stripSize.height() - thickness(false), w - 2, thickness(false));
      break;
    case 1:
      separator = Picture("tabTopMostSeparatorS");
      target = QRect(m_locX + 1, 0, w - 2, thickness(false));
      break;
    case 2:
      separator = Picture("tabTopMostSeparatorE");
      // The side facings use the separator's width as the thickness and run it along the tab's
      // height, minus one pixel at each end.
      target = QRect(0, m_locY + 1, thickness(true), h - 2);
      break;
    case 3:
      separator = Picture("tabTopMostSeparatorW");
      target = QRect(stripSize.width() - thickness(true), m_locY + 1, thickness(true), h - 2);
      break;
    default:
      return;
  }
  // If the picture is missing, the rect has zero thickness and isValid() fails as well.
  if (!separator.isNull() && target.isValid()) g.drawImage(target, separator);
}
