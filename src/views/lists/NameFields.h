#pragma once

#include <QColor>
#include <QString>

#include "views/lists/RecordKind.h"

class QLabel;
class QWidget;

// The labelled name fields of the info and edit panes. A field is a one-line
// QLineEdit, or a wrapping QPlainTextEdit for a multi-line name.
namespace NameFields {

// The inspectors' and their panes' background.
inline QColor PaneColour() { return QColor(0xD9, 0xDF, 0xE7); }
// Turns the widget's own background on, in the pane colour.
void SetPaneBackground(QWidget* pane);

// A bold, right-aligned label in "SmallSystem" at its designed place.
QLabel* MakeLabel(const QString& name, const QString& text, const QRect& place,
                  const QColor& colour, QWidget* parent);
// A field in "SmallSystem" with black text and no focus ring. A read-only
// field has no border and the pane's background; an editable one a border.
QWidget* MakeField(const RecordKind::Field& field, bool editable, QWidget* parent);

QString Text(const QWidget* field);
// Replaces the field's whole text.
void setText(QWidget* field, const QString& text);
QColor TextColour(const QWidget* field);
void setTextColour(QWidget* field, const QColor& colour);

}  // namespace NameFields
