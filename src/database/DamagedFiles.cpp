/*
 * Keeps, for this process, which database files take no more writes and why, under one mutex and
 * keyed by Key so that every spelling of a path shares one entry. Record keeps only the first
 * report of a file, raises the generation and passes that report to the observer; RefusalOf and
 * IsDamaged read the same map.
 */
#include "database/DamagedFiles.h"

#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <mutex>

namespace DamagedFiles {
namespace {
std::mutex g_mutex;
QHash<QString, Refusal> g_refused;
Observer g_observer;
std::atomic<uint64_t> g_generation{0};

void Record(const QString& path, const QString& cause, Refusal why) {
  const QString key = Key(path);
  Observer observer;
  {
    std::lock_guard lock(g_mutex);
    if (g_refused.contains(key)) return;
    g_refused.insert(key, why);
    g_generation.fetch_add(1);
    // Copied under the lock and called after it is released, so an observer may call RefusalOf or
    // SetObserver without locking g_mutex twice.
    observer = g_observer;
  }
  if (observer) observer(key, cause, why);
}
}  // namespace

QString Key(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so such a file is known by its
  // absolute path.
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void Report(const QString& path, const QString& cause) { Record(path, cause, Refusal::kDamaged); }

void ReportDiskFailure(const QString& path, const QString& cause) { Record(path, cause, Refusal::kDiskFailed); }

bool IsDamaged(const QString& path) { return RefusalOf(path) == Refusal::kDamaged; }

Refusal RefusalOf(const QString& path) {
  const QString key = Key(path);
  std::lock_guard lock(g_mutex);
  return g_refused.value(key, Refusal::kNone);
}

uint64_t Generation() { return g_generation.load(); }

void SetObserver(Observer observer) {
  std::lock_guard lock(g_mutex);
  g_observer = std::move(observer);
}

}  // namespace DamagedFiles
