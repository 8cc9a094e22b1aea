#include "database/DamagedFiles.h"

#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <mutex>

namespace DamagedFiles {
namespace {
std::mutex g_mutex;
QSet<QString> g_damaged;
Observer g_observer;
std::atomic<uint64_t> g_generation{0};
}  // namespace

QString Key(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void Report(const QString& path, const QString& cause) {
  const QString key = Key(path);
  Observer observer;
  {
    std::lock_guard lock(g_mutex);
    if (g_damaged.contains(key)) return;
    g_damaged.insert(key);
    g_generation.fetch_add(1);
    observer = g_observer;
  }
  if (observer) observer(key, cause);
}

bool IsDamaged(const QString& path) {
  const QString key = Key(path);
  std::lock_guard lock(g_mutex);
  return g_damaged.contains(key);
}

uint64_t Generation() { return g_generation.load(); }

void SetObserver(Observer observer) {
  std::lock_guard lock(g_mutex);
  g_observer = std::move(observer);
}

}  // namespace DamagedFiles
