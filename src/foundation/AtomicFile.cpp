#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"

namespace AtomicFile {
namespace {

// The system's error number behind a failure to write in the folder: the
// one the system gave, or EROFS where the folder's file system can only be
// read, which Qt's file classes may tell by another number or none.
int WriteError(int given, const QString& folder) {
  if (IsDiskFullError(given) || IsReadOnlyDiskError(given) || !OnReadOnlyFileSystem(folder)) return given;
  return EROFS;
}

}  // namespace

void Write(const QString& path, const QByteArray& data) {
  const QString folder = QFileInfo(path).absolutePath();
  errno = 0;
  if (!QDir().mkpath(folder)) {
    throw IOException(QStringLiteral("Cannot create the folder \"%1\"").arg(folder), 0,
                      WriteError(errno, QFileInfo(folder).absolutePath()));
  }
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    throw IOException(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()), 0,
                      WriteError(errno, folder));
  }
  // write() may only fill the device's buffer, and commit() does not see a
  // failure to empty it (a full disk): flush first and check each step, so
  // that a failed write never replaces the old file.
  errno = 0;
  const bool written = file.write(data) == data.size() && file.flush() &&
                       file.error() == QFileDevice::NoError && file.commit();
  if (!written) {
    // QSaveFile keeps only a text; the system's own error number tells a full
    // disk from a program error.
    const int systemError = WriteError(errno, folder);
    const QString reason = file.errorString();
    file.cancelWriting();
    throw IOException(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason), 0, systemError);
  }
}

}  // namespace AtomicFile
