#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The look that the inspector's panels share.
namespace PanelStyle {

// The background of the inspectors and their panels.
constexpr QRgb kBackColor = 0xFFD9DFE7;

// Fills the widget's background with the colour.
void SetBackColor(QWidget* widget, QColor color);
// The colour of the widget's text (a label's or a text field's).
void SetTextColor(QWidget* widget, QColor color);
QColor TextColor(const QWidget* widget);
// A field label: bold, 4C4C4C, in the small system font.
QLabel* NewLabel(const QString& caption, QWidget* parent);

}  // namespace PanelStyle
