/*
 * Draws a utility button from one of three picture sets chosen by its type. Render loads the set
 * on demand, composes picture and border lines in a buffer at the painter's pixel ratio, and
 * copies the buffer out. The picture is the disabled one unless the control is enabled in the
 * active window, and the pressed one while a press is held over it.
 */
#include "controls/UtilityButton.h"

#include <QPainter>

#include "controls/ControlPictures.h"
#include "foundation/PixelRatio.h"

namespace {
struct PictureSet {
  const char* normal;
  const char* pressed;
  const char* disabled;
};

constexpr PictureSet kPictureSets[] = {
    {"borderlessAddImage", "borderlessAddPressed", "borderlessAddImageDisabled"},
    {"borderlessRemoveImage", "borderlessRemovePressed", "borderlessRemoveImageDisabled"},
    {"borderlessActionImage", "borderlessActionPressed", "borderlessActionImageDisabled"},
};

bool KnownType(int type) { return type >= UtilityButton::kAdd && type <= UtilityButton::kAction; }
}  // namespace

UtilityButton::UtilityButton(QWidget* parent) : PushCanvas(parent) {}

void UtilityButton::SetEnabled(bool enabled) {
  setEnabled(enabled);
  m_bIsEnabled = enabled;
  update();
}

void UtilityButton::Initialize() {
  // Render calls this only after KnownType, so the type here is 0 to 2.
  const PictureSet& set = kPictureSets[m_iType];
  m_pNormal = ControlPictures::Picture(QLatin1String(set.normal));
  m_pPressed = ControlPictures::Picture(QLatin1String(set.pressed));
  m_pDisabled = ControlPictures::Picture(QLatin1String(set.disabled));
}

void UtilityButton::Render(QPainter& g, const QSize& size) {
  // A button of a kind that has no pictures draws nothing at all.
  if (!KnownType(m_iType)) return;
  // While any of the three pictures is null, each render asks for all three again.
  if (m_pNormal.isNull() || m_pPressed.isNull() || m_pDisabled.isNull()) Initialize();
  const int w = size.width();
  const int h = size.height();
  if (w < 1 || h < 1) return;

  QImage buffer = PixelRatio::Canvas(QSize(w, h), PixelRatio::Of(g));
  QPainter p(&buffer);
  const int dx = m_bHasBorder && m_iType == kAdd ? 1 : 0;
  const int dy = m_bHasTopBorder ? 1 : 0;
  const bool live = ActiveAndEnabled();
  const QImage& picture = !live ? m_pDisabled : PressedInside() ? m_pPressed : m_pNormal;
  if (!picture.isNull()) p.drawImage(dx, dy, picture);

  // The lines turn darker grey only while a live button is pressed.
  p.setPen(live && PressedInside() ? QColor(120, 120, 120) : QColor(184, 184, 184));
  if (m_bHasBorder) {
    if (m_iType == kAdd) p.drawLine(0, 0, 0, h - 1);
    p.drawLine(0, h - 1, w, h - 1);
  }
  if (m_bHasTopBorder) p.drawLine(0, 0, w, 0);
  p.end();
  g.drawImage(0, 0, buffer);
}
