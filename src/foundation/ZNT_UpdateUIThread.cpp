#include "foundation/ZNT_UpdateUIThread.h"

#include "foundation/AppServices.h"
#include "foundation/MainThread.h"
#include "foundation/ZNT_DelegateTimer.h"

ZNT_UpdateUIThread::ZNT_UpdateUIThread(QObject* parent)
    : QThread(parent),
      m_oUpdateTimer(new ZNT_DelegateTimer([this](ZNT_DelegateTimer&) { UpdateTimerAction(); },
                                           this)) {}

ZNT_UpdateUIThread::~ZNT_UpdateUIThread() { JoinWorker(); }

void ZNT_UpdateUIThread::JoinWorker() {
  wait();
  // Pairs with the worker's last lock: what the worker did before it ended
  // (its notice included) is seen to happen before the object goes or the
  // next run starts. Qt's own wait() gives that order, but in a way the
  // thread sanitizer cannot see.
  std::lock_guard lock(m_mutex);
}

void ZNT_UpdateUIThread::Run() {
  if (m_bCycleOpen) return;
  // The previous run has been answered; its thread may still be on its way out.
  JoinWorker();
  m_oUpdateTimer->setMode(ZNT_DelegateTimer::kModeOff);
  {
    std::lock_guard lock(m_mutex);
    m_bFinished = false;
    m_bTimerPresent = true;
    m_bArmed = false;
    m_iWantedPeriod = 0;
    m_pendingError = nullptr;
  }
  m_bCycleOpen = true;
  RunStarting();
  start();
}

void ZNT_UpdateUIThread::run() {
  std::exception_ptr failure;
  try {
    RunEvent();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Handed over whole, after the handler here has let go of it: the main
    // thread holds the only reference, and the exception ends there.
    {
      std::lock_guard lock(m_mutex);
      m_bTimerPresent = false;
      m_bArmed = false;
      m_iWantedPeriod = 0;
      m_pendingError = std::move(failure);
    }
    NotifyMainThread();
    std::lock_guard lock(m_mutex);  // the worker's last step (see JoinWorker)
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_bFinished = true;
    m_bArmed = true;  // later requests have nothing left to show
    m_iWantedPeriod = kFinalPeriod;
  }
  NotifyMainThread();
  std::lock_guard lock(m_mutex);  // the worker's last step (see JoinWorker)
}

void ZNT_UpdateUIThread::UpdateUI() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_bTimerPresent || m_bArmed) return;
    m_bArmed = true;
    m_iWantedPeriod = kUpdatePeriod;
  }
  NotifyMainThread();
}

void ZNT_UpdateUIThread::NotifyMainThread() {
  PostToMainThread(this, [this] { ProcessWorkerNotice(); });
}

void ZNT_UpdateUIThread::ProcessWorkerNotice() {
  int period = 0;
  std::exception_ptr error;
  {
    std::lock_guard lock(m_mutex);
    error = std::exchange(m_pendingError, nullptr);
    if (m_bTimerPresent) period = std::exchange(m_iWantedPeriod, 0);
  }
  if (error) {
    m_oUpdateTimer->setMode(ZNT_DelegateTimer::kModeOff);
    m_bCycleOpen = false;
    const QString location = QString::fromLatin1(metaObject()->className());
    AppServices::Guard(location, [this] { ThreadFailedEvent(); });
    emit ThreadFailed();
    AppServices::HandleUnhandledException(error, location);
    return;
  }
  if (period > 0) {
    m_oUpdateTimer->setPeriod(period);
    m_oUpdateTimer->setMode(ZNT_DelegateTimer::kModeSingle);
  }
}

void ZNT_UpdateUIThread::UpdateTimerAction() {
  bool finishing = false;
  {
    std::lock_guard lock(m_mutex);
    if (!m_bTimerPresent) return;
    finishing = m_bFinished;
    // Disarm before the update is shown, so that a request made while it is
    // being shown arms a new firing instead of being lost.
    if (finishing)
      m_bTimerPresent = false;
    else
      m_bArmed = false;
  }
  const QString location = QString::fromLatin1(metaObject()->className());
  AppServices::Guard(location, [this] { UpdateUIEvent(); });
  if (!finishing) return;
  m_bCycleOpen = false;
  AppServices::Guard(location, [this] { ThreadFinishedEvent(); });
  emit ThreadFinished();
}
