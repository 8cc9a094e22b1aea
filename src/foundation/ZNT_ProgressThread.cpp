/*
 * Holds the progress thread's shared state so that the worker can write it while the main thread
 * reads it. The percentage and the cancel flag are atomics; the status lines and the kept refusal
 * each sit under a mutex of their own. RunStarting resets the cancel flag and the refusal before
 * each run. Both end events close the window by clearing the watched window and emitting
 * ProgressEnded.
 */
#include "foundation/ZNT_ProgressThread.h"

#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

QObject* ZNT_ProgressThread::ProgressWindow() const { return m_wProgress.data(); }

ZNT_ProgressThread::ZNT_ProgressThread(QObject* parent) : ZNT_UpdateUIThread(parent) {}

ZNT_ProgressThread::~ZNT_ProgressThread() = default;

void ZNT_ProgressThread::RunStarting() {
  // Cleared before the worker starts rather than on it, so that a Cancel
  // pressed right after the start is not lost.
  m_bCancelled.store(false);
  std::lock_guard lock(m_refusalMutex);
  // The worker writes the refusal from KeepDamageRefusal, so it is locked even here.
  m_oRefusal.reset();
}

std::shared_ptr<const RuntimeException> ZNT_ProgressThread::DamageRefusal() const {
  std::lock_guard lock(m_refusalMutex);
  // Hands out a shared copy, which stays valid after the next run resets the field.
  return m_oRefusal;
}

void ZNT_ProgressThread::KeepDamageRefusal(const std::function<void()>& work) {
  try {
    work();
  } catch (const RuntimeException& e) {
    // A run that tells what it did (its outcome) fails with it instead.
    const bool diskFailedToRead =
        e.Cause() == RuntimeException::FailureCause::kDiskReadFailed && e.OutcomeMessage().isEmpty();
    // A damaged-file failure is always kept. A disk read failure is kept only when its outcome
    // message is empty. Any other failure is rethrown and fails the run.
    if (e.Cause() != RuntimeException::FailureCause::kDamagedFile && !diskFailedToRead) throw;
    std::lock_guard lock(m_refusalMutex);
    m_oRefusal = std::make_shared<const RuntimeException>(e);
  }
}

void ZNT_ProgressThread::setPercentComplete(int percent) {
  ZNT_Debug::Assert(percent <= 100, QStringLiteral("PercentComplete should be a value between 0 and 100"));
  m_iPercentComplete.store(percent);
}

QString ZNT_ProgressThread::Status(int index) const {
  std::lock_guard lock(m_statusMutex);
  return m_sStatus[index];
}

void ZNT_ProgressThread::setStatus(int index, const QString& text) {
  std::lock_guard lock(m_statusMutex);
  m_sStatus[index] = text;
}

void ZNT_ProgressThread::AttachProgressWindow(QObject* window) {
  ZNT_Debug::Assert(window != nullptr, QStringLiteral("Nil argument to clsGlyphkeelThread::SetWaitWindow"));
  if (!window) return;
  if (m_wProgress) {
    ZNT_Debug::Assert(false, QStringLiteral("The thread's wait window should only be set once"));
  }
  // A later window replaces an earlier one, and ProgressWindowChanged tells the earlier window to
  // close.
  m_wProgress = window;
  emit ProgressWindowChanged(window);
}

void ZNT_ProgressThread::UpdateUIEvent() { emit ProgressUpdated(); }

void ZNT_ProgressThread::ThreadFinishedEvent() { EndProgress(); }

void ZNT_ProgressThread::ThreadFailedEvent() { EndProgress(); }

void ZNT_ProgressThread::EndProgress() {
  // Cleared before the signal, so handlers already see ProgressWindow() as nullptr.
  m_wProgress = nullptr;
  emit ProgressEnded();
}
