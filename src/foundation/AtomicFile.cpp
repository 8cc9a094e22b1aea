#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "foundation/Exceptions.h"

namespace AtomicFile {

void Write(const QString& path, const QByteArray& data) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    throw IOException(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw IOException(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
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
    const int systemError = errno;
    const QString reason = file.errorString();
    file.cancelWriting();
    throw IOException(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason), 0, systemError);
  }
}

}  // namespace AtomicFile
