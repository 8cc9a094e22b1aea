#pragma once

class QWidget;

// Moves and sizes a control only when its place or size really changes.
// A negative width or height keeps the current one.
namespace ZNT_MoveTo {

void MoveTo(QWidget* control, int left, int top);
void MoveTo(QWidget* control, int left, int top, int width, int height);

}  // namespace ZNT_MoveTo
