#pragma once

#include <QTimer>

#include <functional>

// A timer on the event loop of the thread that owns it, which calls the
// callback given to its constructor each time it fires.
class ZNT_DelegateTimer : public QTimer {
  Q_OBJECT

 public:
  using TimerActionDelegate = std::function<void(ZNT_DelegateTimer&)>;

  // The timer's modes: off, or fire once after Period() milliseconds.
  enum TimerMode : int { kModeOff = 0, kModeSingle = 1 };

  // Raises RuntimeException "Argument Nil Exception" for an empty delegate.
  // The timer starts off, with a period of 0 ms.
  explicit ZNT_DelegateTimer(TimerActionDelegate action, QObject* parent = nullptr);

  int Period() const { return interval(); }
  void setPeriod(int milliseconds);

  // kModeOff while the timer waits for nothing, kModeSingle while a firing is
  // pending. Firing turns the timer off again.
  int Mode() const { return isActive() ? kModeSingle : kModeOff; }
  // kModeSingle (re)starts the count with the current period; kModeOff
  // stops it. Other values raise ZNT_ArgumentException.
  void setMode(int mode);

 private:
  void TimerAction();

  TimerActionDelegate m_dgTimerAction;
};
