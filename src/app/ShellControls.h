#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Small helpers for the shell's windows, which place their controls at fixed
// spots.
namespace ShellControls {

// A plain-text label with the given name, place and alignment; a multi-line
// label wraps its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                  bool multiLine = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// Fills the widget's background with the colour.
void SetBackground(QWidget* widget, const QColor& colour);

}  // namespace ShellControls
