#pragma once

#include <QString>
#include <QVariantList>

#include "database/SQLiteDatabase.h"
#include "foundation/Exceptions.h"

// Database calls that turn the connection's error state into an exception.
namespace ZNT_Database {

// A database failure. Message holds the database's error text and, on the
// next line, the failing statement where one is known.
class DatabaseException : public RuntimeException {
 public:
  // Reads the error straight from the connection.
  DatabaseException(const SQLiteDatabase& db, const QString& statement);
  // The caller has read the error text itself.
  DatabaseException(const QString& errorText, const QString& statement);

  int ErrorCode() const { return m_iErrorCode; }
  void setErrorCode(int code) { m_iErrorCode = code; }
  const QString& ErrorMessage() const { return m_sErrorMessage; }
  void setErrorMessage(const QString& message) { m_sErrorMessage = message; }
  // SQLite's result code of the connection's failure that the exception
  // was made from (SQLiteDatabase::ErrorCode), by constructor 1 or by
  // Failure alike; 0 for one made from a text alone.
  int ResultCode() const { return m_iResultCode; }
  void setResultCode(int code) { m_iResultCode = code; }
  const char* TypeName() const override { return "ZNT_Database.DatabaseException"; }

 private:
  int m_iErrorCode = 0;
  int m_iResultCode = 0;
  QString m_sErrorMessage;
};

// The exception for the connection's last failure: the message of
// constructor 2, from the connection's error text and the statement, and the
// failure's cause (a full disk, a damaged file) and system error, which
// constructor 1 takes from the connection too.
DatabaseException Failure(const SQLiteDatabase& db, const QString& statement);

// Whether a COMMIT that failed on the connection (`failure`, as raised by
// it, or by the Release of a Savepoint that commits) left nothing of its
// transaction on the disk. SQLite refuses a commit for a full disk
// (SQLITE_FULL, which has no extended codes) only when a write of the
// transaction's frames to the write-ahead log failed: the frame that marks
// the commit is the last it writes (frames rewritten within the
// transaction get their checksums after it, and until they have it does
// not count), and what can fail once it is written, the sync of the log
// and the log's index, fails as an I/O error on this system. That holds
// while SQLite pads no commit to the end of a sector, as it does not on a
// disk that overwrites safely (SQLITE_IOCAP_POWERSAFE_OVERWRITE, its
// default): a padding written after the commit's frame could fail for a
// full disk too. Any other failure of a COMMIT may come after its frame
// was written, and the commit be on the disk after all.
bool CommitLeftNothing(SQLiteDatabase& db, const RuntimeException& failure);

// Runs the statements of the text in order; raises at the first failure.
void SQLExecuteRaiseOnError(SQLiteDatabase& db, const QString& sql);
// Runs one statement with bound values ("?" parameters).
void SQLExecuteRaiseOnError(SQLiteDatabase& db, const QString& sql, const QVariantList& values);
// Runs one statement that the connection keeps prepared.
void SQLExecuteKeptRaiseOnError(SQLiteDatabase& db, const QString& sql);
// Runs a query and returns its rows.
RecordSet SQLSelectRaiseOnError(SQLiteDatabase& db, const QString& sql);
RecordSet SQLSelectRaiseOnError(SQLiteDatabase& db, const QString& sql, const QVariantList& values);
// A cached prepared statement for the text; raises when it cannot be prepared.
Statement PrepareRaiseOnError(SQLiteDatabase& db, const QString& sql);
// Steps the statement prepared from `sql`: true with a row, false when done.
bool StepRaiseOnError(SQLiteDatabase& db, Statement& stmt, const QString& sql);
// Inserts a new row into the table.
void InsertRecordRaiseOnError(SQLiteDatabase& db, const QString& table, const DatabaseRecord& record);

// Doubles every single quote, for text placed inside an SQL string literal.
QString SQLEscape(const QString& text);

}  // namespace ZNT_Database
