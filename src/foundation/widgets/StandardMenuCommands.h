#pragma once

// The application-wide behaviour of the menu items that no window serves: the
// Edit items act on the focused text field (undo, cut, copy, paste, delete the
// selection, select all) and are enabled only when they apply to it; "Bring
// All To Front" raises every open window. Bound on the application context,
// so a window or view that binds the same names comes first.
namespace StandardMenuCommands {

void Install();

}  // namespace StandardMenuCommands
