#include "library/LibraryLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSysInfo>

#include <unistd.h>

#include <mutex>

#include "library/LibraryLog.h"

namespace {

std::mutex g_mutex;
// The folders whose lock this process holds, by canonical path.
QSet<QString> g_held;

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
    std::lock_guard lock(g_mutex);
    g_held.remove(Key(m_fLibrary));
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
  if (m_oLock->tryLock(0)) {
    m_bHeld = true;
    std::lock_guard lock(g_mutex);
    g_held.insert(Key(m_fLibrary));
    return true;
  }
  m_bInUse = m_oLock->error() == QLockFile::LockFailedError;
  m_sError = m_bInUse ? WhyInUse() : WhyNotMade();
  qCWarning(lcLibrary, "Library \"%s\" not taken: %s", qPrintable(m_fLibrary), qPrintable(m_sError));
  return false;
}

QString LibraryLock::WhyInUse() const {
  qint64 pid = 0;
  QString host;
  QString application;
  if (!m_oLock->getLockInfo(&pid, &host, &application)) {
    return QStringLiteral("Another copy of Sheafwell is using the library in \"%1\". Only one copy "
                          "at a time may use a library: switch to that copy, or quit it, then "
                          "start Sheafwell again.")
        .arg(m_fLibrary);
  }
  QString reason = QStringLiteral("Another copy of Sheafwell (process %1 on \"%2\") is using the "
                                  "library in \"%3\". Only one copy at a time may use a library: "
                                  "switch to that copy, or quit it, then start Sheafwell again.")
                       .arg(pid)
                       .arg(host, m_fLibrary);
  // A lock from another computer (a shared folder) cannot be seen to be
  // stale from here.
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
    reason += QStringLiteral(" If no copy of Sheafwell runs there any more, delete the file \"%1\".")
                  .arg(m_oLock->fileName());
  }
  return reason;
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
  std::lock_guard lock(g_mutex);
  return g_held.contains(key);
}
