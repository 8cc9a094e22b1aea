#pragma once

#include <QByteArray>
#include <QString>

// Writes whole files so that a crash or a failed write never leaves a damaged
// file under the real name: the data goes to a new file beside it, which then
// replaces the old one.
namespace AtomicFile {

// Creates the folder when needed. Raises IOException when the file cannot be
// written; an existing file then stays as it was.
void Write(const QString& path, const QByteArray& data);

}  // namespace AtomicFile
