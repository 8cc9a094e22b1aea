/*
 * Sets the colours and the label font of the inspector's panels through each widget's palette, so
 * that all panels share one look.
 */
#include "views/document/PanelStyle.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPalette>

#include "controls/ControlFonts.h"

namespace PanelStyle {

// Both Window and Base are set, so that plain widgets and text-holding widgets fill alike, and
// autoFillBackground makes the widget paint that colour at all.
void SetBackColor(QWidget* widget, QColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  // A scroll area draws its inside through its viewport, which needs its own fill flag to show the
  // colour.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->setAutoFillBackground(true);
}

void SetTextColor(QWidget* widget, QColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

QColor TextColor(const QWidget* widget) {
  // A label draws with WindowText and other widgets draw with Text, the two roles that
  // SetTextColor sets together.
  return widget->palette().color(qobject_cast<const QLabel*>(widget) ? QPalette::WindowText
                                                                    : QPalette::Text);
}

QLabel* NewLabel(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0, true));
  SetTextColor(label, QColor(0x4C4C4C));
  return label;
}

}  // namespace PanelStyle
