// A disk that fails to read under SQLite, for tests of what the program does
// when a read of the library fails at the disk (a disk pulled out, a
// controller that died): the system's read of SQLite's own unix layer is
// made to fail with EIO, as the system's fails then, so that SQLite gives
// the failure as it gives the system's (SQLITE_IOERR_CORRUPTFS, and past a
// connection's first page SQLITE_CORRUPT).
#pragma once

#include <sqlite3.h>

#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace testsupport {

// While it lives, SQLite's reads of the bytes in the ranges given (offsets
// in any file), or of any bytes, fail with EIO once armed, on any thread.
// Made, and ended, while no thread uses SQLite: the system calls of
// SQLite's unix layer are one table, not guarded. One at a time.
class FailingReads {
 public:
  using Range = std::pair<std::int64_t, std::int64_t>;  // [from, to)

  explicit FailingReads(bool armed = true)
      : FailingReads({{0, std::numeric_limits<std::int64_t>::max()}}, armed) {}
  explicit FailingReads(std::vector<Range> ranges, bool armed = true) {
    m_pLayer = sqlite3_vfs_find("unix");
    // The layer reads with pread64 or pread, whichever the build of SQLite
    // took.
    m_pName = m_pLayer->xGetSystemCall(m_pLayer, "pread64") ? "pread64" : "pread";
    System() = reinterpret_cast<Read>(m_pLayer->xGetSystemCall(m_pLayer, m_pName));
    Ranges() = std::move(ranges);
    Failures().store(0);
    Armed().store(armed);
    m_pLayer->xSetSystemCall(m_pLayer, m_pName, reinterpret_cast<sqlite3_syscall_ptr>(&FailOrRead));
  }
  ~FailingReads() {
    Armed().store(false);
    m_pLayer->xSetSystemCall(m_pLayer, m_pName, reinterpret_cast<sqlite3_syscall_ptr>(System()));
  }
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;

  static void Arm(bool armed = true) { Armed().store(armed); }
  // How many reads failed since it was made.
  static int Failed() { return Failures().load(); }

 private:
  using Read = ssize_t (*)(int, void*, size_t, off_t);

  static ssize_t FailOrRead(int fd, void* buffer, size_t count, off_t offset) {
    if (Armed().load()) {
      for (const Range& range : Ranges()) {
        if (offset < range.second && offset + std::int64_t(count) > range.first) {
          ++Failures();
          errno = EIO;
          return -1;
        }
      }
    }
    return System()(fd, buffer, count, offset);
  }

  static Read& System() {
    static Read read = nullptr;
    return read;
  }
  static std::vector<Range>& Ranges() {
    static std::vector<Range> ranges;
    return ranges;
  }
  static std::atomic<bool>& Armed() {
    static std::atomic<bool> armed{false};
    return armed;
  }
  static std::atomic<int>& Failures() {
    static std::atomic<int> failures{0};
    return failures;
  }

  sqlite3_vfs* m_pLayer;
  const char* m_pName;
};

}  // namespace testsupport
