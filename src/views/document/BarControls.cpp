/*
 * Builds the child controls of a bar with the given name, place and font from ControlFonts.
 * Buttons are made hidden, never focused and never default; labels show non-wrapping black plain
 * text that cannot be selected. The bar is the Qt parent of each control.
 */
#include "views/document/BarControls.h"

#include <QLabel>
#include <QPushButton>

#include "controls/ControlFonts.h"

namespace BarControls {

QPushButton* MakeButton(QWidget* bar, const QString& name, const QString& caption,
                        const QString& fontName, const QRect& place) {
  auto* button = new QPushButton(bar);
  button->setObjectName(name);
  button->setText(caption);
  button->setFont(ControlFonts::Font(fontName, 0));
  // With auto-default off, the button never becomes the default button when a dialog gains focus.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(place);
  button->hide();
  return button;
}

QLabel* MakeLabel(QWidget* bar, const QString& name, const QString& text, Qt::Alignment alignment,
                  const QString& fontName, const QRect& place) {
  auto* label = new QLabel(bar);
  label->setObjectName(name);
  // Plain text format makes text that looks like markup display literally.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAlignment(alignment);
  label->setWordWrap(false);
  label->setFont(ControlFonts::Font(fontName, 0));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setGeometry(place);
  return label;
}

}  // namespace BarControls
