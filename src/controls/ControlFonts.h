#pragma once

#include <QFont>
#include <QString>

// Turns the font names and sizes that the controls were designed with into
// Qt fonts. "System" is the application font and "SmallSystem" the same font a
// little smaller; any other name is a font family. Size 0 keeps the font's
// default size; any other size is that many pixels.
namespace ControlFonts {

QFont Font(const QString& name, int size, bool bold = false);

}  // namespace ControlFonts
