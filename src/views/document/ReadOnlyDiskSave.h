#pragma once

#include <QString>

class QWidget;
class RuntimeException;

// A save that failed because the disk that holds the library can only be
// read: nothing of it was stored, and what was typed stays where it was
// typed. Told as a stop message within the window, with what was not saved
// (`notDone`, a sentence: "The edit of the author Smith was not saved."),
// and logged once. True when the failure was that and has been told; false,
// with nothing done, for any other failure, which the caller passes on.
// Main thread only.
bool TellSaveRefusedByReadOnlyDisk(QWidget* window, const QString& notDone, const RuntimeException& failure);
