/*
 * Builds the labels and name fields of the panes from RecordKind::Field data, and reads and writes
 * a field's text and colour without the caller knowing its widget class. MakeField picks a
 * QPlainTextEdit or a QLineEdit by bMultiLine. Text and setText branch on the same two classes:
 * for any other widget, Text returns an empty string and setText does nothing.
 */
#include "views/lists/NameFields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

#include "controls/ControlFonts.h"

namespace NameFields {

void SetPaneBackground(QWidget* pane) {
  // Without auto-fill, the pane's Window colour is not painted behind it, and the palette change
  // has no effect.
  pane->setAutoFillBackground(true);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Window, PaneColour());
  pane->setPalette(palette);
}

QLabel* MakeLabel(const QString& name, const QString& text, const QRect& place,
                  const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0, true));
  // Bottom-aligned, so that its text stands on the line of the field beside it.
  label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setGeometry(place);
  return label;
}

QWidget* MakeField(const RecordKind::Field& field, bool editable, QWidget* parent) {
  QWidget* widget = nullptr;
  if (field.bMultiLine) {
    auto* area = new QPlainTextEdit(parent);
    // The area wraps at its own width with both scroll bars off, so it looks like a field rather
    // than a scrolling box.
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setReadOnly(!editable);
    // Tab moves on to the next field instead of typing a tab into the name.
    area->setTabChangesFocus(true);
    area->setFrameShape(editable ? QFrame::StyledPanel : QFrame::NoFrame);
    area->document()->setDocumentMargin(2);
    widget = area;
  } else {
    auto* line = new QLineEdit(parent);
    line->setReadOnly(!editable);
    line->setFrame(editable);
    // This lifts QLineEdit's default 32767-character limit, so a long stored name is not cut short
    // when it is set.
    line->setMaxLength(std::numeric_limits<int>::max());
    widget = line;
  }
  widget->setObjectName(field.sFieldName);
  widget->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  widget->setAttribute(Qt::WA_MacShowFocusRect, false);
  widget->setFocusPolicy(Qt::StrongFocus);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, QColor(0, 0, 0));
  // A read-only field takes the pane colour as its base, and with no frame it blends into the
  // pane.
  palette.setColor(QPalette::Base, editable ? QColor(255, 255, 255) : PaneColour());
  widget->setPalette(palette);
  widget->setGeometry(field.rField);
  return widget;
}

QString Text(const QWidget* field) {
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
  if (const auto* area = qobject_cast<const QPlainTextEdit*>(field)) return area->toPlainText();
  return QString();
}

void setText(QWidget* field, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    line->setText(text);
    // Moves the cursor back to the start, so the beginning of a long name shows rather than its
    // end.
    line->setCursorPosition(0);
  } else if (auto* area = qobject_cast<QPlainTextEdit*>(field)) {
    area->setPlainText(text);
  }
}

QColor TextColour(const QWidget* field) { return field->palette().color(QPalette::Text); }

void setTextColour(QWidget* field, const QColor& colour) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, colour);
  field->setPalette(palette);
}

}  // namespace NameFields
