#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Synthetic tab-strip pictures of known sizes and colours, so the tab
// geometry and tints can be checked to the pixel.
namespace tabfixture {

constexpr QRgb kBackground = 0xDDDDDD;
constexpr int kThickness = 20;
constexpr int kOutlineWidth = 6;
constexpr int kCloseBox = 12;
constexpr int kSeparator = 4;

QImage Picture(const QString& name);
// Installs the pictures above as the tab strip's picture source.
void Install();

}  // namespace tabfixture
