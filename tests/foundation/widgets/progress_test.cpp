#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <functional>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/MainThread.h"
#include "foundation/ZNT_ProgressThread.h"
#include "foundation/eventloop_fixture.h"
#include "foundation/progressworker_fixture.h"
#include "foundation/widgets/ZNT_winProgress.h"

namespace {

using testsupport::SpinUntil;

using Worker = testsupport::ProgressWorker;

// Sleeps in small steps until flag is set, for at most 30 seconds, so that a
// fault fails the test instead of hanging it.
void AwaitFlag(const std::function<bool()>& flag) {
  QElapsedTimer clock;
  clock.start();
  while (!flag() && clock.elapsed() < 30000) QThread::msleep(2);
}

// Shows the window modally as callers do; a window that the work never closes
// fails the test instead of hanging it.
void ShowModal(ZNT_winProgress& window) {
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the window stayed open";
    window.Close();
  });
  deadline.start(30000);
  window.exec();
}

struct WindowParts {
  QLabel* lines[3];
  QProgressBar* bar;
  QPushButton* cancel;

  explicit WindowParts(ZNT_winProgress& w)
      : lines{w.findChild<QLabel*>("lblFirstLine"), w.findChild<QLabel*>("lblSecondLine"),
              w.findChild<QLabel*>("lblThirdLine")},
        bar(w.findChild<QProgressBar*>("progStatus")),
        cancel(w.findChild<QPushButton*>("pbCancel")) {}
  QStringList Texts() const { return {lines[0]->text(), lines[1]->text(), lines[2]->text()}; }
};

TEST(ProgressWindow, StartsEmptyAndBusy) {
  ZNT_winProgress window;
  WindowParts parts(window);
  EXPECT_EQ(window.size(), QSize(432, 104));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(parts.Texts(), QStringList({"", "", ""}));
  EXPECT_EQ(parts.bar->geometry(), QRect(20, 34, 392, 20));
  EXPECT_EQ(parts.bar->maximum(), 0);
  EXPECT_TRUE(parts.cancel->isHidden());
  EXPECT_EQ(parts.cancel->text(), "Cancel");
}

TEST(ProgressWindow, CancelButtonOnlyForCancellableWork) {
  struct Case {
    bool cancellable;
    QRect bar;
    bool buttonShown;
  };
  for (const Case& c : {Case{false, {20, 34, 392, 20}, false}, Case{true, {20, 34, 302, 20}, true}}) {
    SCOPED_TRACE(c.cancellable);
    ZNT_winProgress window;
    WindowParts parts(window);
    Worker worker;
    worker.cancellable = c.cancellable;
    window.setOTaskThread(&worker);
    window.UpdateThreadProgress();  // a second refresh must not narrow the bar again
    EXPECT_EQ(parts.bar->geometry(), c.bar);
    EXPECT_EQ(!parts.cancel->isHidden(), c.buttonShown);
    if (c.buttonShown) {
      EXPECT_EQ(parts.cancel->geometry(), QRect(332, 34, 80, 20));
    }
  }
}

TEST(ProgressWindow, ShowsStatusLinesAndPercentage) {
  ZNT_winProgress window;
  WindowParts parts(window);
  Worker worker;
  worker.setStatus1("Importing");
  window.setOTaskThread(&worker);  // draws at once
  EXPECT_EQ(parts.Texts(), QStringList({"Importing", "", ""}));
  EXPECT_EQ(parts.bar->maximum(), 0) << "-1 at first: busy";

  struct Step {
    int percent;
    int maximum;
    int value;
  };
  for (const Step& s : {Step{0, 100, 0}, Step{57, 100, 57}, Step{-1, 0, 0}, Step{100, 100, 100}}) {
    SCOPED_TRACE(s.percent);
    worker.setPercentComplete(s.percent);
    worker.setStatus2(QString("file %1").arg(s.percent));
    worker.setStatus3("Case");
    window.UpdateThreadProgress();
    EXPECT_EQ(parts.bar->maximum(), s.maximum);
    EXPECT_EQ(parts.bar->value(), s.value);
    EXPECT_EQ(parts.Texts(), QStringList({"Importing", QString("file %1").arg(s.percent), "Case"}));
  }
}

TEST(ProgressWindow, AttachingWindows) {
  Worker worker;
  ZNT_winProgress first;
  first.show();
  first.setOTaskThread(&worker);
  worker.AttachProgressWindow(nullptr);  // ignored
  first.setOTaskThread(&worker);
  EXPECT_EQ(worker.ProgressWindow(), &first);
  EXPECT_TRUE(first.isVisible());

  ZNT_winProgress second;
  worker.setStatus1("again");
  second.setOTaskThread(&worker);
  EXPECT_FALSE(first.isVisible());
  EXPECT_EQ(worker.ProgressWindow(), &second);
  EXPECT_EQ(second.oTaskThread(), &worker);
  EXPECT_EQ(WindowParts(second).lines[0]->text(), "again");
}

// The caller's modal display returns when the work has ended; the window is
// closed and both links are cleared before ThreadFinished, and it showed the
// work's last state. Neither Escape nor a close request ends it early.
TEST(ProgressWindow, ModalDisplayEndsWithTheWork) {
  ZNT_winProgress window;
  WindowParts parts(window);
  Worker worker;
  std::atomic<bool> go{false};
  worker.work = [&](Worker& w) {
    w.setStatus2("working");
    w.setPercentComplete(10);
    w.Request();
    AwaitFlag([&] { return go.load(); });
    w.setStatus2("done");
    w.setPercentComplete(100);
  };
  bool stayedOpen = false;
  QTimer::singleShot(50, [&] {
    window.reject();
    window.close();
    stayedOpen = window.isVisible();
    go = true;
  });
  bool closedBeforeFinished = false;
  QObject::connect(&worker, &ZNT_UpdateUIThread::ThreadFinished, [&] {
    closedBeforeFinished =
        !window.isVisible() && !worker.ProgressWindow() && !window.oTaskThread();
  });

  window.setOTaskThread(&worker);
  worker.Run();
  ShowModal(window);

  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(worker.finished, 1);
  EXPECT_TRUE(closedBeforeFinished);
  EXPECT_EQ(parts.Texts(), QStringList({"", "done", ""}));
  EXPECT_EQ(parts.bar->value(), 100);
}

// Cancel disables the button and asks the work to stop; the window stays
// until the work has stopped. Running the thread again clears the request.
TEST(ProgressWindow, CancelStopsTheWork) {
  ZNT_winProgress window;
  WindowParts parts(window);
  Worker worker;
  worker.cancellable = true;
  std::atomic<int> steps{0};
  std::atomic<bool> cancelledAtStart{true};
  bool openAfterCancel = false;
  worker.work = [&](Worker& w) {
    cancelledAtStart = w.IsCancelled();
    // The user presses Cancel once the work is under way, whenever the
    // worker thread happens to start.
    PostToMainThread(&window, [&] {
      parts.cancel->click();
      openAfterCancel = window.isVisible() && !parts.cancel->isEnabled();
    });
    AwaitFlag([&] {
      ++steps;
      return w.IsCancelled();
    });
  };

  window.setOTaskThread(&worker);
  worker.Run();
  ShowModal(window);

  EXPECT_TRUE(openAfterCancel);
  EXPECT_TRUE(worker.IsCancelled());
  EXPECT_FALSE(cancelledAtStart.load());
  EXPECT_EQ(worker.finished, 1);

  worker.work = [&](Worker& w) { cancelledAtStart = w.IsCancelled(); };
  worker.Run();
  ASSERT_TRUE(SpinUntil([&] { return worker.finished == 2; }));
  EXPECT_FALSE(cancelledAtStart.load());
}

// Work that throws closes the window and ends the modal display; the caller
// learns of it from ThreadFailed, and the exception reaches the last-chance
// handler.
TEST(ProgressWindow, FailedWorkClosesTheWindow) {
  QStringList handled;
  AppServices::SetUnhandledExceptionHandler([&](std::exception_ptr error, const QString&) {
    try {
      std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
      handled << e.Message();
    }
  });
  ZNT_winProgress window;
  Worker worker;
  worker.work = [](Worker& w) {
    w.Request();
    throw IOException("disk gone");
  };
  window.setOTaskThread(&worker);
  worker.Run();
  ShowModal(window);
  AppServices::SetUnhandledExceptionHandler({});

  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(worker.failed, 1);
  EXPECT_EQ(worker.finished, 0);
  EXPECT_EQ(worker.ProgressWindow(), nullptr);
  EXPECT_EQ(window.oTaskThread(), nullptr);
  EXPECT_EQ(handled, QStringList{"disk gone"});
}

// Work so short that it has ended before the caller shows the window does
// not leave the window open.
TEST(ProgressWindow, WorkEndingBeforeTheWindowIsShown) {
  ZNT_winProgress window;
  Worker worker;
  window.setOTaskThread(&worker);
  worker.Run();
  ASSERT_TRUE(SpinUntil([&] { return worker.finished == 1; }));
  ShowModal(window);
  EXPECT_FALSE(window.isVisible());
}

// The application's progress presenter: the thread runs under a modal window
// of its own that shows its state and is gone once the run has ended.
TEST(ProgressWindow, RunModalShowsAWindowWhileTheWorkRuns) {
  Worker worker;
  worker.setStatus1("Importing");
  std::atomic<bool> go{false};
  worker.work = [&](Worker&) { AwaitFlag([&] { return go.load(); }); };
  QString shownLine = "no window";
  QTimer::singleShot(50, [&] {
    if (auto* window = qobject_cast<ZNT_winProgress*>(QApplication::activeModalWidget()))
      shownLine = WindowParts(*window).lines[0]->text();
    go = true;
  });

  ZNT_winProgress::RunModal(worker);

  EXPECT_EQ(shownLine, "Importing");
  EXPECT_EQ(worker.finished, 1);
  EXPECT_EQ(worker.ProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
