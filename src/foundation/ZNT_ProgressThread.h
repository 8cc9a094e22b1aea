#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/ZNT_UpdateUIThread.h"

// Long work that the user waits for, shown in a modal progress window
// (ZNT_winProgress, which watches this thread's signals). The worker's
// RunEvent() fills in PercentComplete and the three status lines and calls
// UpdateUI(); the window shows them. A subclass whose CanCancel() is true
// gets a Cancel button and polls IsCancelled() between its steps.
//
// Callers, on the main thread: AppServices::RunWithProgress(thread), which
// returns when the work has ended, successfully (ThreadFinished) or not
// (ThreadFailed). The window is closed and let go before either signal.
class RuntimeException;

class ZNT_ProgressThread : public ZNT_UpdateUIThread {
  Q_OBJECT

 public:
  explicit ZNT_ProgressThread(QObject* parent = nullptr);
  ~ZNT_ProgressThread() override;

  // Progress in percent; a negative value means it cannot be measured and
  // shows a busy bar. Stored unchanged, without clamping. Any thread.
  int PercentComplete() const { return m_iPercentComplete.load(); }
  void setPercentComplete(int percent);

  // The three lines of text the window shows, top to bottom. Any thread.
  QString Status1() const { return Status(0); }
  QString Status2() const { return Status(1); }
  QString Status3() const { return Status(2); }
  void setStatus1(const QString& text) { setStatus(0, text); }
  void setStatus2(const QString& text) { setStatus(1, text); }
  void setStatus3(const QString& text) { setStatus(2, text); }

  // Whether the window offers a Cancel button. False here.
  virtual bool CanCancel() const { return false; }
  // Asks the worker to stop; it polls IsCancelled() and stops on its own.
  virtual void Cancel() { m_bCancelled.store(true); }
  // Whether Cancel() was called since the current run began (Run() clears it).
  virtual bool IsCancelled() const { return m_bCancelled.load(); }

  // Once the run has ended: the failure with which a damaged library file
  // (RuntimeException::kDamagedFile), or one that its disk failed to read
  // (kDiskReadFailed, where the failure does not tell what the run did),
  // refused a write of the run, which then stopped there without failing,
  // for the caller to tell what was not done; nullptr when there was none
  // (KeepDamageRefusal).
  std::shared_ptr<const RuntimeException> DamageRefusal() const;

  // The window watching this thread's progress, or nullptr. Main thread only.
  QObject* ProgressWindow() const;
  // Called by a progress window that begins to watch this thread: records it
  // and announces it with ProgressWindowChanged, on which a different window
  // watching before closes. nullptr is ignored. Main thread only.
  void AttachProgressWindow(QObject* window);

 signals:
  // Main thread: `window` now watches this thread; any other window closes.
  void ProgressWindowChanged(QObject* window);
  // Main thread, at most every 250 ms while the work goes on and once more
  // after it returned: the status lines and the percentage are worth showing.
  void ProgressUpdated();
  // Main thread, once per run, when it has ended (finished or failed) and
  // before ThreadFinished or ThreadFailed: the window closes and lets go.
  void ProgressEnded();

 protected:
  // On the worker: runs the work; a refusal by a damaged library file, or
  // by one its disk failed to read, stops it and is kept as DamageRefusal()
  // in place of failing the run. Any other failure goes on.
  void KeepDamageRefusal(const std::function<void()>& work);

  void RunStarting() final;
  void UpdateUIEvent() final;
  void ThreadFinishedEvent() final;
  void ThreadFailedEvent() final;

 private:
  QString Status(int index) const;
  void setStatus(int index, const QString& text);
  void EndProgress();

  std::atomic<bool> m_bCancelled{false};
  std::atomic<int> m_iPercentComplete{-1};
  mutable std::mutex m_statusMutex;
  QString m_sStatus[3];
  QPointer<QObject> m_wProgress;
  mutable std::mutex m_refusalMutex;
  std::shared_ptr<const RuntimeException> m_oRefusal;
};
