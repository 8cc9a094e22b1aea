#include "database/Savepoint.h"

#include <QtDebug>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"

namespace DataFile {

Savepoint::Savepoint() : Savepoint(Db()) {}

Savepoint::Savepoint(SQLiteDatabase& db)
    : m_db(db), m_sName(QStringLiteral("sp") + QString::number(db.EnterSavepoint())) {
  try {
    ZNT_Database::SQLExecuteRaiseOnError(m_db, QStringLiteral("SAVEPOINT ") + m_sName);
  } catch (...) {
    m_db.LeaveSavepoint();
    throw;
  }
}

Savepoint::~Savepoint() {
  if (!m_bReleased) {
    // A ROLLBACK from outside may have ended the transaction already; then
    // there is nothing left to undo.
    if (m_db.InTransaction()) {
      m_db.SQLExecute(QStringLiteral("ROLLBACK TO ") + m_sName);
      if (!m_db.Error()) m_db.SQLExecute(QStringLiteral("RELEASE ") + m_sName);
      if (m_db.Error()) qWarning() << "Savepoint rollback failed:" << m_db.ErrorMessage();
    }
  }
  m_db.LeaveSavepoint();
}

void Savepoint::Release() {
  if (m_bReleased) return;
  ZNT_Database::SQLExecuteRaiseOnError(m_db, QStringLiteral("RELEASE ") + m_sName);
  m_bReleased = true;
}

}  // namespace DataFile
