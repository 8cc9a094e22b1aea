// A disk that turns read-only, for tests of what the program does on one:
// a test cannot mount a file system, so the disk is made read-only where
// the program looks for it.
#pragma once

#include <QString>

#include "database/SQLiteDatabase.h"
#include "foundation/ReadOnlyDisk.h"

namespace testsupport {

// While it lives, every file system reads as read-only to the program
// (OnReadOnlyFileSystem), and the connection, when given, writes nothing,
// as SQLite on such a disk answers (SQLITE_READONLY, with no error of the
// system's). The writes of files are left as they are: a test that needs
// them refused refuses them itself, with EROFS or another error.
class ReadOnlyDisk {
 public:
  explicit ReadOnlyDisk(SQLiteDatabase* db = nullptr) : m_pDb(db) {
    setReadOnlyProbe([](const QString&) { return true; });
    if (m_pDb) m_pDb->SQLExecute(QStringLiteral("PRAGMA query_only=1"));
  }
  ~ReadOnlyDisk() {
    if (m_pDb) m_pDb->SQLExecute(QStringLiteral("PRAGMA query_only=0"));
    setReadOnlyProbe(nullptr);
  }
  ReadOnlyDisk(const ReadOnlyDisk&) = delete;
  ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;

 private:
  SQLiteDatabase* m_pDb;
};

}  // namespace testsupport
