#pragma once

#include <QString>
#include <QStringList>

namespace ZNT {

// Starts a desktop helper program, looked up on PATH, with an argument vector
// (no shell), detached from this process. When it cannot be started, tells
// the user with an alert that shows failureMessage. Returns whether it started.
// Main thread only.
bool StartProgramOrAlert(const QString& program, const QStringList& arguments,
                         const QString& failureMessage);

}  // namespace ZNT
