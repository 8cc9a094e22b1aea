#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The controls of the bottom bars, made as they are designed, in the named
// font ("System", "SmallSystem").
namespace BarControls {

// A hidden, enabled push button, neither default nor cancel button.
QPushButton* MakeButton(QWidget* bar, const QString& name, const QString& caption,
                        const QString& fontName, const QRect& place);

// A transparent, unselectable one-line label of black plain text (a text that
// looks like markup shows as it stands).
QLabel* MakeLabel(QWidget* bar, const QString& name, const QString& text, Qt::Alignment alignment,
                  const QString& fontName, const QRect& place);

}  // namespace BarControls
