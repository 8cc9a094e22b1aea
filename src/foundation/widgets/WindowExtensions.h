#pragma once

class QWidget;

namespace WindowExtensions {

// Whether the window is minimised; changes nothing.
bool IsMinimized(const QWidget* window);

}  // namespace WindowExtensions
