#pragma once

#include <functional>

#include "foundation/ZNT_ProgressThread.h"

namespace testsupport {

// A progress thread whose work the test gives; it counts how its runs ended.
class ProgressWorker : public ZNT_ProgressThread {
 public:
  bool cancellable = false;
  std::function<void(ProgressWorker&)> work;
  int finished = 0;  // main thread only
  int failed = 0;

  ProgressWorker() {
    connect(this, &ZNT_UpdateUIThread::ThreadFinished, [this] { ++finished; });
    connect(this, &ZNT_UpdateUIThread::ThreadFailed, [this] { ++failed; });
  }
  ~ProgressWorker() override { wait(); }

  bool CanCancel() const override { return cancellable; }
  void Request() { UpdateUI(); }

 protected:
  void RunEvent() override {
    if (work) work(*this);
  }
};

}  // namespace testsupport
