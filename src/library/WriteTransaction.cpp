/*
 * Opens a write scope: BEGIN IMMEDIATE at top level, or a savepoint inside a transaction already
 * open. Commit releases or commits it, and the destructor otherwise rolls back.
 */
#include "library/WriteTransaction.h"

#include "database/DataFile.h"
#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"

WriteTransaction::WriteTransaction() : WriteTransaction(DataFile::Db()) {}

WriteTransaction::WriteTransaction(SQLiteDatabase& db) : m_db(db) {
  if (m_db.InTransaction())
    m_savepoint.emplace(m_db);
  else
    ZNT_Database::SQLExecuteRaiseOnError(m_db, QStringLiteral("BEGIN IMMEDIATE"));
}

WriteTransaction::~WriteTransaction() {
  if (m_bDone || m_savepoint) return;  // a savepoint rolls itself back
  // Code inside the scope may have ended the transaction already, and then there is nothing to
  // roll back.
  if (m_db.InTransaction()) m_db.SQLExecute(QStringLiteral("ROLLBACK"));
}

void WriteTransaction::Commit() {
  if (m_savepoint) {
    m_savepoint->Release();
  } else if (m_db.InTransaction()) {
    ZNT_Database::SQLExecuteRaiseOnError(m_db, QStringLiteral("COMMIT"));
  }
  m_bDone = true;
}
