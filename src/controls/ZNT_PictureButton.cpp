/*
 * Keeps three looks of a picture button, enabled, disabled and pressed, derived from pictures in
 * straight ARGB, and paints one on a face and frame coloured by state. setIcon builds all three
 * from one picture; the first show emits Open and fills any look still null. Each paint renders
 * into a kept buffer, then copies it out.
 */
#include "controls/ZNT_PictureButton.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/PixelRatio.h"

namespace {

// A copy in straight (not premultiplied) ARGB, so pixel work sees the
// colours and the opacity apart.
QImage CopyPicture(const QImage& source) {
  // A null picture throws here, so each setter refuses a null image.
  if (source.isNull()) throw NilObjectException(QStringLiteral("ZNT_PictureButton: no picture"));
  return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

constexpr int kDisabledAlpha = 255 - 125;

}  // namespace

ZNT_PictureButton::ZNT_PictureButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QImage ZNT_PictureButton::MakeMaskedIcon(const QImage& icon) const {
  QImage copy = CopyPicture(icon);
  if (copy.hasAlphaChannel()) return copy;
  // A new mask, black over the button's own size: fully opaque there.
  QImage masked = copy.convertToFormat(QImage::Format_ARGB32);
  // The opaque area is the widget's size at call time, in icon pixels: a 20 x 20 button and an
  // icon of ratio 2 give 40 x 40, so a 48 x 48 icon gets transparent 8-pixel bands at right and
  // bottom.
  const QSize coveredSize = size() * masked.devicePixelRatio();  // in the icon's pixels
  for (int y = 0; y < masked.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x) {
      const bool covered = x < coveredSize.width() && y < coveredSize.height();
      line[x] = covered ? (line[x] | 0xFF000000) : (line[x] & 0x00FFFFFF);
    }
  }
  return masked;
}

QImage ZNT_PictureButton::MakeDisabledIcon(const QImage& icon) {
  QImage copy = CopyPicture(icon).convertToFormat(QImage::Format_ARGB32);
  // With alpha in the source, fully transparent pixels stay so and every other one, even at alpha
  // 30, gets 130; without alpha, every pixel gets 130.
  const bool hadMask = icon.hasAlphaChannel();
  for (int y = 0; y < copy.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x) {
      // Every pixel that shows at all becomes about half opaque.
      if (!hadMask || qAlpha(line[x]) != 0) line[x] = (line[x] & 0x00FFFFFF) | (kDisabledAlpha << 24);
    }
  }
  return copy;
}

QImage ZNT_PictureButton::MakePressedIcon(const QImage& icon) {
  QImage copy = CopyPicture(icon);
  for (int y = 0; y < copy.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x) {
      const QColor c = QColor::fromRgb(line[x]);
      float h, s, v;
      c.getHsvF(&h, &s, &v);
      // Brightness drops to 70 percent with hue and saturation kept, so white becomes about grey
      // 178; alpha comes from the original pixel because fromRgb ignores it.
      const QColor dark = QColor::fromHsvF(h, s, v * 0.7f);
      line[x] = qRgba(dark.red(), dark.green(), dark.blue(), qAlpha(line[x]));
    }
  }
  return copy;
}

void ZNT_PictureButton::setIcon(const QImage& icon) {
  QImage enabled = MakeMaskedIcon(icon);
  m_enabledIcon = enabled;
  // Both derive from the masked enabled look, so its transparent pixels stay transparent in them.
  m_disabledIcon = MakeDisabledIcon(m_enabledIcon);
  m_pressedIcon = MakePressedIcon(m_enabledIcon);
  repaint();
}

// Replaces one look only, without repainting; a later setIcon overwrites it.
void ZNT_PictureButton::setDisabledIcon(const QImage& icon) { m_disabledIcon = MakeMaskedIcon(icon); }

void ZNT_PictureButton::setPressedIcon(const QImage& icon) { m_pressedIcon = MakeMaskedIcon(icon); }

void ZNT_PictureButton::setValue(bool value) {
  if (value == m_value) return;
  m_value = value;
  repaint();
}

void ZNT_PictureButton::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_opened) return;
  m_opened = true;
  AppServices::Guard(QStringLiteral("ZNT_PictureButton.Open"), [this] {
    QImage working = m_enabledIcon;
    if (!m_backdrop.isNull()) {
      working = CopyPicture(m_backdrop);
      m_backdrop = QImage();
    }
    // Open comes before the fill, so a look an Open handler sets is kept; only looks still null
    // afterwards are made from the picture chosen before Open.
    emit Open();
    if (working.isNull()) return;
    if (m_enabledIcon.isNull()) m_enabledIcon = MakeMaskedIcon(working);
    if (m_disabledIcon.isNull()) m_disabledIcon = MakeDisabledIcon(working);
    if (m_pressedIcon.isNull()) m_pressedIcon = MakePressedIcon(working);
  });
}

void ZNT_PictureButton::Render(QPainter& g, bool active) const {
  const int w = width();
  const int h = height();
  const QImage* icon;
  QColor frame, face;
  // An inactive button shows the disabled look even while pressed or holding a value.
  if (!active) {
    icon = &m_disabledIcon;
    frame = QColor(194, 194, 194);
    face = QColor(239, 239, 239);
  } else if (m_value || m_bPressed) {
    icon = &m_pressedIcon;
    frame = QColor(117, 117, 117);
    face = QColor(172, 172, 172);
  } else {
    icon = &m_enabledIcon;
    frame = QColor(149, 149, 149);
    face = QColor(244, 244, 244);
  }
  if (!Transparent) g.fillRect(QRect(0, 0, w, h), face);
  if (HasBorder) {
    g.save();
    g.setPen(frame);
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRect(0, 0, w - 1, h - 1));
    g.restore();
  }
  if (icon->isNull()) return;
  const QSize iconSize = PixelRatio::SizeOf(*icon);
  // Centred, or at 0 when the icon is as large as the button: width 24 and an icon 16 wide give x
  // 4.
  const int x = iconSize.width() < w ? (w - iconSize.width()) / 2 : 0;
  const int y = iconSize.height() < h ? (h - iconSize.height()) / 2 : 0;
  if (Transparent && !HasBorder) {
    // Only the icon shows: everything else is transparent.
    g.save();
    // Source mode writes the transparency itself, clearing the reused buffer so nothing from an
    // earlier paint shows around the icon.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(QRect(0, 0, w, h), Qt::transparent);
    g.drawImage(x, y, *icon);
    g.restore();
    return;
  }
  g.drawImage(x, y, *icon);
}

void ZNT_PictureButton::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  const qreal ratio = devicePixelRatioF();
  // Reallocated only when the size or ratio changes; otherwise the same buffer is drawn over.
  if (PixelRatio::SizeOf(m_picBuffer) != size() || m_picBuffer.devicePixelRatio() != ratio)
    m_picBuffer = PixelRatio::Canvas(size(), ratio);
  {
    QPainter buffer(&m_picBuffer);
    Render(buffer, isEnabled() && isActiveWindow());
  }
  QPainter g(this);
  g.drawImage(0, 0, m_picBuffer);
}

bool ZNT_PictureButton::inside(int x, int y) const {
  return 0 <= x && x <= width() && 0 <= y && y <= height();
}

bool ZNT_PictureButton::Event_MouseDown() {
  const bool enabled = isEnabled();
  if (enabled) {
    m_bPressed = true;
    repaint();
  }
  // MouseDown is emitted even when disabled; the false return leaves m_pressTaken false, so the
  // press goes to the parent and its moves and release are skipped.
  emit MouseDown();
  return enabled;
}

void ZNT_PictureButton::Event_MouseDrag(int x, int y) {
  const bool in = inside(x, y);
  if (in == m_bPressed) return;
  m_bPressed = in;
  repaint();
}

void ZNT_PictureButton::Event_MouseUp(int x, int y) {
  if (!inside(x, y)) return;
  emit Action();
  emit MouseUp();
  // Action and MouseUp go out while m_bPressed is still set; with a value set the look stays
  // pressed, so no repaint.
  if (m_bPressed) {
    m_bPressed = false;
    if (!m_value) repaint();
  }
}

void ZNT_PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  AppServices::Guard(QStringLiteral("ZNT_PictureButton.MouseDown"),
                     [this] { m_pressTaken = Event_MouseDown(); });
  if (!m_pressTaken) event->ignore();
}

void ZNT_PictureButton::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressTaken) return;
  const QPoint p = event->position().toPoint();
  AppServices::Guard(QStringLiteral("ZNT_PictureButton.MouseDrag"),
                     [&] { Event_MouseDrag(p.x(), p.y()); });
}

void ZNT_PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pressTaken || event->button() != Qt::LeftButton) return;
  m_pressTaken = false;
  const QPoint p = event->position().toPoint();
  AppServices::Guard(QStringLiteral("ZNT_PictureButton.MouseUp"), [&] { Event_MouseUp(p.x(), p.y()); });
}
