#include "library/LibraryLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ItemKind.h"
#include "foundation/ReadOnlyDisk.h"
#include "library/LibraryLog.h"

namespace {

// A lock file is written at once after it is made: one that names no
// process is taken for dead only once it is this old.
constexpr qint64 kUnwrittenLockAgeMs = 1000;
// A lock file holds a few short lines; what lies beyond is not read.
constexpr qsizetype kLockFileReadLimit = 4096;
// A lock file's time may be kept in whole seconds, or in two (FAT), and
// then lags the moment it was written by up to that; the computer's start
// time is kept in whole seconds and errs early, which only has a process
// seem to have started sooner. A process that started later than this
// after the lock's time started after the lock was written.
constexpr qint64 kLockTimeSlackMs = 3000;
// How long a program waits for another to finish taking the lock, which
// takes a moment (a second when it looks again at a lock just made).
constexpr int kGuardWaitMs = 5000;
constexpr unsigned long kGuardPollMs = 2;
// How often a program looks again at a lock that changed as it looked.
constexpr int kLooks = 8;

std::atomic<LibraryLock::MadeHook> g_fnMadeHook{nullptr};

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

// Whether the open file is the one at the path itself now (not one a link
// there leads to, nor one put in its place).
bool IsFileAt(int fd, const QByteArray& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

enum class Found { kFile, kNothing, kNoFile, kNotOpened, kFailed };

// Opens the regular file at the path, following no link and waiting for no
// writer or device, for reading and writing where it may be written, else
// for reading; with create, makes an empty one when there is none. What
// stands there that is no regular file is never opened for its contents.
// kNotOpened: a regular file is there that cannot be opened (this user may
// not); kFailed: none could be made, or the path cannot be looked at. The
// cause goes to error.
int OpenRegularFile(const QByteArray& path, bool create, Found* found, int* error) {
  struct stat seen {};
  if (::lstat(path.constData(), &seen) == 0) {
    if (!S_ISREG(seen.st_mode)) {
      *found = Found::kNoFile;
      return -1;
    }
  } else if (errno != ENOENT || !create) {
    *error = errno;
    *found = errno == ENOENT ? Found::kNothing : Found::kFailed;
    return -1;
  }
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.constData(), O_RDWR | flags | (create ? O_CREAT : 0), 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int denied = errno;
    fd = ::open(path.constData(), O_RDONLY | flags);
    // None there to read: the cause is that none could be made.
    if (fd < 0 && errno == ENOENT && create) errno = denied;
  }
  if (fd < 0) {
    *error = errno;
    if (errno == ENOENT) {
      *found = Found::kNothing;
    } else if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
      *found = Found::kNoFile;
    } else {
      struct stat now {};
      *found = ::lstat(path.constData(), &now) != 0 ? Found::kFailed
               : S_ISREG(now.st_mode)               ? Found::kNotOpened
                                                    : Found::kNoFile;
    }
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    *found = Found::kNoFile;
    return -1;
  }
  *found = Found::kFile;
  return fd;
}

// What stands at the path, for the user: "a named pipe", "a folder"...
QString KindOf(const QByteArray& path) {
  struct stat seen {};
  if (::lstat(path.constData(), &seen) != 0) return QStringLiteral("something that is no file");
  return KindOfItem(seen.st_mode);
}

// The name of the program a process runs; empty when it cannot be told.
QString ProgramOf(qint64 pid) {
  char target[4096];
  const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
  const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
  if (n <= 0) return QString();
  QByteArray program(target, n);
  if (program.endsWith(" (deleted)")) program.chop(10);
  return QFileInfo(QFile::decodeName(program)).fileName();
}

// What the system tells anyone of a process, of another user's and of a
// kernel thread too: its state, and when it started, in clock ticks after
// the computer started (-1 when not told).
struct ProcessStat {
  char state = 0;
  qint64 startTicks = -1;
};

// False when the process's stat cannot be read (it has gone, or the system
// hides it from this user).
bool ReadProcessStat(qint64 pid, ProcessStat* process) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // "pid (name) state ...": the name may hold anything, a ")" too.
  const QByteArray line = stat.read(4096);
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) return false;
  // The fields from the third (the state) on; the start time is the 22nd.
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  process->state = fields.value(0).isEmpty() ? '\0' : fields.value(0).at(0);
  bool number = false;
  const qint64 start = fields.value(22 - 3).toLongLong(&number);
  process->startTicks = number && start >= 0 ? start : -1;
  return true;
}

qint64 StartTicksOf(qint64 pid) {
  ProcessStat process;
  return ReadProcessStat(pid, &process) ? process.startTicks : -1;
}

// When the computer last started, in milliseconds since the epoch; empty
// when it cannot be told.
std::optional<qint64> BootTimeMs() {
  QFile stat(QStringLiteral("/proc/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  for (QByteArray line = stat.readLine(); !line.isEmpty(); line = stat.readLine()) {
    if (!line.startsWith("btime ")) continue;
    bool number = false;
    const qint64 seconds = line.mid(6).trimmed().toLongLong(&number);
    if (number && seconds > 0) return seconds * 1000;
    break;
  }
  return std::nullopt;
}

// A file's modification time, in milliseconds since the epoch.
qint64 ModifiedMs(const struct stat& file) {
  return qint64{file.st_mtim.tv_sec} * 1000 + file.st_mtim.tv_nsec / 1000000;
}

// What a lock file says: written as QLockFile writes it, so that a program
// of an earlier version, which used that, reads it as its own, and then the
// start of the process that wrote it (ProcessStat), which such a program
// does not read. A lock of an earlier version lacks it.
struct LockInfo {
  qint64 pid = 0;
  QString application;
  QString host;
  QByteArray hostId;
  QByteArray bootId;
  qint64 startTicks = -1;
};

QByteArray LockContent() {
  const qint64 pid = QCoreApplication::applicationPid();
  const qint64 start = StartTicksOf(pid);
  return QByteArray::number(pid) + '\n' + ProgramOf(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
         '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n' +
         (start >= 0 ? QByteArray::number(start) : QByteArray()) + '\n';
}

// False when the file names no process.
bool ReadLockInfo(int fd, LockInfo* info) {
  QByteArray bytes(kLockFileReadLimit, Qt::Uninitialized);
  qsizetype size = 0;
  while (size < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size), size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += n;
  }
  bytes.truncate(size);
  const QList<QByteArray> lines = bytes.split('\n');
  bool number = false;
  info->pid = lines.value(0).toLongLong(&number);
  info->application = QString::fromUtf8(lines.value(1));
  info->host = QString::fromUtf8(lines.value(2));
  info->hostId = lines.value(3);
  info->bootId = lines.value(4);
  bool start = false;
  info->startTicks = lines.value(5).toLongLong(&start);
  if (!start || info->startTicks < 0) info->startTicks = -1;
  return number && info->pid > 0;
}

bool OnThisComputer(const LockInfo& info) {
  if (!info.hostId.isEmpty()) return info.hostId == QSysInfo::machineUniqueId();
  return info.host.isEmpty() || info.host == QSysInfo::machineHostName();
}

// Whether the process has ended, though its parent has not yet waited for
// it (or never will): it holds no library any more.
bool HasEnded(const ProcessStat& process) {
  return process.state == 'Z' || process.state == 'X' || process.state == 'x';
}

// Whether the process can be the one that wrote the lock (`writtenMs` its
// file's time, when known): not one that started after the lock was
// written, which was given the writer's id once the writer had ended. A
// lock made in this run of the computer records its writer's start, which
// tells exactly; an earlier version's has only its file's time, which a
// copy or a restore of the file may have set to any time before. That time
// tells only of a process whose program cannot be read (`byTime`): one that
// runs the program the lock names may have written it.
bool MayHaveWritten(const ProcessStat& process, const LockInfo& info, std::optional<qint64> writtenMs,
                    bool byTime) {
  if (process.startTicks < 0) return true;
  if (info.startTicks >= 0 && !info.bootId.isEmpty() && info.bootId == QSysInfo::bootUniqueId())
    return process.startTicks == info.startTicks;
  if (!byTime) return true;
  const std::optional<qint64> bootMs = BootTimeMs();
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (!writtenMs || !bootMs || ticksPerSecond <= 0) return true;
  return *bootMs + process.startTicks * 1000 / ticksPerSecond <= *writtenMs + kLockTimeSlackMs;
}

// Whether the lock's writer may still run.
enum class Writer { kRuns, kEnded, kIdReused };

// Whether the process the lock names runs, and is the one that wrote it:
// its id may have gone to another since, which runs another program, or
// started after the lock was written. A process whose program cannot be
// read (another user's, or a kernel thread) is told by its start alone.
Writer WriterOf(const LockInfo& info, std::optional<qint64> writtenMs) {
  if (info.pid > std::numeric_limits<pid_t>::max()) return Writer::kEnded;
  if (::kill(static_cast<pid_t>(info.pid), 0) != 0 && errno == ESRCH) return Writer::kEnded;
  ProcessStat process;
  const bool stated = ReadProcessStat(info.pid, &process);
  if (stated && HasEnded(process)) return Writer::kEnded;
  const QString running = ProgramOf(info.pid);
  if (!running.isEmpty() && running != QFileInfo(info.application).fileName()) return Writer::kIdReused;
  if (stated && !MayHaveWritten(process, info, writtenMs, running.isEmpty())) return Writer::kIdReused;
  return Writer::kRuns;
}

// The side file that a program holds locked while it takes the lock, taken
// when made and removed when it goes. Whoever finds it removed once it has
// it locked makes it anew: a program holds it only while it is the file at
// its name.
class Guard {
 public:
  enum class State { kHeld, kBusy, kNoFile, kNotOpened, kFailed, kUnguarded };

  explicit Guard(QByteArray path) : m_arPath(std::move(path)) {
    const QDeadlineTimer deadline(kGuardWaitMs);
    for (;;) {
      Found found = Found::kFailed;
      const int fd = OpenRegularFile(m_arPath, true, &found, &m_iError);
      if (fd < 0) {
        m_eState = found == Found::kNoFile      ? State::kNoFile
                   : found == Found::kNotOpened ? State::kNotOpened
                                                : State::kFailed;
        return;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (IsFileAt(fd, m_arPath)) {
          m_fd = fd;
          m_eState = State::kHeld;
          return;
        }
      } else if (const int error = errno; error != EWOULDBLOCK) {
        // A file system without locks: the lock file is taken as it was
        // before there was a guard.
        qCWarning(lcLibrary, "\"%s\" cannot be locked: %s", m_arPath.constData(), strerror(error));
        if (IsFileAt(fd, m_arPath)) ::unlink(m_arPath.constData());
        ::close(fd);
        m_eState = State::kUnguarded;
        return;
      }
      ::close(fd);
      if (deadline.hasExpired()) {
        m_eState = State::kBusy;
        return;
      }
      QThread::msleep(kGuardPollMs);
    }
  }

  ~Guard() {
    if (m_fd < 0) return;
    // Removed while still locked: a program that opened it meanwhile finds
    // it gone once it has it.
    if (IsFileAt(m_fd, m_arPath)) ::unlink(m_arPath.constData());
    ::close(m_fd);
  }

  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  State state() const { return m_eState; }
  int error() const { return m_iError; }

 private:
  const QByteArray m_arPath;
  int m_fd = -1;
  State m_eState = State::kFailed;
  int m_iError = 0;
};

// Why a folder that does not exist could not be made: the last item of its
// path that exists (the place it was to be made in, or what stands in the
// way), and the system's error when the making is tried again there (the
// start makes the folder with a call that keeps none); 0 when that worked
// (it is undone, so that nothing is changed).
struct FolderNotMade {
  QString existing;
  int error = 0;
};

FolderNotMade WhyFolderNotMade(const QString& folder) {
  FolderNotMade why{QDir::cleanPath(folder)};
  QString missing;
  while (!QFileInfo::exists(why.existing) && !QFileInfo(why.existing).isSymLink()) {
    const QString parent = QFileInfo(why.existing).path();
    if (parent == why.existing) break;
    missing = why.existing;
    why.existing = parent;
  }
  if (!QFileInfo(why.existing).isDir() || missing.isEmpty()) {
    why.error = ENOTDIR;
    return why;
  }
  const QByteArray path = QFile::encodeName(missing);
  if (::mkdir(path.constData(), 0777) == 0) {
    ::rmdir(path.constData());
  } else {
    why.error = errno;
  }
  return why;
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
  // Removed while still locked, and only while it is this program's.
  const QByteArray path = QFile::encodeName(LockFile());
  if (IsFileAt(m_fdLock, path)) ::unlink(path.constData());
  ::close(m_fdLock);
}

void LibraryLock::setMadeHook(MadeHook hook) { g_fnMadeHook.store(hook); }

QString LibraryLock::LockFile() const { return QDir(m_fLibrary).filePath(QLatin1String(kFileName)); }

QString LibraryLock::GuardFile() const { return QDir(m_fLibrary).filePath(QLatin1String(kGuardFileName)); }

bool LibraryLock::TryLock() {
  if (m_bHeld) return true;
  m_eRefused = Refusal::kNone;
  m_sError.clear();
  Taken taken = Taken::kInUse;
  QString file = LockFile();
  int error = 0;
  {
    const Guard guard(QFile::encodeName(GuardFile()));
    switch (guard.state()) {
      case Guard::State::kHeld:
      case Guard::State::kUnguarded:
        taken = MakeLock(&error);
        if (taken == Taken::kHeld) {
          // Known as held before another LibraryLock of this process may
          // look at the lock.
          m_bHeld = true;
          HeldFolders& held = Held();
          std::lock_guard lock(held.mutex);
          held.folders.insert(Key(m_fLibrary));
          return true;
        }
        break;
      case Guard::State::kBusy:
        file = GuardFile();
        break;
      case Guard::State::kNoFile:
        taken = Taken::kNoFile;
        file = GuardFile();
        break;
      case Guard::State::kNotOpened:
        taken = Taken::kNotOpened;
        file = GuardFile();
        error = guard.error();
        break;
      case Guard::State::kFailed:
        taken = Taken::kNotMade;
        file = GuardFile();
        error = guard.error();
        break;
    }
  }
  Refuse(taken, file, error);
  qCWarning(lcLibrary, "Library \"%s\" not taken: %s", qPrintable(m_fLibrary), qPrintable(m_sError));
  return false;
}

LibraryLock::Taken LibraryLock::MakeLock(int* error) {
  const QByteArray path = QFile::encodeName(LockFile());
  bool waited = false;
  for (int look = 0; look < kLooks; ++look) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) {
        *error = errno;
        return Taken::kNotMade;
      }
      const Taken dead = RemoveDeadLock(path, &waited, error);
      if (dead != Taken::kLookAgain) return dead;
      continue;
    }
    if (const MadeHook hook = g_fnMadeHook.load()) hook();
    // Only a program that keeps to no guard (of an earlier version) may have
    // come between: the lock is looked at again. A file system without locks
    // has the file alone keep other programs out, as it did before.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      continue;
    }
    const QByteArray content = LockContent();
    if (const int failed = WriteAll(fd, content.constData(), static_cast<size_t>(content.size()))) {
      *error = failed;
      if (IsFileAt(fd, path)) ::unlink(path.constData());
      ::close(fd);
      return Taken::kNotMade;
    }
    ::fdatasync(fd);
    // Held only while this program's file is the one at the lock's name.
    if (!IsFileAt(fd, path)) {
      ::close(fd);
      continue;
    }
    m_fdLock = fd;
    return Taken::kHeld;
  }
  return Taken::kInUse;
}

LibraryLock::Taken LibraryLock::RemoveDeadLock(const QByteArray& path, bool* waited, int* error) {
  Found found = Found::kFailed;
  const int fd = OpenRegularFile(path, false, &found, error);
  if (found == Found::kNothing) return Taken::kLookAgain;
  // A link, a pipe, a folder or a device.
  if (found == Found::kNoFile) return Taken::kNoFile;
  // A file that may not be read: what it says cannot be known.
  if (fd < 0) return Taken::kNotOpened;
  LockInfo info;
  QString why;
  struct stat made {};
  const bool dated = ::fstat(fd, &made) == 0;
  if (ReadLockInfo(fd, &info)) {
    if (!OnThisComputer(info)) {
      ::close(fd);
      return Taken::kInUse;
    }
    if (!info.bootId.isEmpty() && info.bootId != QSysInfo::bootUniqueId()) {
      why = QStringLiteral("it was made before this computer last started");
    } else if (info.pid == QCoreApplication::applicationPid()) {
      if (IsHeld(m_fLibrary)) {
        ::close(fd);
        return Taken::kInUse;
      }
      why = QStringLiteral("it names this process, which does not hold it");
    } else {
      switch (WriterOf(info, dated ? std::optional<qint64>(ModifiedMs(made)) : std::nullopt)) {
        case Writer::kRuns:
          ::close(fd);
          return Taken::kInUse;
        case Writer::kEnded:
          why = QStringLiteral("the process it names has ended");
          break;
        case Writer::kIdReused:
          why = QStringLiteral("the process it names has ended, and its id went to another");
          break;
      }
    }
  } else {
    // One just made may be in the middle of its writing: it is looked at
    // again once it is old enough.
    const qint64 age = dated ? QDateTime::currentMSecsSinceEpoch() - ModifiedMs(made) : kUnwrittenLockAgeMs;
    if (!*waited && age >= 0 && age < kUnwrittenLockAgeMs) {
      ::close(fd);
      *waited = true;
      QThread::msleep(static_cast<unsigned long>(kUnwrittenLockAgeMs - age));
      return Taken::kLookAgain;
    }
    why = QStringLiteral("it names no process");
  }
  // Removed only when no process holds it locked, and only while it is the
  // file at the lock's name. A file system without locks has what the lock
  // says alone tell, as it did before there was a guard.
  Taken taken = Taken::kInUse;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    if (!IsFileAt(fd, path)) {
      taken = Taken::kLookAgain;
    } else if (::unlink(path.constData()) == 0) {
      qCInfo(lcLibrary, "Lock file \"%s\" taken over: %s", path.constData(), qPrintable(why));
      taken = Taken::kLookAgain;
    } else if (errno == ENOENT) {
      taken = Taken::kLookAgain;
    } else {
      *error = errno;
      taken = Taken::kNotRemoved;
    }
  }
  ::close(fd);
  return taken;
}

QString LibraryLock::WhatFile(const QString& file) const {
  return file == GuardFile() ? QStringLiteral("guard file") : QStringLiteral("lock file");
}

bool LibraryLock::FolderWritable() const {
  return ::access(QFile::encodeName(m_fLibrary).constData(), W_OK | X_OK) == 0;
}

void LibraryLock::Refuse(Taken taken, const QString& file, int error) {
  switch (taken) {
    case Taken::kInUse:
    case Taken::kLookAgain:
      m_eRefused = Refusal::kInUse;
      m_sError = WhyInUse(file);
      return;
    case Taken::kNotOpened:
    case Taken::kNotRemoved:
      // A library folder that cannot be written stops the start, whatever
      // stands in it.
      if (!FolderWritable()) break;
      [[fallthrough]];
    case Taken::kNoFile:
      m_eRefused = Refusal::kInTheWay;
      m_sError = WhyInTheWay(taken, file, error);
      return;
    case Taken::kNotMade:
    case Taken::kHeld:
      break;
  }
  m_eRefused = Refusal::kNotMade;
  m_sError = WhyNotMade(file, error);
}

QString LibraryLock::WhyInUse(const QString& file) const {
  const bool guard = file == GuardFile();
  LockInfo info;
  bool named = false;
  if (!guard) {
    Found found = Found::kFailed;
    int error = 0;
    const int fd = OpenRegularFile(QFile::encodeName(file), false, &found, &error);
    named = fd >= 0 && ReadLockInfo(fd, &info);
    if (fd >= 0) ::close(fd);
  }
  const QString who = named ? QStringLiteral("Another copy of Sheafwell (process %1 on \"%2\")")
                                  .arg(QString::number(info.pid), info.host)
                            : QStringLiteral("Another copy of Sheafwell");
  // A lock from another computer (a shared folder) cannot be seen to be
  // stale from here: the user may delete it, knowing when that is safe.
  return QStringLiteral("%1 is using the library in \"%2\". Only one copy at a time may use a "
                        "library: switch to that copy, or quit it, then start Sheafwell again. "
                        "Delete the %3 \"%4\" only when no copy of Sheafwell is running on "
                        "this library, on this computer or on any other.")
      .arg(who, m_fLibrary, WhatFile(file), file);
}

QString LibraryLock::WhyInTheWay(Taken taken, const QString& file, int error) const {
  const bool guard = file == GuardFile();
  const QString cause = SystemErrorText(error);
  switch (taken) {
    case Taken::kNoFile:
      return (guard ? QStringLiteral("\"%1\" is %2, not a guard file that Sheafwell made. Sheafwell guards "
                                     "the lock of the library in \"%3\" with a file of that name, and no "
                                     "copy of Sheafwell can use the library while this stands there. Move "
                                     "it out of the library folder, then start Sheafwell again.")
                    : QStringLiteral("\"%1\" is %2, not a lock file that Sheafwell made. Sheafwell keeps "
                                     "the lock of the library in \"%3\" at that name, and no copy of "
                                     "Sheafwell can use the library while this stands there. Move it out "
                                     "of the library folder, then start Sheafwell again."))
          .arg(file, KindOf(QFile::encodeName(file)), m_fLibrary);
    case Taken::kNotRemoved:
      return QStringLiteral("The lock file \"%1\" is held by no running copy of Sheafwell, but it cannot "
                            "be deleted (%2), so Sheafwell cannot take the library in \"%3\". Delete it, "
                            "or have its owner delete it, then start Sheafwell again.")
          .arg(file, cause, m_fLibrary);
    default:
      // A lock that cannot be read may be in use, or may be in the way:
      // the user may delete it, knowing when that is safe.
      return (guard ? QStringLiteral("The guard file \"%1\" of the library's lock cannot be opened (%2), so "
                                     "Sheafwell cannot take the library in \"%3\".")
                    : QStringLiteral("The lock file \"%1\" cannot be read (%2), so Sheafwell cannot tell "
                                     "whether another copy of Sheafwell is using the library in \"%3\"."))
                 .arg(file, cause, m_fLibrary) +
             QStringLiteral(" Delete it, or have its owner delete it, only when no copy of Sheafwell is "
                            "running on this library, on this computer or on any other, then start "
                            "Sheafwell again.");
  }
}

QString LibraryLock::WhyNotMade(const QString& file, int error) const {
  const bool missing = !QFileInfo(m_fLibrary).isDir();
  const FolderNotMade why = missing ? WhyFolderNotMade(m_fLibrary) : FolderNotMade{m_fLibrary};
  // There the write check of the folder may pass, or fail for the disk's
  // sake: the disk is the cause. A folder not made is on the disk of the
  // place it was to be made in.
  if (IsReadOnlyDiskError(error) || IsReadOnlyDiskError(why.error) || OnReadOnlyFileSystem(why.existing))
    return ReadOnlyDiskAtStart(QStringLiteral("the library folder \"%1\"").arg(m_fLibrary));
  if (missing) {
    if (!QFileInfo(why.existing).isDir()) {
      return QStringLiteral("The library folder \"%1\" could not be made: \"%2\" is %3, not a folder. Move it "
                            "out of the way, then start Sheafwell again.")
          .arg(m_fLibrary, why.existing, KindOf(QFile::encodeName(why.existing)));
    }
    const QString notMade =
        QStringLiteral("The library folder \"%1\" does not exist, and it could not be made").arg(m_fLibrary);
    if (why.error == EACCES || why.error == EPERM) {
      return QStringLiteral("%1: permission to make it in \"%2\" is denied.").arg(notMade, why.existing);
    }
    return QStringLiteral("%1 (%2).").arg(notMade, SystemErrorText(why.error != 0 ? why.error : error));
  }
  if (!FolderWritable()) {
    return QStringLiteral("The library folder \"%1\" cannot be written. Sheafwell keeps the copies "
                          "of your documents there.")
        .arg(m_fLibrary);
  }
  const QString what = WhatFile(file);
  if (IsDiskFullError(error)) {
    return QStringLiteral("The %1 \"%2\" could not be made in the library folder: the disk that holds it is full, "
                          "or your share of it is used up (%3). Make room on the disk, then start Sheafwell again: "
                          "nothing was changed.")
        .arg(what, file, SystemErrorText(error));
  }
  return QStringLiteral("The %1 \"%2\" could not be made in the library folder (%3).")
      .arg(what, file, SystemErrorText(error));
}

bool LibraryLock::IsHeld(const QString& libraryFolder) {
  const QString key = Key(libraryFolder);
  HeldFolders& held = Held();
  std::lock_guard lock(held.mutex);
  return held.folders.contains(key);
}
