#pragma once

class QTextEdit;

// Measures of a multi-line text area, so panels can size it to its content.
namespace ZNT_TextAreaExtends {

// The number of lines the area displays; an empty area counts one line.
int LineCount(const QTextEdit* area);
// The height of one line of the area's font (its document's default font,
// which follows the area's font), in pixels.
int TextHeight(const QTextEdit* area);
// LineCount times TextHeight.
int ContentHeight(const QTextEdit* area);

}  // namespace ZNT_TextAreaExtends
