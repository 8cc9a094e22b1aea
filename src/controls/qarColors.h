#pragma once

#include <QColor>
#include <QtGlobal>

// The colours of the current appearance for the list controls: the highlight
// of a selected row and the backgrounds of even and odd rows. Every call asks
// the application palette again, so a change of theme shows at the next paint.
namespace qarColors {

// Brush numbers of the theme colours.
constexpr int kBrushHighlight = -5;
constexpr int kBrushListRowEven = 56;
constexpr int kBrushListRowOdd = 57;

QColor iAppsHighLightColor();
QColor listRowColorEven();
QColor listRowColorOdd();

// The colour of a theme brush; black for a brush the palette has no colour for.
QColor rawThemeColor(int brush);

// A colour from three 16-bit components, each brought to 0..255 by integer
// division by 257.
QColor ColorFromComponents(quint16 red, quint16 green, quint16 blue);

}  // namespace qarColors
