#include "database/WriteTurns.h"

#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

struct WriteTurn::Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::uint64_t> waiting;  // tickets, in the order they came
  std::uint64_t nextTicket = 0;
  bool held = false;
};

namespace {

// One queue for each file, made on first use and kept as long as a
// connection to the file refers to it.
std::shared_ptr<WriteTurn::Queue> QueueOf(const QString& fileKey) {
  static std::mutex s_mutex;
  static QHash<QString, std::weak_ptr<WriteTurn::Queue>> s_queues;
  std::lock_guard lock(s_mutex);
  std::weak_ptr<WriteTurn::Queue>& slot = s_queues[fileKey];
  std::shared_ptr<WriteTurn::Queue> queue = slot.lock();
  if (!queue) {
    queue = std::make_shared<WriteTurn::Queue>();
    slot = queue;
  }
  return queue;
}

}  // namespace

WriteTurn::WriteTurn(const QString& fileKey) : m_oQueue(QueueOf(fileKey)) {}

WriteTurn::~WriteTurn() { Give(); }

bool WriteTurn::Take(std::chrono::steady_clock::time_point deadline) {
  if (m_bHeld) return true;
  Queue& queue = *m_oQueue;
  std::unique_lock lock(queue.mutex);
  const std::uint64_t ticket = queue.nextTicket++;
  queue.waiting.push_back(ticket);
  const bool mine =
      queue.changed.wait_until(lock, deadline, [&] { return !queue.held && queue.waiting.front() == ticket; });
  queue.waiting.erase(std::find(queue.waiting.begin(), queue.waiting.end(), ticket));
  if (!mine) {
    // The writer after this one may be first in line now.
    queue.changed.notify_all();
    return false;
  }
  queue.held = true;
  m_bHeld = true;
  return true;
}

void WriteTurn::Give() {
  if (!m_bHeld) return;
  m_bHeld = false;
  {
    std::lock_guard lock(m_oQueue->mutex);
    m_oQueue->held = false;
  }
  m_oQueue->changed.notify_all();
}
