#pragma once

#include <QString>
#include <QStringList>

namespace ZNT {

// Starts a desktop helper program, looked up on PATH, with an argument vector
// (no shell). When it cannot be started, tells the user with an alert that
// shows failureMessage and returns false. Otherwise it runs on by itself and
// the call returns true; should it end with an error, the user is told later
// in the same way, with the last line it wrote to its error output. A helper
// still running when the program ends goes on running. Main thread only.
bool StartProgramOrAlert(const QString& program, const QStringList& arguments,
                         const QString& failureMessage);

}  // namespace ZNT
