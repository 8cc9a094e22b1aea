#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Runs the event loop until done() holds; false when timeoutMs passed first.
inline bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
  return true;
}

// Runs the event loop for a while, so that anything that should not happen
// has the chance to.
inline void SpinFor(int milliseconds) {
  SpinUntil([] { return false; }, milliseconds);
}

}  // namespace testsupport
