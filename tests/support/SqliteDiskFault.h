// A disk that fails under SQLite, for tests of what the program does when
// the disk reports an I/O error while it still takes writes: a test cannot
// break a disk, so SQLite's file steps are made to fail where SQLite takes
// them, in a file system layer (VFS) of its own stood before the system's.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace testsupport {

// The file steps of SQLite's that can be made to fail, each with the result
// SQLite's own layer gives when the system fails it: with EIO, or, for a
// write on a full disk (kWriteOnFullDisk), with ENOSPC, which SQLite's
// layer gives as SQLITE_FULL.
enum class SqliteFileStep { kRead, kWrite, kSync, kTruncate, kWriteOnFullDisk };

// While it lives, connections opened since it was made take their files
// through a layer that passes every step on to the system's, but fails each
// step of its kind, once armed, as a failing or full disk does: with the
// step's SQLITE_IOERR_* code and the system's error EIO, or SQLITE_FULL and
// ENOSPC. Connections opened before keep the system's layer; one opened
// meanwhile keeps this layer after it ends, and is then let through. One
// at a time.
class SqliteDiskFault {
 public:
  explicit SqliteDiskFault(SqliteFileStep step, bool armed = true) {
    Step().store(step);
    Passing().store(0);
    Armed().store(armed);
    FailuresCount().store(0);
    StepsCount().store(0);
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (system != &Layer()) {
      System() = system;
      Layer() = *system;
      Layer().zName = "sheafwell-test-disk-fault";
      Layer().szOsFile = int(sizeof(File)) + system->szOsFile;
      Layer().xOpen = &Open;
      Layer().pNext = nullptr;
    }
    sqlite3_vfs_register(&Layer(), 1);
  }
  ~SqliteDiskFault() {
    Armed().store(false);
    sqlite3_vfs_unregister(&Layer());
    sqlite3_vfs_register(System(), 1);
  }
  SqliteDiskFault(const SqliteDiskFault&) = delete;
  SqliteDiskFault& operator=(const SqliteDiskFault&) = delete;

  // From now on (any thread), or no longer, the steps fail: every one, or
  // each after the first `passing` of them.
  static void Arm(bool armed = true, int passing = 0) {
    Passing().store(passing);
    Armed().store(armed);
  }
  // How many steps failed since it was made.
  static int Failures() { return FailuresCount().load(); }
  // How many steps of its kind were taken since it was made, failed or not.
  static int Steps() { return StepsCount().load(); }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system's file, in the same block after this
  };

  static std::atomic<SqliteFileStep>& Step() {
    static std::atomic<SqliteFileStep> step{SqliteFileStep::kSync};
    return step;
  }
  static std::atomic<bool>& Armed() {
    static std::atomic<bool> armed{false};
    return armed;
  }
  static std::atomic<int>& FailuresCount() {
    static std::atomic<int> failures{0};
    return failures;
  }
  static std::atomic<int>& StepsCount() {
    static std::atomic<int> steps{0};
    return steps;
  }
  static std::atomic<int>& Passing() {
    static std::atomic<int> passing{0};
    return passing;
  }
  static sqlite3_vfs& Layer() {
    static sqlite3_vfs layer{};
    return layer;
  }
  static sqlite3_vfs*& System() {
    static sqlite3_vfs* system = nullptr;
    return system;
  }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  // Whether the step fails now: then errno tells the system's error, as
  // after the system's own failure.
  static bool Fails(SqliteFileStep step, int error = EIO) {
    if (Step().load() != step) return false;
    ++StepsCount();
    if (!Armed().load() || Passing().fetch_sub(1) > 0) return false;
    ++FailuresCount();
    errno = error;
    return true;
  }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<File*>(file);
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    own->base.pMethods = nullptr;
    const int rc = System()->xOpen(System(), name, own->real, flags, outFlags);
    if (own->real->pMethods) own->base.pMethods = &Methods();
    return rc;
  }

  static const sqlite3_io_methods& Methods() {
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) {
          const int rc = Real(f)->pMethods->xClose(Real(f));
          f->pMethods = nullptr;
          return rc;
        },
        [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
          if (Fails(SqliteFileStep::kRead)) return SQLITE_IOERR_READ;
          return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
        },
        [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
          if (Fails(SqliteFileStep::kWrite)) return SQLITE_IOERR_WRITE;
          if (Fails(SqliteFileStep::kWriteOnFullDisk, ENOSPC)) return SQLITE_FULL;
          return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
          if (Fails(SqliteFileStep::kTruncate)) return SQLITE_IOERR_TRUNCATE;
          return Real(f)->pMethods->xTruncate(Real(f), size);
        },
        [](sqlite3_file* f, int flags) {
          if (Fails(SqliteFileStep::kSync)) return SQLITE_IOERR_FSYNC;
          return Real(f)->pMethods->xSync(Real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* reserved) { return Real(f)->pMethods->xCheckReservedLock(Real(f), reserved); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** map) {
          return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, map);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** p) {
          return Real(f)->pMethods->xFetch(Real(f), offset, amount, p);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
          return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
        },
    };
    return methods;
  }
};

}  // namespace testsupport
