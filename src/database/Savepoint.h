#pragma once

#include <QString>

#include "database/SQLiteDatabase.h"

namespace DataFile {

// All-or-nothing scope: opens a savepoint, Release() keeps the work, and
// leaving the scope without Release() rolls it back. Savepoints nest; the
// outermost Release() commits when no explicit transaction is open.
//
//   DataFile::Savepoint sp;   // on the calling thread's connection
//   ...statements...
//   sp.Release();
class Savepoint {
 public:
  Savepoint();
  explicit Savepoint(SQLiteDatabase& db);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  // Rolls back unless released; never throws.
  ~Savepoint();

  // Keeps the work done inside the scope; raises DatabaseException on failure
  // (the scope then still rolls back when it ends).
  void Release();

 private:
  SQLiteDatabase& m_db;
  QString m_sName;
  bool m_bReleased = false;
};

}  // namespace DataFile
