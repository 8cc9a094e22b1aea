#include "library/LibraryLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <unistd.h>

#include <mutex>

#include "library/LibraryLog.h"

namespace {

// A lock file is written at once after it is made: one that names no
// process is taken for dead only once it is this old.
constexpr qint64 kUnwrittenLockAgeMs = 1000;

// The folders whose lock this process holds, by canonical path. Never
// destroyed, so that a lock held by a static object may still be released at
// the program's end, whatever the order in which statics go.
struct HeldFolders {
  std::mutex mutex;
  QSet<QString> folders;
};

HeldFolders& Held() {
  static auto* held = new HeldFolders;
  return *held;
}

QString Key(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

LibraryLock::LibraryLock(QString libraryFolder) : m_fLibrary(std::move(libraryFolder)) {}

LibraryLock::~LibraryLock() {
  if (!m_bHeld) return;
  {
    HeldFolders& held = Held();
    std::lock_guard lock(held.mutex);
    held.folders.remove(Key(m_fLibrary));
  }
  m_oLock->unlock();
}

bool LibraryLock::TryLock() {
  if (m_bHeld) return true;
  m_bInUse = false;
  m_sError.clear();
  m_oLock = std::make_unique<QLockFile>(QDir(m_fLibrary).filePath(QLatin1String(kFileName)));
  // Stale only when its process is gone: a program may hold its library for
  // days.
  m_oLock->setStaleLockTime(0);
  bool locked = m_oLock->tryLock(0);
  // QLockFile keeps a lock it cannot read, or one naming this process, for
  // good.
  if (!locked && m_oLock->error() == QLockFile::LockFailedError && RemoveDeadLock()) {
    locked = m_oLock->tryLock(0);
  }
  if (locked) {
    m_bHeld = true;
    HeldFolders& held = Held();
    std::lock_guard lock(held.mutex);
    held.folders.insert(Key(m_fLibrary));
    return true;
  }
  m_bInUse = m_oLock->error() == QLockFile::LockFailedError;
  m_sError = m_bInUse ? WhyInUse() : WhyNotMade();
  qCWarning(lcLibrary, "Library \"%s\" not taken: %s", qPrintable(m_fLibrary), qPrintable(m_sError));
  return false;
}

bool LibraryLock::RemoveDeadLock() {
  const QString file = m_oLock->fileName();
  qint64 pid = 0;
  QString host;
  QString application;
  QString why;
  for (int look = 0; why.isEmpty(); ++look) {
    if (m_oLock->getLockInfo(&pid, &host, &application)) {
      const bool thisComputer = host.isEmpty() || host == QSysInfo::machineHostName();
      if (pid != QCoreApplication::applicationPid() || !thisComputer || IsHeld(m_fLibrary)) return false;
      why = QStringLiteral("it names this process, which does not hold it");
    } else {
      const QFileInfo info(file);
      if (!info.exists()) return true;
      // One just made may be in the middle of its writing: it is looked at
      // again once it is old enough.
      const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
      if (look == 0 && age >= 0 && age < kUnwrittenLockAgeMs) {
        QThread::msleep(static_cast<unsigned long>(kUnwrittenLockAgeMs - age));
        continue;
      }
      why = QStringLiteral("it names no process");
    }
  }
  // Removed only when no process holds the file open for its lock.
  if (!m_oLock->removeStaleLockFile()) return !QFileInfo::exists(file);
  qCInfo(lcLibrary, "Lock file \"%s\" taken over: %s", qPrintable(file), qPrintable(why));
  return true;
}

QString LibraryLock::WhyInUse() const {
  qint64 pid = 0;
  QString host;
  QString application;
  const QString who = m_oLock->getLockInfo(&pid, &host, &application)
                          ? QStringLiteral("Another copy of Sheafwell (process %1 on \"%2\")")
                                .arg(QString::number(pid), host)
                          : QStringLiteral("Another copy of Sheafwell");
  // A lock from another computer (a shared folder) cannot be seen to be
  // stale from here, and one that cannot be read may be in the way: the user
  // may delete it, knowing when that is safe.
  return QStringLiteral("%1 is using the library in \"%2\". Only one copy at a time may use a "
                        "library: switch to that copy, or quit it, then start Sheafwell again. "
                        "Delete the lock file \"%3\" only when no copy of Sheafwell is running on "
                        "this library, on this computer or on any other.")
      .arg(who, m_fLibrary, m_oLock->fileName());
}

QString LibraryLock::WhyNotMade() const {
  if (!QFileInfo(m_fLibrary).isDir()) {
    return QStringLiteral("The library folder \"%1\" does not exist, and it could not be made.")
        .arg(m_fLibrary);
  }
  if (m_oLock->error() == QLockFile::PermissionError ||
      ::access(QFile::encodeName(m_fLibrary).constData(), W_OK | X_OK) != 0) {
    return QStringLiteral("The library folder \"%1\" cannot be written. Sheafwell keeps the copies "
                          "of your documents there.")
        .arg(m_fLibrary);
  }
  return QStringLiteral("The lock file \"%1\" could not be made in the library folder: the disk "
                        "may be full.")
      .arg(m_oLock->fileName());
}

bool LibraryLock::IsHeld(const QString& libraryFolder) {
  const QString key = Key(libraryFolder);
  HeldFolders& held = Held();
  std::lock_guard lock(held.mutex);
  return held.folders.contains(key);
}
