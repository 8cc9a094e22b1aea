#pragma once

#include <optional>

#include "database/Savepoint.h"

class SQLiteDatabase;

// All-or-nothing write scope that takes the write lock as it opens.
//
// A transaction begun the default (deferred) way that reads before it writes
// cannot wait for another connection's writer: SQLite then fails its first
// write at once with "database is locked". Beginning with the write lock
// lets the connection's busy timeout do its work. Inside a transaction that is
// already open the scope is a savepoint.
class WriteTransaction {
 public:
  // On the calling thread's connection to the library.
  WriteTransaction();
  explicit WriteTransaction(SQLiteDatabase& db);
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  // Rolls back unless committed; never throws.
  ~WriteTransaction();

  // Keeps the work. A transaction that code inside the scope committed
  // already is left as it is.
  void Commit();

 private:
  SQLiteDatabase& m_db;
  std::optional<DataFile::Savepoint> m_savepoint;
  bool m_bDone = false;
};
