#pragma once

#include <QString>

#include "database/SQLiteDatabase.h"

namespace DataFile {

// All-or-nothing scope: opens a savepoint, Release() keeps the work, and
// leaving the scope without Release() rolls it back. Savepoints nest. When no
// transaction is open, the scope begins one and its Release() commits. For
// work that writes the library the transaction holds the write lock from the
// start (so it waits for another connection's writer rather than fail); a
// scope that only reads the library, and writes at most the connection's
// temporary tables, begins a deferred one that never waits for a writer.
// Work that code inside the scope committed already is left as it is.
//
//   DataFile::Savepoint sp;   // on the calling thread's connection
//   ...statements...
//   sp.Release();
class Savepoint {
 public:
  enum class Lock { Write, ReadOnly };

  Savepoint();
  explicit Savepoint(SQLiteDatabase& db, Lock lock = Lock::Write);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  // Rolls back unless released; never throws.
  ~Savepoint();

  // Keeps the work done inside the scope; raises DatabaseException on failure
  // (the scope then still rolls back when it ends), and when the transaction
  // was rolled back inside the scope: by SQLite, after a failure that the
  // work met and passed over (a full disk), the raise carries that failure.
  void Release();

 private:
  SQLiteDatabase& m_db;
  QString m_sName;
  bool m_bReleased = false;
  bool m_bOwnsTransaction = false;
  // The connection's rollbacks when the scope began.
  quint64 m_iRollbacks = 0;
};

}  // namespace DataFile
