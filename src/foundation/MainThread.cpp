#include "foundation/MainThread.h"

#include <mutex>

namespace MainThread {

namespace {
// Recursive: a call that Qt drops while it is posted is destroyed in the scope.
std::recursive_mutex& HandOverLock() {
  static std::recursive_mutex lock;
  return lock;
}
}  // namespace

void HandOver() { const std::lock_guard lock(HandOverLock()); }

void HandOverUnlessPosting() { const std::unique_lock lock(HandOverLock(), std::try_to_lock); }

HandOverScope::HandOverScope() { HandOverLock().lock(); }

HandOverScope::~HandOverScope() { HandOverLock().unlock(); }

}  // namespace MainThread
