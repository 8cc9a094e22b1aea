#pragma once

#include <QThread>

#include <exception>
#include <mutex>

class ZNT_DelegateTimer;

// A worker thread that reports to the main thread. The subclass does its work
// in RunEvent() on the worker and calls UpdateUI() whenever there is something
// new to show. On the main thread the class then calls UpdateUIEvent() at most
// once per 250 ms while the work goes on; after the work has returned it calls
// UpdateUIEvent() once more and then ThreadFinishedEvent() and ThreadFinished.
//
// When RunEvent() throws, a pending update is dropped, ThreadFailedEvent() and
// ThreadFailed follow on the main thread, and the exception goes on to the
// last-chance handler (AppServices). Each run ends in exactly one of
// ThreadFinished and ThreadFailed.
//
// Data passes from the worker to the main thread through the subclass's own
// fields; those must be atomic or guarded by a lock. The object lives on the
// main thread: create it, Run() it and destroy it there. A subclass whose
// RunEvent() uses its own members must wait() for the worker in its own
// destructor.
class ZNT_UpdateUIThread : public QThread {
  Q_OBJECT

 public:
  explicit ZNT_UpdateUIThread(QObject* parent = nullptr);
  ~ZNT_UpdateUIThread() override;

  // Starts the work on a new thread (use this, not QThread::start()). Ignored
  // while the previous run has not yet reported ThreadFinished or ThreadFailed.
  void Run();

 signals:
  // After ThreadFinishedEvent(), once per run whose work returned normally.
  void ThreadFinished();
  // After ThreadFailedEvent(), once per run whose work threw.
  void ThreadFailed();

 protected:
  // Requests a refresh of the user interface: UpdateUIEvent() follows on the
  // main thread within 250 ms; requests made meanwhile merge into it. Safe to
  // call from any thread, as often as wanted. Does nothing before Run() and
  // once the work has returned.
  void UpdateUI();

  // On the main thread, in Run(), right before the worker starts.
  virtual void RunStarting() {}
  // The work, on the worker thread.
  virtual void RunEvent() = 0;
  // On the main thread: show the state the worker left in the fields.
  virtual void UpdateUIEvent() {}
  // On the main thread, right after the last UpdateUIEvent() of a run.
  virtual void ThreadFinishedEvent() {}
  // On the main thread, when the run's work threw.
  virtual void ThreadFailedEvent() {}

 private:
  void run() final;
  // Has ProcessWorkerNotice() called on the main thread (PostToMainThread).
  void NotifyMainThread();
  // Waits for the worker thread to end, visibly to the thread sanitizer:
  // the worker's last step is taking m_mutex.
  void JoinWorker();
  void ProcessWorkerNotice();
  void UpdateTimerAction();

  // Period of the requested firings while the work goes on, and at its end.
  static constexpr int kUpdatePeriod = 250;
  static constexpr int kFinalPeriod = 1;

  ZNT_DelegateTimer* m_oUpdateTimer;  // child; used on the main thread only
  bool m_bCycleOpen = false;          // main thread only: Run() not yet answered

  // Shared between the worker and the main thread.
  std::mutex m_mutex;
  bool m_bTimerPresent = false;  // from Run() until the final firing or a failure
  bool m_bArmed = false;         // a firing is requested or pending
  bool m_bFinished = false;      // the work returned normally
  int m_iWantedPeriod = 0;       // a timer start the main thread has yet to make
  std::exception_ptr m_pendingError;
};
