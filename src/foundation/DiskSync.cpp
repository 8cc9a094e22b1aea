/*
 * Syncs a descriptor's data or a folder's entries. An installed test hook may fail a sync before
 * it is made; interrupted calls are retried, and unsupported ones count as success.
 */
#include "foundation/DiskSync.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

// Atomic, so setHook may race with syncs on other threads.
std::atomic<Hook> g_fnHook{nullptr};

int Sync(Kind kind, int fd) {
  if (const Hook hook = g_fnHook.load()) {
    if (const int error = hook(kind, fd)) return error;
  }
  for (;;) {
    const int result = kind == Kind::kFileData ? ::fdatasync(fd) : ::fsync(fd);
    if (result == 0) return 0;
    if (errno == EINTR) continue;
    // Nothing to sync on such a file system: no error of the disk's.
    if (errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
  }
}

}  // namespace

int FileData(int fd) { return Sync(Kind::kFileData, fd); }

int Folder(int fd) { return Sync(Kind::kFolder, fd); }

// An offset and length of 0 cover the whole file; the result is ignored.
void StartFileData(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

void setHook(Hook hook) { g_fnHook.store(hook); }

}  // namespace DiskSync
