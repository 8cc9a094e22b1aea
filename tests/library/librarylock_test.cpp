#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/ReadOnlyDisk.h"
#include "library/LibraryLock.h"
#include "library_fixture.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

namespace {

std::atomic<bool> g_bHoldNext{false};
std::atomic<bool> g_bHolding{false};

// Holds the next program that has made its lock file, before it locks it,
// for longer than another waits before it takes a lock file that names no
// process for dead.
void HoldNext() {
  if (!g_bHoldNext.exchange(false)) return;
  g_bHolding = true;
  QThread::msleep(1500);
}

// Two programs on one library, the first held between making its lock file
// and locking it while the second tries: the first holds the lock, and the
// second finds it in use. So also when the first made its file in place of
// a dead lock.
TEST(LibraryLockTest, AProgramHeldBetweenMakingAndLockingItsFileIsNotJoinedByAnother) {
  const struct {
    const char* name;
    bool deadLockBefore;
  } cases[] = {{"no lock before", false}, {"a dead lock before", true}};
  LibraryLock::setMadeHook(&HoldNext);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
    if (c.deadLockBefore) {
      QFile dead(folder + "/.sheafwell-lock");
      ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
      dead.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    g_bHolding = false;
    g_bHoldNext = true;
    LibraryLock first(folder);
    LibraryLock second(folder);
    bool firstHeld = false;
    std::thread taker([&] { firstHeld = first.TryLock(); });
    const QDeadlineTimer deadline(10000);
    while (!g_bHolding && !deadline.hasExpired()) QThread::msleep(1);
    ASSERT_TRUE(g_bHolding);
    const bool secondHeld = second.TryLock();
    taker.join();
    EXPECT_TRUE(firstHeld) << first.Error().toStdString();
    EXPECT_FALSE(secondHeld);
    EXPECT_TRUE(second.InUse());
  }
  LibraryLock::setMadeHook(nullptr);
}

// Programs that find one dead lock at the same moment, again and again,
// hold it one at a time: in every trial exactly one of them takes it.
TEST(LibraryLockTest, ProgramsTakingOverOneDeadLockAtOnceNeverHoldItTogether) {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
  testsupport::ChildProcess race(QStringLiteral(LOCK_RACE_CHILD), {folder, "4", "300"});
  ASSERT_TRUE(race.Started());
  const QByteArray report = race.ReadLine(120000);
  ASSERT_TRUE(race.Wait(10000));
  EXPECT_FALSE(race.Crashed());
  EXPECT_EQ(race.ExitCode(), 0);
  EXPECT_EQ(report.toStdString(), "300 trials: 300 with one holder, 0 with none, 0 with more");
}

// What a program that takes the folder's lock writes: "held", or its
// refusal and message (see lock_take_child.cpp).
QString TakeInChild(const QString& folder, const QStringList& options) {
  testsupport::ChildProcess child(QStringLiteral(LOCK_TAKE_CHILD), QStringList{folder} + options);
  if (!child.Started()) return QStringLiteral("not started");
  const QByteArray line = child.ReadLine(60000);
  if (!child.Wait(60000) || child.Crashed() || child.ExitCode() != 0) return "ended badly after: " + line;
  return QString::fromUtf8(line);
}

bool WriteFile(const QString& path, const QByteArray& content, mode_t mode) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
         ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)");
}

// Everything in the folder, by name.
std::string Listing(const QString& folder) {
  return QDir(folder)
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
      .join(", ")
      .toStdString();
}

// A file at the lock's name or at its guard's that this user may not open,
// or that no one holds but this user may not delete, is named, with why and
// what to do; it is never told as another copy at work, nor as a folder that
// cannot be written when the folder can be. A folder that cannot be written
// is told as that, whatever stands in it. Nothing there is changed.
TEST(LibraryLockTest, AFileThisUserMayNotOpenOrDeleteIsNamedWithTheTrueCause) {
  const bool root = ::geteuid() == 0;
  // Another user's, readable by them alone, when the tests run as root (the
  // child then runs as another user); else the user's own, shut to all.
  const mode_t ownerOnly = root ? 0600 : 0000;
  const QByteArray deadLock = "2147483646\nSheafwell\n" + QSysInfo::machineHostName().toUtf8() + "\n";
  const QString stop = QStringLiteral(
      " Delete it, or have its owner delete it, only when no copy of Sheafwell is running on this library, "
      "on this computer or on any other, then start Sheafwell again.");
  struct Item {
    const char* name;
    QByteArray content;
    mode_t mode;
  };
  const struct {
    const char* name;
    mode_t folderMode;
    QList<Item> items;
    // With <folder> the library folder, <lock> the lock file, <guard> its guard.
    QString outcome;
    bool needsAnotherUser;
  } cases[] = {
      {"another user's guard", 0777, {{LibraryLock::kGuardFileName, "", ownerOnly}},
       "in the way: The guard file \"<guard>\" of the library's lock cannot be opened (Permission denied), so "
       "Sheafwell cannot take the library in \"<folder>\"." + stop,
       false},
      {"another user's lock", 0777, {{LibraryLock::kFileName, deadLock, ownerOnly}},
       "in the way: The lock file \"<lock>\" cannot be read (Permission denied), so Sheafwell cannot tell whether "
       "another copy of Sheafwell is using the library in \"<folder>\"." + stop,
       false},
      {"a dead lock and a guard left in a folder that cannot be written", 0555,
       {{LibraryLock::kGuardFileName, "", 0644}, {LibraryLock::kFileName, deadLock, 0644}},
       "not made: The library folder \"<folder>\" cannot be written. Sheafwell keeps the copies of your documents "
       "there.",
       false},
      // A folder that all may write, where each may delete only their own.
      {"another user's dead lock in a shared folder", 01777, {{LibraryLock::kFileName, deadLock, 0644}},
       "in the way: The lock file \"<lock>\" is held by no running copy of Sheafwell, but it cannot be deleted "
       "(Operation not permitted), so Sheafwell cannot take the library in \"<folder>\". Delete it, or have its "
       "owner delete it, then start Sheafwell again.",
       true},
  };
  // Below the shared temporary folder, so that another user can reach it.
  QTemporaryDir place(QDir::tempPath() + "/sheafwell-lock-XXXXXX");
  ASSERT_TRUE(place.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
  int index = 0;
  QStringList leftOut;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsAnotherUser && !root) {
      leftOut << c.name;
      continue;
    }
    const QString folder = place.path() + "/library" + QString::number(index++);
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const Item& item : c.items) {
      ASSERT_TRUE(WriteFile(folder + "/" + item.name, item.content, item.mode));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
    const std::string before = Listing(folder);

    QString outcome = c.outcome;
    outcome.replace("<folder>", folder)
        .replace("<lock>", folder + "/.sheafwell-lock")
        .replace("<guard>", folder + "/.sheafwell-lock.guard");
    EXPECT_EQ(TakeInChild(folder, {"another-user"}).toStdString(), outcome.toStdString());
    EXPECT_EQ(Listing(folder), before);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    for (const Item& item : c.items) {
      ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + item.name).constData(), 0600), 0);
      EXPECT_EQ(ReadFile(folder + "/" + item.name), item.content) << item.name;
    }
  }
  libtest::SkipCasesLeftOut(leftOut);
}

// The lines of the lock that this process writes, taken and released in a
// folder of its own.
QList<QByteArray> OwnLockLines() {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("own"));
  LibraryLock lock(folder);
  if (!lock.TryLock()) return {};
  return ReadFile(folder + "/" + LibraryLock::kFileName).split('\n');
}

// On a file system without file locks, a lock that names no live process of
// this computer is taken over by what it says, as it was before there was a
// guard: one of a process that has ended, one made before the computer last
// started, and an empty one that is old. So is one whose id went to a
// process that started after the lock was written (a kernel thread among
// them), as the start the lock records tells, or that runs another program.
// One that names a live process of the program it names, and does not
// record its start, still stops the start, however old its file's time.
TEST(LibraryLockTest, WithoutFileLocksADeadLockIsTakenOverByWhatItSays) {
  const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
  // This process's start, as a lock records it.
  const QByteArray start = OwnLockLines().value(5);
  ASSERT_GT(start.toLongLong(), 0);
  const QByteArray earlierStart = QByteArray::number(start.toLongLong() - 1);
  // A process that has ended, and that its parent has not waited for yet.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  siginfo_t info {};
  ASSERT_EQ(::waitid(P_PID, id_t(ended), &info, WEXITED | WNOWAIT), 0);
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
  const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
  const QByteArray here = host + '\n' + QSysInfo::machineUniqueId() + '\n';
  const struct {
    const char* name;
    QByteArray content;
    int ageSeconds;
    bool live;
  } cases[] = {
      {"of a process that has ended", "2147483646\nSheafwell\n" + here + QSysInfo::bootUniqueId() + '\n', 0, false},
      {"of a process that has ended and was not waited for",
       QByteArray::number(ended) + '\n' + program + '\n' + here + QSysInfo::bootUniqueId() + '\n', 0, false},
      {"made before this computer last started", pid + '\n' + program + '\n' + here + "another start\n", 0, false},
      {"empty, an hour old", "", 3600, false},
      {"of a live process, without its start", pid + '\n' + program + '\n' + here + QSysInfo::bootUniqueId() + '\n',
       0, true},
      {"of a live process of the program it names, without its start, a day older than it",
       pid + '\n' + program + '\n' + here + QSysInfo::bootUniqueId() + '\n', 86400, true},
      {"of a live process of another program, without its start, a day older than it",
       pid + "\nanother-program\n" + here + QSysInfo::bootUniqueId() + '\n', 86400, false},
      {"of a live process, with its start, a day older than it",
       pid + '\n' + program + '\n' + here + QSysInfo::bootUniqueId() + '\n' + start + '\n', 86400, true},
      {"of a live process that started after the lock's writer",
       pid + '\n' + program + '\n' + here + QSysInfo::bootUniqueId() + '\n' + earlierStart + '\n', 0, false},
      {"of a kernel thread, with its writer's start",
       "2\nSheafwell\n" + here + QSysInfo::bootUniqueId() + '\n' + start + '\n', 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
    const QString lockFile = folder + "/.sheafwell-lock";
    {
      QFile lock(lockFile);
      ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
      lock.write(c.content);
      // Written before it is dated, which the writing would undo.
      lock.flush();
      lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime);
    }
    const QString outcome = TakeInChild(folder, {"no-locks"});
    if (c.live) {
      EXPECT_TRUE(outcome.startsWith("in use: Another copy of Sheafwell (process " + pid + " on \"" + host +
                                     "\") is using the library"))
          << outcome.toStdString();
      EXPECT_EQ(ReadFile(lockFile), c.content);
    } else {
      EXPECT_EQ(outcome.toStdString(), "held");
      EXPECT_EQ(Listing(folder), "") << "released at the end";
    }
  }
  ::waitpid(ended, nullptr, 0);
}

// A program killed while it held the library leaves its lock, which names
// its process id; that id may go to another process, one whose program
// this user cannot read among them (a kernel thread, another user's
// process). Such a process started after the lock was written, and is not
// its writer: the lock is taken over, with file locks and without them.
// The lock of a live program that holds it is not.
TEST(LibraryLockTest, AKilledProgramsLockIsTakenOverThoughItsIdWentToAnotherProcess) {
  enum class Writer { kLive, kKilled, kKilledIdToKernelThread, kKilledIdToLaterProgram };
  const struct {
    const char* name;
    Writer writer;
    bool fileLocks;
  } cases[] = {
      {"live", Writer::kLive, true},
      {"killed", Writer::kKilled, true},
      {"killed, its id now a kernel thread's", Writer::kKilledIdToKernelThread, true},
      {"killed, its id now a later program's", Writer::kKilledIdToLaterProgram, true},
      {"live, without file locks", Writer::kLive, false},
      {"killed, its id now a kernel thread's, without file locks", Writer::kKilledIdToKernelThread, false},
      {"killed, its id now a later program's, without file locks", Writer::kKilledIdToLaterProgram, false},
  };
  // Below the shared temporary folder, so that another user can reach it:
  // the lock is taken as another user when the tests run as root, who then
  // cannot read the programs of the writer's processes.
  QTemporaryDir place(QDir::tempPath() + "/sheafwell-lock-XXXXXX");
  ASSERT_TRUE(place.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
  const auto sharedFolder = [&](const QString& name) {
    const QString folder = place.path() + "/" + name;
    return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0 ? folder : QString();
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = sharedFolder("library" + QString::number(index++));
    ASSERT_FALSE(folder.isEmpty());
    const QString lockFile = folder + "/" + LibraryLock::kFileName;
    const QStringList mode = c.fileLocks ? QStringList() : QStringList{"no-locks"};
    testsupport::ChildProcess writer(QStringLiteral(LOCK_TAKE_CHILD), QStringList{folder, "hold"} + mode);
    ASSERT_EQ(writer.ReadLine(60000).toStdString(), "held");
    std::unique_ptr<testsupport::ChildProcess> later;
    if (c.writer != Writer::kLive) {
      writer.Kill();
      ASSERT_TRUE(writer.Wait(60000));
      // The id the lock names, now another process's.
      QByteArray id;
      if (c.writer == Writer::kKilledIdToKernelThread) {
        id = "2";
      } else if (c.writer == Writer::kKilledIdToLaterProgram) {
        later = std::make_unique<testsupport::ChildProcess>(
            QStringLiteral(LOCK_TAKE_CHILD), QStringList{sharedFolder("later" + QString::number(index)), "hold"});
        ASSERT_EQ(later->ReadLine(60000).toStdString(), "held");
        id = QByteArray::number(later->Pid());
      }
      if (!id.isEmpty()) {
        QByteArray content = ReadFile(lockFile);
        content.replace(0, content.indexOf('\n'), id);
        ASSERT_TRUE(WriteFile(lockFile, content, 0644));
      }
    }
    const QString outcome = TakeInChild(folder, QStringList{"another-user"} + mode);
    if (c.writer == Writer::kLive) {
      EXPECT_TRUE(outcome.startsWith(
          QStringLiteral("in use: Another copy of Sheafwell (process %1 on").arg(writer.Pid())))
          << outcome.toStdString();
      EXPECT_EQ(Listing(folder), LibraryLock::kFileName);
    } else {
      EXPECT_EQ(outcome.toStdString(), "held");
      EXPECT_EQ(Listing(folder), "") << "released at the end";
    }
  }
}

// A running program's lock file replaced by a file of an earlier version's
// format, dated before that program started (a restore from a backup, a
// copy that keeps times): the process it names runs the program, so the
// library stays refused, and the file stays as it was.
TEST(LibraryLockTest, ALockOfAnEarlierFormatThatNamesARunningProgramRefusesTheLibraryHoweverOld) {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString lockFile = folder + "/" + LibraryLock::kFileName;
  testsupport::ChildProcess writer(QStringLiteral(LOCK_TAKE_CHILD), QStringList{folder, "hold"});
  ASSERT_EQ(writer.ReadLine(60000).toStdString(), "held");
  // The earlier format: the first five lines, without the writer's start.
  const QList<QByteArray> lines = ReadFile(lockFile).split('\n');
  ASSERT_GE(lines.size(), 5);
  const QByteArray content = lines.mid(0, 5).join('\n') + '\n';
  const QString put = folder + "/restored";
  {
    QFile file(put);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
  }
  ASSERT_EQ(::rename(QFile::encodeName(put).constData(), QFile::encodeName(lockFile).constData()), 0);
  const QString outcome = TakeInChild(folder, {});
  EXPECT_TRUE(
      outcome.startsWith(QStringLiteral("in use: Another copy of Sheafwell (process %1 on").arg(writer.Pid())))
      << outcome.toStdString();
  EXPECT_EQ(ReadFile(lockFile), content);
}

// What stands at the lock's name or at its guard's and is no regular file is
// told as what it is, named, with the way out: never as another copy at
// work. It is left as it was.
TEST(LibraryLockTest, AnItemThatIsNoFileIsToldAsWhatItIs) {
  const auto pipe = [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
  const auto link = [](const QString& path) { return QFile::link(QStringLiteral("/dev/null"), path); };
  const auto folder = [](const QString& path) { return QDir().mkdir(path); };
  const auto socket = [](const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
  };
  const QString lockMessage = QStringLiteral(
      "\"%1\" is %2, not a lock file that Sheafwell made. Sheafwell keeps the lock of the library in \"%3\" at "
      "that name, and no copy of Sheafwell can use the library while this stands there. Move it out of the "
      "library folder, then start Sheafwell again.");
  const QString guardMessage = QStringLiteral(
      "\"%1\" is %2, not a guard file that Sheafwell made. Sheafwell guards the lock of the library in \"%3\" "
      "with a file of that name, and no copy of Sheafwell can use the library while this stands there. Move "
      "it out of the library folder, then start Sheafwell again.");
  const struct {
    const char* kind;
    const char* name;
    std::function<bool(const QString&)> make;
  } cases[] = {
      {"a named pipe", LibraryLock::kFileName, pipe},
      {"a symbolic link", LibraryLock::kFileName, link},
      {"a folder", LibraryLock::kFileName, folder},
      {"a socket", LibraryLock::kFileName, socket},
      {"a named pipe", LibraryLock::kGuardFileName, pipe},
      {"a symbolic link", LibraryLock::kGuardFileName, link},
      {"a folder", LibraryLock::kGuardFileName, folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " as " + c.name);
    const QString library = testsupport::MakeTempFolder(QStringLiteral("library"));
    const QString path = library + "/" + c.name;
    ASSERT_TRUE(c.make(path));
    LibraryLock lock(library);
    EXPECT_FALSE(lock.TryLock());
    EXPECT_FALSE(lock.InUse());
    EXPECT_EQ(lock.Refused(), LibraryLock::Refusal::kInTheWay);
    const QString& message = std::strcmp(c.name, LibraryLock::kFileName) == 0 ? lockMessage : guardMessage;
    EXPECT_EQ(lock.Error().toStdString(), message.arg(path, c.kind, library).toStdString());
    EXPECT_EQ(Listing(library), c.name);
  }
}

// A library folder that does not exist and cannot be made is told with the
// cause: an item that stands in its place or in place of a folder above it,
// a place this user may not make it in, a disk that can only be read, or
// else the system's own reason. Nothing is left made.
TEST(LibraryLockTest, ALibraryFolderThatCannotBeMadeIsToldWithItsCause) {
  // Below the shared temporary folder, so that another user can reach it.
  QTemporaryDir place(QDir::tempPath() + "/sheafwell-lock-XXXXXX");
  ASSERT_TRUE(place.isValid());
  const QString base = place.path();
  ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0755), 0);
  ASSERT_TRUE(WriteFile(base + "/file", "", 0644));
  ASSERT_TRUE(QDir().mkdir(base + "/shut"));
  ASSERT_EQ(::chmod(QFile::encodeName(base + "/shut").constData(), 0555), 0);
  const QString longName(300, u'n');
  const QString notMade = "not made: The library folder \"%1\" does not exist, and it could not be made";
  const QString inTheWay = "not made: The library folder \"%1\" could not be made: \"" + base +
                           "/file\" is a file, not a folder. Move it out of the way, then start Sheafwell again.";
  const struct {
    const char* name;
    QString library;
    QString outcome;  // with %1 the library folder
  } cases[] = {
      {"a file in its place", base + "/file", inTheWay},
      {"a file in place of a folder above it", base + "/file/Sheafwell", inTheWay},
      {"a place this user may not write", base + "/shut/Sheafwell",
       notMade + ": permission to make it in \"" + base + "/shut\" is denied."},
      {"a name too long", base + "/" + longName + "/Sheafwell", notMade + " (File name too long)."},
  };
  const std::string before = Listing(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TakeInChild(c.library, {"another-user"}).toStdString(), c.outcome.arg(c.library).toStdString());
    EXPECT_EQ(Listing(base), before);
    EXPECT_EQ(Listing(base + "/shut"), "");
  }

  // A disk that can only be read, as the system tells of the folders on it
  // that exist.
  setReadOnlyProbe([](const QString& path) { return QFileInfo::exists(path); });
  const QString library = base + "/Sheafwell";
  LibraryLock lock(library);
  EXPECT_FALSE(lock.TryLock());
  setReadOnlyProbe(nullptr);
  EXPECT_EQ(lock.Refused(), LibraryLock::Refusal::kNotMade);
  EXPECT_TRUE(lock.Error().startsWith("The disk that holds the library folder \"" + library + "\" can only be read"))
      << lock.Error().toStdString();
  EXPECT_EQ(Listing(base), before);
}

}  // namespace
