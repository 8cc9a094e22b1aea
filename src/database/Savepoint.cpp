#include "database/Savepoint.h"

#include <QtDebug>

#include "database/DataFile.h"
#include "database/DatabaseLog.h"
#include "database/ZNT_Database.h"

namespace DataFile {

Savepoint::Savepoint() : Savepoint(Db()) {}

Savepoint::Savepoint(SQLiteDatabase& db, Lock lock)
    : m_db(db), m_sName(QStringLiteral("sp") + QString::number(db.EnterSavepoint())), m_iRollbacks(db.Rollbacks()) {
  try {
    if (!m_db.InTransaction()) {
      // An outermost scope that writes takes the write lock at once. A
      // transaction begun the deferred way that reads before it writes cannot
      // wait for another connection's writer: its first write fails with
      // "database is locked" instead of waiting out the busy timeout.
      // Temporary tables live in the connection's own temp schema, so a scope
      // that writes only those needs no lock on the library at all.
      // The transaction is the scope: it needs no savepoint of its own.
      ZNT_Database::SQLExecuteKeptRaiseOnError(
          m_db, lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
      m_bOwnsTransaction = true;
    } else {
      ZNT_Database::SQLExecuteKeptRaiseOnError(m_db, QStringLiteral("SAVEPOINT ") + m_sName);
    }
  } catch (...) {
    if (m_bOwnsTransaction && m_db.InTransaction()) m_db.SQLExecuteKept(QStringLiteral("ROLLBACK"));
    m_db.LeaveSavepoint();
    throw;
  }
}

Savepoint::~Savepoint() {
  // A commit or rollback from inside may have ended the transaction already;
  // then there is nothing left to undo.
  if (!m_bReleased && m_db.InTransaction()) {
    if (m_bOwnsTransaction) {
      m_db.SQLExecuteKept(QStringLiteral("ROLLBACK"));
    } else {
      m_db.SQLExecuteKept(QStringLiteral("ROLLBACK TO ") + m_sName);
      if (!m_db.Error()) m_db.SQLExecuteKept(QStringLiteral("RELEASE ") + m_sName);
    }
    if (m_db.Error()) qCWarning(lcDatabase) << "Savepoint rollback failed:" << m_db.ErrorMessage();
  }
  m_db.LeaveSavepoint();
}

void Savepoint::Release() {
  if (m_bReleased) return;
  if (m_db.InTransaction()) {
    ZNT_Database::SQLExecuteKeptRaiseOnError(
        m_db, m_bOwnsTransaction ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_sName);
  } else if (m_db.Rollbacks() != m_iRollbacks) {
    // Nothing of the work is left to keep. (A transaction that ended by a
    // commit inside the scope kept its work.)
    m_db.RecallRollbackError();
    throw ZNT_Database::Failure(
        m_db, QStringLiteral("The transaction was rolled back before its end; none of its work was kept."));
  }
  m_bReleased = true;
}

}  // namespace DataFile
