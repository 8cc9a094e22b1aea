#include "database/SharedMemoryRoom.h"

#include <QtDebug>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "database/DatabaseLog.h"
#include "foundation/Exceptions.h"

namespace {

using Map = void* (*)(void*, size_t, int, int, int, off_t);

std::atomic<Map> g_fnSystemMap{nullptr};
std::atomic<SharedMemoryRoom::Allocator> g_fnAllocator{nullptr};

// The system call itself rather than posix_fallocate: where the file system
// cannot allocate ahead, the C library's stand-in writes a zero byte into
// each block that reads as zero, and could so undo a store that another
// connection makes through its own mapping of the same file meanwhile.
int SystemAllocate(int fd, off_t offset, off_t length) {
  int rc;
  do {
    rc = ::fallocate(fd, 0, offset, length);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// SQLite's file layer maps the shared-memory file through this, a region
// at a time, with the file already as long as the region needs. A mapping
// that may be written, and is shared with the file, is one of that file.
void* MapWithRoom(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  if ((protection & PROT_WRITE) != 0 && (flags & MAP_SHARED) != 0 && fd >= 0) {
    const SharedMemoryRoom::Allocator allocator = g_fnAllocator.load();
    const int error = (allocator ? allocator : &SystemAllocate)(fd, offset, static_cast<off_t>(length));
    if (IsDiskFullError(error)) {
      errno = error;
      return MAP_FAILED;
    }
  }
  return g_fnSystemMap.load()(address, length, protection, flags, fd, offset);
}

}  // namespace

namespace SharedMemoryRoom {

void Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The system calls of SQLite's unix file layer are one table, shared
    // by all of its variants.
    sqlite3_vfs* layer = sqlite3_vfs_find("unix");
    const auto system = layer && layer->iVersion >= 3 && layer->xGetSystemCall
                            ? reinterpret_cast<Map>(layer->xGetSystemCall(layer, "mmap"))
                            : nullptr;
    if (!system) {
      qCWarning(lcDatabase) << "SQLite's file layer offers no place before its mapping of shared memory:"
                               " its blocks are not allocated ahead";
      return;
    }
    g_fnSystemMap.store(system);
    if (layer->xSetSystemCall(layer, "mmap", reinterpret_cast<sqlite3_syscall_ptr>(&MapWithRoom)) != SQLITE_OK) {
      qCWarning(lcDatabase) << "SQLite's file layer refused the mapping of shared memory with its blocks allocated";
    }
  });
}

void setAllocator(Allocator allocator) { g_fnAllocator.store(allocator); }

}  // namespace SharedMemoryRoom
