#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <thread>

#include "library/LibraryLock.h"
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

}  // namespace
