/*
 * Replaces stat and fstat with wrappers that call the next definitions dlsym finds. While a folder
 * is frozen, they overwrite the modification and change times of any result for the same device
 * and inode with the times recorded when it was frozen.
 */
#include "support/FrozenFolderTimes.h"

#include <QFile>

#include <atomic>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// The frozen folder and its times; set before g_bFrozen is.
std::atomic<bool> g_bFrozen{false};
struct stat g_oFrozen;

using Stat = int (*)(const char*, struct stat*);
using FStat = int (*)(int, struct stat*);

// Matching on device and inode catches the folder under any path or descriptor.
int Told(int result, struct stat* st) {
  if (result == 0 && g_bFrozen.load(std::memory_order_acquire) && st->st_dev == g_oFrozen.st_dev &&
      st->st_ino == g_oFrozen.st_ino) {
    st->st_mtim = g_oFrozen.st_mtim;
    st->st_ctim = g_oFrozen.st_ctim;
  }
  return result;
}

}  // namespace

namespace testsupport {

FrozenFolderTimes::FrozenFolderTimes(const QString& folder) {
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return;
  g_oFrozen = st;
  g_bFrozen.store(true, std::memory_order_release);
}

FrozenFolderTimes::~FrozenFolderTimes() { g_bFrozen = false; }

}  // namespace testsupport

extern "C" int stat(const char* path, struct stat* st) {
  static const auto real = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
  return Told(real(path, st), st);
}

extern "C" int fstat(int fd, struct stat* st) {
  static const auto real = reinterpret_cast<FStat>(dlsym(RTLD_NEXT, "fstat"));
  return Told(real(fd, st), st);
}
