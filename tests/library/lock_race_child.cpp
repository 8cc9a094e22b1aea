// A helper of the library lock test: programs that all try at the same
// moment to take over one dead lock of a library folder, again and again.
//
//   library_lock_race_child <library folder> <takers> <trials>
//
// Each trial puts a dead lock in place (one naming a process that has ended,
// or an old empty one) and lets the takers go at once; each holds what it
// took until all have tried, and the holders are counted. Each taker waits a
// moment of its own choosing between making its lock file and locking it, so
// that the programs meet there in many orders. Writes "<trials> trials: <a>
// with one holder, <b> with none, <c> with more" and exits 0; exits 3 on
// wrong arguments or when a taker cannot be started.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QSysInfo>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "library/LibraryLock.h"
#include "support/TestEnvironment.h"

namespace {

// Shared by the coordinator and the takers.
struct Shared {
  pthread_barrier_t barrier;
  std::atomic<int> holders;
};

Shared* g_shared = nullptr;
unsigned g_uSeed = 0;

void AllMeet() { pthread_barrier_wait(&g_shared->barrier); }

void Linger() {
  const unsigned us = static_cast<unsigned>(rand_r(&g_uSeed)) % 200;
  if (us > 0) ::usleep(us);
}

void PutDeadLock(const QByteArray& path, int trial, pid_t ended) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (trial % 2 == 0) {
    const QByteArray lock = QByteArray::number(ended) + "\nlibrary_lock_race_child\n" +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::write(fd, lock.constData(), static_cast<size_t>(lock.size())) != lock.size()) std::perror("write");
  }
  const timespec old{::time(nullptr) - 60, 0};
  const timespec times[2] = {old, old};
  ::futimens(fd, times);
  ::close(fd);
}

int Take(const QString& folder, int trials) {
  LibraryLock::setMadeHook(&Linger);
  for (int trial = 0; trial < trials; ++trial) {
    AllMeet();  // the dead lock is in place
    {
      LibraryLock lock(folder);
      if (lock.TryLock()) g_shared->holders.fetch_add(1);
      AllMeet();  // all have tried
      AllMeet();  // the holders are counted
    }
    AllMeet();  // all have let go
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::UseSanitizerSuppressions();
  if (argc != 4) return 3;
  const QString folder = QFile::decodeName(argv[1]);
  const int takers = std::atoi(argv[2]);
  const int trials = std::atoi(argv[3]);
  if (takers < 2 || trials < 1) return 3;
  QLoggingCategory::setFilterRules(QStringLiteral("sheafwell.library=false"));
  const QByteArray lockFile = QFile::encodeName(QDir(folder).filePath(QLatin1String(LibraryLock::kFileName)));

  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 3;
  g_shared = new (memory) Shared;
  pthread_barrierattr_t shared;
  pthread_barrierattr_init(&shared);
  pthread_barrierattr_setpshared(&shared, PTHREAD_PROCESS_SHARED);
  pthread_barrier_init(&g_shared->barrier, &shared, static_cast<unsigned>(takers + 1));

  // The id of a process that has ended.
  const pid_t ended = ::fork();
  if (ended < 0) return 3;
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);

  // Forked while this is the only thread: each taker is a program of its own.
  const pid_t coordinator = ::getpid();
  std::vector<pid_t> children;
  for (int taker = 0; taker < takers; ++taker) {
    const pid_t child = ::fork();
    if (child < 0) return 3;
    if (child == 0) {
      // Ends with the coordinator, whom the test may kill.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != coordinator) ::_exit(3);
      g_uSeed = static_cast<unsigned>(::getpid());
      ::_exit(Take(folder, trials));
    }
    children.push_back(child);
  }

  int one = 0;
  int none = 0;
  int more = 0;
  for (int trial = 0; trial < trials; ++trial) {
    PutDeadLock(lockFile, trial, ended);
    AllMeet();
    AllMeet();
    const int holders = g_shared->holders.exchange(0);
    (holders == 1 ? one : holders == 0 ? none : more)++;
    AllMeet();
    AllMeet();
  }
  for (const pid_t child : children) ::waitpid(child, nullptr, 0);
  std::printf("%d trials: %d with one holder, %d with none, %d with more\n", trials, one, none, more);
  return 0;
}
