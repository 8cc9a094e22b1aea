/*
 * Builds controls for shell windows that place them at fixed rectangles: labels that show their
 * text literally, wrap only when multi-line and ignore selection, and widgets with a solid
 * background colour.
 */
#include "app/ShellControls.h"

#include <QLabel>

namespace ShellControls {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                  bool multiLine, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);  // texts are shown as they are
  label->setWordWrap(multiLine);
  label->setAlignment(alignment);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setGeometry(place);
  return label;
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Window, colour);
  widget->setPalette(colours);
  // Without automatic filling, the palette's Window colour is not painted behind the widget.
  widget->setAutoFillBackground(true);
}

}  // namespace ShellControls
