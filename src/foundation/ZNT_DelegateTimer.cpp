/*
 * Wraps a single-shot QTimer whose every timeout calls the delegate given at construction, passing
 * the timer itself, inside AppServices::Guard. setMode(kModeSingle) arms one firing after the
 * current interval, and the timer stays inactive afterwards until it is started again.
 */
#include "foundation/ZNT_DelegateTimer.h"

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"

ZNT_DelegateTimer::ZNT_DelegateTimer(TimerActionDelegate action, QObject* parent)
    : QTimer(parent), m_dgTimerAction(std::move(action)) {
  // Checked before any setup, so an empty delegate leaves no timer connected.
  if (!m_dgTimerAction) throw RuntimeException(QStringLiteral("Argument Nil Exception"));
  setSingleShot(true);
  setInterval(0);
  connect(this, &QTimer::timeout, this, &ZNT_DelegateTimer::TimerAction);
}

void ZNT_DelegateTimer::setPeriod(int milliseconds) { setInterval(milliseconds); }

void ZNT_DelegateTimer::setMode(int mode) {
  switch (mode) {
    case kModeOff:
      stop();
      return;
    case kModeSingle:
      start();
      return;
    default:
      throw ZNT_ArgumentException(QStringLiteral("Unknown timer mode"), QStringLiteral("mode"));
  }
}

void ZNT_DelegateTimer::TimerAction() {
  AppServices::Guard(QStringLiteral("ZNT_DelegateTimer"), [this] { m_dgTimerAction(*this); });
}
