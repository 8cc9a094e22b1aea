/*
 * Maps the three list brushes to palette roles and reads their colours from the application
 * palette's active group, with each 16-bit component brought down to 8 bits.
 */
#include "controls/qarColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRgba64>

#include <optional>

namespace qarColors {
namespace {
std::optional<QPalette::ColorRole> roleOfBrush(int brush) {
  switch (brush) {
    case kBrushHighlight:
      return QPalette::Highlight;
    case kBrushListRowEven:
      return QPalette::Base;
    case kBrushListRowOdd:
      return QPalette::AlternateBase;
    default:
      return std::nullopt;
  }
}
}  // namespace

QColor iAppsHighLightColor() { return rawThemeColor(kBrushHighlight); }
QColor listRowColorEven() { return rawThemeColor(kBrushListRowEven); }
QColor listRowColorOdd() { return rawThemeColor(kBrushListRowOdd); }

QColor rawThemeColor(int brush) {
  const std::optional<QPalette::ColorRole> role = roleOfBrush(brush);
  // Any brush number other than the three has no role and answers black.
  if (!role) return QColor(0, 0, 0);
  const QRgba64 c = QGuiApplication::palette().color(QPalette::Active, *role).rgba64();
  return ColorFromComponents(c.red(), c.green(), c.blue());
}

QColor ColorFromComponents(quint16 red, quint16 green, quint16 blue) {
  // 65535 / 257 is exactly 255; 0x8080 (32896) gives 128, while 32895 truncates to 127. Alpha is
  // not passed on.
  return QColor(red / 257, green / 257, blue / 257);
}

}  // namespace qarColors
