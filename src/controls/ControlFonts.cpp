/*
 * Builds a QFont from a design-time name, size and weight, starting from the application font.
 */
#include "controls/ControlFonts.h"

#include <QApplication>

namespace ControlFonts {

QFont Font(const QString& name, int size, bool bold) {
  QFont font = QApplication::font();
  if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0) {
    // pixelSize() is -1 for a point-sized font, so the shrink follows whichever unit is set: 13px
    // becomes 11px, and 12pt becomes 10.2pt.
    if (font.pixelSize() > 0) {
      font.setPixelSize(qMax(1, font.pixelSize() - 2));
    } else {
      font.setPointSizeF(qMax(1.0, font.pointSizeF() * 0.85));
    }
  } else if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) {
    font.setFamilies({name});
  }
  if (size > 0) font.setPixelSize(size);
  font.setBold(bold);
  return font;
}

}  // namespace ControlFonts
