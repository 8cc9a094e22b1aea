/*
 * Reports whether a window is minimised; a null window counts as not minimised.
 */
#include "foundation/widgets/WindowExtensions.h"

#include <QWidget>

namespace WindowExtensions {

bool IsMinimized(const QWidget* window) { return window && window->isMinimized(); }

}  // namespace WindowExtensions
