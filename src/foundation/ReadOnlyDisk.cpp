/*
 * Tells whether a path lies on a file system that is now read-only, and builds the sentences the
 * user reads about read-only, full and failing disks. ReadOnlyOrGiven joins the two and relabels
 * an I/O error as EROFS once the file system has turned read-only. DiskWordsFor picks a headline
 * and an account by failure cause, and adds the full stops that the Account fragments leave off.
 * Tests can set a probe that replaces the statvfs check.
 */
#include "foundation/ReadOnlyDisk.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <sys/statvfs.h>

#include "foundation/Exceptions.h"

namespace {
// The probe is atomic, so a probe set on one thread is seen on the others. Null means statvfs
// decides.
std::atomic<ReadOnlyProbe> g_fnProbe{nullptr};
}  // namespace

bool OnReadOnlyFileSystem(const QString& path) {
  // An empty path names nothing to check, so it is not read-only.
  if (path.isEmpty()) return false;
  // A set probe decides alone, and statvfs is not called.
  if (const ReadOnlyProbe probe = g_fnProbe.load()) return probe(path);
  struct statvfs fs {};
  // A failed statvfs gives false.
  return ::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

QString ReadOnlyDiskAccount(const QString& what) {
  return QStringLiteral("The disk that holds %1 can only be read now (it is write-protected, or the system made it "
                        "read-only after a disk error)")
      .arg(what);
}

// "%1." gives the ReadOnlyDiskAccount fragment its full stop before the rest of the sentences.
QString ReadOnlyDiskAtStart(const QString& what) {
  return QStringLiteral("%1. Sheafwell writes to the library folder from its start, so it cannot start on it, and "
                        "it changed nothing. Take the disk's write protection off; or, after a disk error, have "
                        "the disk checked and repaired (restarting the computer may be needed). Then start "
                        "Sheafwell again.")
      .arg(ReadOnlyDiskAccount(what));
}

QString DiskErrorAccount(const QString& what) {
  return QStringLiteral("The disk that holds %1 reported an error while Sheafwell was reading or writing it (the "
                        "disk, or its connection, may be failing)")
      .arg(what);
}

QString DiskReadErrorAccount(const QString& what) {
  return QStringLiteral("The disk that holds %1 reported an error while Sheafwell was reading it (the disk, or its "
                        "connection, may be failing)")
      .arg(what);
}

QString DiskReadErrorKept() {
  return QStringLiteral("Nothing was found damaged in the library. So that nothing is written to a failing disk, "
                        "Sheafwell writes nothing more to the library until it is started again.");
}

QString DiskReadErrorTodo() { return QStringLiteral("Check the disk and its connection, then start Sheafwell again"); }

QString DiskFullAccount(const QString& what) {
  return QStringLiteral("There is no room left on the disk that holds %1, or your share of it is used up").arg(what);
}

DiskWords DiskWordsFor(RuntimeException::FailureCause cause, const QString& what) {
  switch (cause) {
    case RuntimeException::FailureCause::kDiskFull:
      return {QStringLiteral("The disk is full"), DiskFullAccount(what) + QLatin1Char('.')};
    case RuntimeException::FailureCause::kReadOnlyDisk:
      return {QStringLiteral("The disk is read-only"), ReadOnlyDiskAccount(what) + QLatin1Char('.')};
    case RuntimeException::FailureCause::kDiskReadFailed:
      return {QStringLiteral("The disk failed"),
              DiskReadErrorAccount(what) + QStringLiteral(". ") + DiskReadErrorKept()};
    // Any other cause, a write error included, is told as a general disk failure.
    default:
      return {QStringLiteral("The disk failed"), DiskErrorAccount(what) + QLatin1Char('.')};
  }
}

QString LibraryBusyAccount() {
  // Who held it is not known: another of the program's own writers (an
  // import, the indexing), or another program that writes the file.
  return QStringLiteral("The library file was in use for longer than a change waits for it.");
}

QString DiskErrorTodo() {
  // It ends in a space, so the caller can append what to try again.
  return QStringLiteral("Check the disk and its connection, and that it has room, then ");
}

int ReadOnlyOrGiven(int systemError, const QString& path) {
  // statvfs runs only for an I/O error, so no other error touches the disk. For example, EIO on a
  // path now mounted read-only returns EROFS, while EIO elsewhere stays EIO.
  return IsDiskIOError(systemError) && OnReadOnlyFileSystem(path) ? EROFS : systemError;
}

// Passing nullptr brings back the statvfs check from the next call on.
void setReadOnlyProbe(ReadOnlyProbe probe) { g_fnProbe.store(probe); }
