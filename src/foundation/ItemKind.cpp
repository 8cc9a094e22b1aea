/*
 * Turns the type bits of a stat mode into a phrase for the user's messages.
 */
#include "foundation/ItemKind.h"

#include <sys/stat.h>

QString KindOfItem(mode_t mode) {
  // The mask drops the permission bits, so only the type is compared. Character and block devices
  // share one phrase.
  switch (mode & S_IFMT) {
    case S_IFREG:
      return QStringLiteral("a file");
    case S_IFDIR:
      return QStringLiteral("a folder");
    case S_IFLNK:
      return QStringLiteral("a symbolic link");
    case S_IFIFO:
      return QStringLiteral("a named pipe");
    case S_IFSOCK:
      return QStringLiteral("a socket");
    case S_IFCHR:
    case S_IFBLK:
      return QStringLiteral("a device");
    default:
      return QStringLiteral("an item of an unknown kind");
  }
}
