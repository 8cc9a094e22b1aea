/*
 * Turns each failure of the SQLite connection into a DatabaseException. Every wrapper makes its
 * call, then checks the connection's error state (or the statement's validity or step result) and
 * throws Failure(db, statement). Failure carries the error text, the statement, a cause sorted by
 * CauseOf, the system error and the result code. CommitLeftNothing reads the main database file's
 * device characteristics to tell whether a commit refused for a full disk wrote nothing.
 */
#include "database/ZNT_Database.h"

#include <sqlite3.h>

namespace ZNT_Database {

namespace {
const QString kLineBreak = QStringLiteral("\n");

// The checks run in order and the first that matches wins, so a failure the connection reports as
// both disk-full and damaged is classed as kDiskFull.
RuntimeException::FailureCause CauseOf(const SQLiteDatabase& db) {
  if (db.FailedOnFullDisk()) return RuntimeException::FailureCause::kDiskFull;
  if (db.FailedOnDiskRead()) return RuntimeException::FailureCause::kDiskReadFailed;
  if (db.FailedOnDamage()) return RuntimeException::FailureCause::kDamagedFile;
  if (db.FailedOnReadOnlyDisk()) return RuntimeException::FailureCause::kReadOnlyDisk;
  if (db.FailedOnDiskError()) return RuntimeException::FailureCause::kDiskError;
  // The mask keeps the primary code of an extended one: SQLITE_BUSY_SNAPSHOT (517) & 0xff gives 5,
  // SQLITE_BUSY, so every busy or locked variant counts as kLibraryBusy.
  const int primary = db.ErrorCode() & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return RuntimeException::FailureCause::kLibraryBusy;
  return RuntimeException::FailureCause::kProgramError;
}
}  // namespace

DatabaseException::DatabaseException(const SQLiteDatabase& db, const QString& statement) {
  QString message;
  // Without an error on the connection the code stays 0 and the message starts empty, so it holds
  // only the statement, if any.
  if (db.Error()) {
    m_iErrorCode = db.ErrorCode();
    m_sErrorMessage = db.ErrorMessage();
    message = QString::number(m_iErrorCode) + QStringLiteral(": ") + m_sErrorMessage;
  } else {
    m_sErrorMessage = QStringLiteral("Unknown error");
  }
  if (!statement.isEmpty()) message += kLineBreak + QStringLiteral("   ") + statement;
  setMessage(message);
  setCause(CauseOf(db));
  setSystemError(db.SystemError());
  m_iResultCode = db.ErrorCode();
}

DatabaseException::DatabaseException(const QString& errorText, const QString& statement) {
  QString message;
  // Cause, system error and result code keep their defaults here; Failure sets them afterwards.
  if (!errorText.isEmpty()) message = errorText;
  if (!statement.isEmpty()) message += kLineBreak + QStringLiteral("      ") + statement;
  setMessage(message);
}

DatabaseException Failure(const SQLiteDatabase& db, const QString& statement) {
  DatabaseException failure(db.ErrorMessage(), statement);
  failure.setCause(CauseOf(db));
  failure.setSystemError(db.SystemError());
  failure.setResultCode(db.ErrorCode());
  return failure;
}

bool CommitLeftNothing(SQLiteDatabase& db, const RuntimeException& failure) {
  const auto* refused = dynamic_cast<const DatabaseException*>(&failure);
  // Only an exception that is a DatabaseException with exactly SQLITE_FULL as its result code, on
  // an open connection, can qualify.
  if (!refused || refused->ResultCode() != SQLITE_FULL || !db.Handle()) return false;
  // What the log takes its padding from: the database file's own kind.
  sqlite3_file* file = nullptr;
  // A file control that fails, or a file with no methods, gives false.
  if (sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods) {
    return false;
  }
  return (file->pMethods->xDeviceCharacteristics(file) & SQLITE_IOCAP_POWERSAFE_OVERWRITE) != 0;
}

void SQLExecuteRaiseOnError(SQLiteDatabase& db, const QString& sql) {
  db.SQLExecute(sql);
  if (db.Error()) throw Failure(db, sql);
}

void SQLExecuteRaiseOnError(SQLiteDatabase& db, const QString& sql, const QVariantList& values) {
  db.SQLExecute(sql, values);
  if (db.Error()) throw Failure(db, sql);
}

void SQLExecuteKeptRaiseOnError(SQLiteDatabase& db, const QString& sql) {
  db.SQLExecuteKept(sql);
  if (db.Error()) throw Failure(db, sql);
}

RecordSet SQLSelectRaiseOnError(SQLiteDatabase& db, const QString& sql) {
  RecordSet rs = db.SQLSelect(sql);
  if (db.Error()) throw Failure(db, sql);
  return rs;
}

RecordSet SQLSelectRaiseOnError(SQLiteDatabase& db, const QString& sql, const QVariantList& values) {
  RecordSet rs = db.SQLSelect(sql, values);
  if (db.Error()) throw Failure(db, sql);
  return rs;
}

Statement PrepareRaiseOnError(SQLiteDatabase& db, const QString& sql) {
  Statement stmt = db.Prepare(sql);
  if (!stmt.IsValid()) throw Failure(db, sql);
  return stmt;
}

bool StepRaiseOnError(SQLiteDatabase& db, Statement& stmt, const QString& sql) {
  const int rc = stmt.Step();
  if (rc == SQLITE_ROW) return true;
  // A non-row result is stored on the connection; one it does not count as an error returns false,
  // and any other throws.
  db.SetErrorFromResult(rc);
  if (db.Error()) throw Failure(db, sql);
  return false;
}

void InsertRecordRaiseOnError(SQLiteDatabase& db, const QString& table, const DatabaseRecord& record) {
  db.InsertRecord(table, record);
  // No statement is passed, so the message is the connection's error text alone.
  if (db.Error()) throw Failure(db, QString());
}

QString SQLEscape(const QString& text) {
  QString escaped = text;
  // For example, it's becomes it''s.
  escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
  return escaped;
}

}  // namespace ZNT_Database
