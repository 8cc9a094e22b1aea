#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <functional>

#include "eventloop_fixture.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_DelegateTimer.h"
#include "foundation/ZNT_UpdateUIThread.h"

namespace {

using testsupport::SpinFor;
using testsupport::SpinUntil;

// A worker whose work the test gives; it logs what reaches the main thread.
class ScriptedThread : public ZNT_UpdateUIThread {
 public:
  std::function<void(ScriptedThread&)> work;
  std::function<void(ScriptedThread&)> shown;  // on the main thread, after each update
  std::atomic<int> value{0};       // written by the work, shown by updates
  std::atomic<int> updatesSeen{0};  // lets the work follow the main thread
  QStringList log;                  // main thread only

  ScriptedThread() {
    connect(this, &ZNT_UpdateUIThread::ThreadFinished, [this] { log << "ThreadFinished"; });
    connect(this, &ZNT_UpdateUIThread::ThreadFailed, [this] { log << "ThreadFailed"; });
  }
  ~ScriptedThread() override { wait(); }

  void Request() { UpdateUI(); }
  int Updates() const { return log.filter(QRegularExpression("^update ")).size(); }
  bool Ended() const { return log.contains("ThreadFinished") || log.contains("ThreadFailed"); }

 protected:
  void RunEvent() override {
    if (work) work(*this);
  }
  void UpdateUIEvent() override {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    log << QStringLiteral("update %1").arg(value.load());
    ++updatesSeen;
    if (shown) shown(*this);
  }
  void ThreadFinishedEvent() override { log << "finished"; }
  void ThreadFailedEvent() override { log << "failed"; }
};

// Keeps what reaches the last-chance handler, and on which thread.
class HandlerProbe {
 public:
  QStringList messages;
  QList<QThread*> threads;

  explicit HandlerProbe(QStringList* log = nullptr) {
    AppServices::SetUnhandledExceptionHandler([this, log](std::exception_ptr error, const QString&) {
      threads << QThread::currentThread();
      try {
        std::rethrow_exception(error);
      } catch (const RuntimeException& e) {
        messages << e.Message();
      } catch (...) {
        messages << "other";
      }
      if (log) *log << "handler";
    });
  }
  ~HandlerProbe() { AppServices::SetUnhandledExceptionHandler({}); }
};

TEST(DelegateTimer, EmptyDelegateIsRefused) {
  try {
    ZNT_DelegateTimer timer({});
    FAIL() << "no exception";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(), "Argument Nil Exception");
  }
}

TEST(DelegateTimer, FiresOnceWithItselfAndCanBeStopped) {
  QList<ZNT_DelegateTimer*> fired;
  ZNT_DelegateTimer timer([&](ZNT_DelegateTimer& t) { fired << &t; });
  timer.setPeriod(5);
  timer.setMode(ZNT_DelegateTimer::kModeSingle);
  EXPECT_EQ(timer.Mode(), ZNT_DelegateTimer::kModeSingle);
  ASSERT_TRUE(SpinUntil([&] { return !fired.isEmpty(); }));
  SpinFor(50);
  EXPECT_EQ(fired, QList<ZNT_DelegateTimer*>{&timer});
  EXPECT_EQ(timer.Mode(), ZNT_DelegateTimer::kModeOff);

  timer.setMode(ZNT_DelegateTimer::kModeSingle);
  timer.setMode(ZNT_DelegateTimer::kModeOff);
  SpinFor(50);
  EXPECT_EQ(fired.size(), 1);
  EXPECT_THROW(timer.setMode(2), ZNT_ArgumentException);
}

// The work requests updates as fast as it can until the main thread has shown
// three; everything it asks for merges into those three and one final update,
// which shows the work's last state and comes right before ThreadFinished.
TEST(UpdateUIThread, RequestsMergeAndFinishFollowsTheLastUpdate) {
  ScriptedThread thread;
  long requests = 0;
  thread.work = [&](ScriptedThread& t) {
    QElapsedTimer clock;  // a broken merge must fail the test, not hang it
    clock.start();
    while (t.updatesSeen.load() < 3 && clock.elapsed() < 30000) {
      ++t.value;
      t.Request();
      ++requests;
    }
    t.value = -1;
  };
  // The third update lasts until the work has ended, so that no periodic
  // update falls between the third and the work's end, however late the
  // work sees the third.
  thread.shown = [](ScriptedThread& t) {
    if (t.updatesSeen.load() == 3) t.wait();
  };
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  SpinFor(300);

  EXPECT_GT(requests, 100);
  ASSERT_EQ(thread.log.size(), 6) << thread.log.join(", ").toStdString();
  EXPECT_EQ(thread.Updates(), 4);
  EXPECT_EQ(thread.log.mid(3), QStringList({"update -1", "finished", "ThreadFinished"}));
}

TEST(UpdateUIThread, WorkWithoutRequestsGetsOneUpdateThenFinished) {
  ScriptedThread thread;
  thread.work = [](ScriptedThread& t) { t.value = 7; };
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  SpinFor(300);
  EXPECT_EQ(thread.log, QStringList({"update 7", "finished", "ThreadFinished"}));
}

TEST(UpdateUIThread, RequestsOutsideARunDoNothingAndARunCanBeRepeated) {
  ScriptedThread thread;
  thread.Request();
  SpinFor(350);
  EXPECT_TRUE(thread.log.isEmpty());

  thread.work = [](ScriptedThread& t) { ++t.value; };
  thread.Run();
  thread.Run();  // still running: ignored
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  thread.Request();
  SpinFor(350);
  EXPECT_EQ(thread.log, QStringList({"update 1", "finished", "ThreadFinished"}));

  thread.log.clear();
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  EXPECT_EQ(thread.log, QStringList({"update 2", "finished", "ThreadFinished"}));
}

// A run can be started again from its own ThreadFinished.
TEST(UpdateUIThread, RunAgainFromThreadFinished) {
  ScriptedThread thread;
  thread.work = [](ScriptedThread& t) { ++t.value; };
  int finished = 0;
  QObject::connect(&thread, &ZNT_UpdateUIThread::ThreadFinished, [&] {
    if (++finished < 3) thread.Run();
  });
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return finished == 3; }));
  SpinFor(300);
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(thread.Updates(), 3);
}

// Work that throws: the update it asked for is dropped, ThreadFailed comes in
// place of ThreadFinished, and the exception reaches the last-chance handler
// on the main thread. The thread can run again afterwards.
TEST(UpdateUIThread, ThrowingWorkReportsFailure) {
  ScriptedThread thread;
  HandlerProbe handler(&thread.log);
  thread.work = [](ScriptedThread& t) {
    t.Request();
    throw ZNT_FileException(102, "Access denied");
  };
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  SpinFor(400);

  const QStringList end = {"failed", "ThreadFailed", "handler"};
  ASSERT_GE(thread.log.size(), 3);
  EXPECT_EQ(thread.log.mid(thread.log.size() - 3), end) << thread.log.join(", ").toStdString();
  EXPECT_LE(thread.Updates(), 1);
  EXPECT_EQ(handler.messages, QStringList{"Access denied"});
  EXPECT_EQ(handler.threads, QList<QThread*>{QCoreApplication::instance()->thread()});

  thread.log.clear();
  thread.work = {};
  thread.Run();
  ASSERT_TRUE(SpinUntil([&] { return thread.Ended(); }));
  EXPECT_EQ(thread.log, QStringList({"update 0", "finished", "ThreadFinished"}));
}

}  // namespace
