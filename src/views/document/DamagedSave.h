#pragma once

#include <QString>

class QWidget;
class RuntimeException;

// A save that the library file refused because it was found damaged and
// takes no more writes. The user heard of the damage once, when it was
// found; each attempt to save is told again, in the same words (the notice
// of the damage, as a stop message within the window), and logged once with
// what was not saved. True when the failure was that refusal and has been
// told; false, with nothing done, for any other failure, which the caller
// passes on. Main thread only.
bool TellSaveRefusedByDamage(QWidget* window, const QString& what, const RuntimeException& failure);
