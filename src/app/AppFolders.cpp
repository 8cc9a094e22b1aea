#include "app/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "foundation/ZNT_FolderItemExtends.h"

namespace AppFolders {

QString DataFolder() {
  // On Linux the user's data folder may not exist yet on a fresh account; it
  // is made as the XDG rules ask. When that fails there is no data folder.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return QString();
  if (!QFileInfo(base).isDir() && !QDir().mkpath(base)) return QString();

  const QString folder = QDir(base).filePath(QStringLiteral("Sheafwell"));
  if (QFileInfo(folder).isDir()) return folder;

  int error = 0;
  if (QFileInfo::exists(folder)) {
    error = ENOTDIR;  // a file stands in the folder's place
  } else if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
    error = errno;
    // Another thread may have made it meanwhile.
    if (error == EEXIST && QFileInfo(folder).isDir()) error = 0;
  }
  ZNT_FolderItemExtends::RaiseExceptionOnErrno(error);
  return folder;
}

}  // namespace AppFolders
