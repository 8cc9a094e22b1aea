#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteDatabase;
class WriteTurn;

// The rows a select produced, read completely when the select ran, so that no
// statement stays open behind it. Values are QVariant: an invalid QVariant for
// NULL, qlonglong, double, QString or QByteArray otherwise.
class RecordSet {
 public:
  RecordSet() = default;
  RecordSet(QStringList columns, std::vector<QVariantList> rows);

  // True when there is no current row (no rows, or moved past the last one).
  bool AtEnd() const { return m_iRow >= m_aroRows.size(); }
  void MoveNext() {
    if (!AtEnd()) ++m_iRow;
  }
  qsizetype RowCount() const { return static_cast<qsizetype>(m_aroRows.size()); }
  int FieldCount() const { return static_cast<int>(m_arsColumns.size()); }
  const QStringList& ColumnNames() const { return m_arsColumns; }
  // Index of the column, counted from 0; -1 when the record set has none.
  int FieldIndex(const QString& name) const;
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

  // The current row's value by column name (an invalid QVariant when the column is missing).
  QVariant Field(const QString& name) const;
  // The current row's value by position, counted from 1.
  QVariant IdxField(int position) const;

 private:
  QStringList m_arsColumns;
  std::vector<QVariantList> m_aroRows;
  size_t m_iRow = 0;
};

// A new row for an insert: the columns that are set, in the order set. A column
// that is not set takes its default in the inserted row.
class DatabaseRecord {
 public:
  void setColumn(const QString& name, const QVariant& value);
  bool IsSet(const QString& name) const;
  const std::vector<std::pair<QString, QVariant>>& Columns() const { return m_aroColumns; }

 private:
  std::vector<std::pair<QString, QVariant>> m_aroColumns;
};

// A prepared statement on loan from its connection's cache. Reset, bindings
// cleared and handed back when the lease ends. Never crosses threads.
class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  ~Statement();

  bool IsValid() const { return m_pStmt != nullptr; }
  // Binds the values to the parameters 1..n. Raises DatabaseException when
  // the number of values is not the number of parameters, or a value cannot
  // be bound.
  void BindAll(const QVariantList& values);
  // sqlite3_step's result code.
  int Step();
  // Rewinds the statement for another run; the bindings stay.
  void Reset();
  int ColumnCount() const;
  QString ColumnName(int index) const;
  QVariant ColumnValue(int index) const;
  QString ColumnText(int index) const;
  qint64 ColumnInt64(int index) const;
  bool ColumnIsNull(int index) const;
  sqlite3_stmt* Handle() const { return m_pStmt; }

 private:
  friend class SQLiteDatabase;
  Statement(SQLiteDatabase* db, sqlite3_stmt* stmt, QString key);
  SQLiteDatabase* m_pDb = nullptr;
  sqlite3_stmt* m_pStmt = nullptr;
  QString m_sKey;  // the cache key; empty when the statement is finalized on return
};

// One connection to a SQLite database file, used only by the thread that
// connected it. Like the original framework's database class, each call leaves
// an error state (Error, ErrorCode, ErrorMessage) that the ZNT_Database
// operations turn into exceptions.
//
// SQLITE_CORRUPT on any call reports the file to DamagedFiles: as damaged,
// or, where the system failed a read of it (SQLite gives such a read as
// damage too, see FailedOnDiskRead), as one its disk failed to read. From
// then on no connection writes to that file: a statement that would change
// it fails to prepare (SQLITE_AUTH, with a message that says why).
// Temporary tables can still be written, so the library can still be read
// and listed, its full-text tables included.
class SQLiteDatabase {
 public:
  explicit SQLiteDatabase(QString path = QString());
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;
  ~SQLiteDatabase();

  const QString& DatabaseFile() const { return m_sPath; }
  void setDatabaseFile(const QString& path) { m_sPath = path; }

  // Opens the existing file read-write (never creates one), sets the wait
  // for a busy file and checks that it is a SQLite database. False when any step
  // fails; the file is then left as it was (see CloseLeavingFile).
  bool Connect();
  // Creates a new database file at DatabaseFile. Refuses a file that exists.
  // The connection is closed again afterwards.
  bool CreateDatabaseFile();
  // Closes the connection. The last connection to a file moves what its
  // write-ahead log holds into it then, unless the file has been found
  // damaged.
  void Close();
  // Closes the connection and leaves the file as it is: what the
  // write-ahead log holds stays there. For a file that is refused.
  void CloseLeavingFile();
  bool IsConnected() const { return m_pDb != nullptr; }
  // The thread that connected; only it may use the connection.
  std::thread::id OwnerThread() const { return m_oOwner; }
  // Tells this connection from every other one made in this process, also
  // from an earlier one of the same object; 0 before the first.
  quint64 Serial() const { return m_iSerial; }

  // Error state of the last call.
  bool Error() const { return m_iErrorCode != 0; }
  int ErrorCode() const { return m_iErrorCode; }
  const QString& ErrorMessage() const { return m_sErrorMessage; }
  // The system's error number (errno) behind the last failure, where SQLite
  // gives one; it tells only for an I/O error (SQLITE_IOERR, SQLITE_CANTOPEN),
  // a full disk (SQLITE_FULL, which gives ENOSPC when SQLite tells none), a
  // disk that can only be read (EROFS when SQLite tells none) and a read
  // that the disk failed (FailedOnDiskRead).
  int SystemError() const { return m_iSystemError; }
  // Whether the last call failed because the disk is full (or the quota used
  // up), whether because the disk can only be read (the system said so, or
  // SQLite failed to write, SQLITE_READONLY or an I/O error, on a file system
  // that can only be read), and whether because the file is damaged: SQLite
  // said so, or the file has been found damaged, so that any failure on it is
  // the damage's (its refused writes among them).
  bool FailedOnFullDisk() const;
  bool FailedOnReadOnlyDisk() const { return m_bReadOnlyDisk; }
  // Whether the last call failed because the disk failed to read or write,
  // on a disk that is neither full nor read-only: any I/O error of SQLite's
  // (a write, a sync of the file or its log, a read, a truncation; not one
  // of memory).
  bool FailedOnDiskError() const;
  // Whether the last call failed because the disk failed to read the file:
  // the system failed a read of it with EIO, ENXIO or ERANGE, which SQLite
  // gives as SQLITE_IOERR_CORRUPTFS, and past a connection's first page as
  // SQLITE_CORRUPT, with no system error of its own (errno after the call
  // tells it, or the last error of the file itself); or the file's disk
  // failed to read it before, so that damage and I/O errors on it, and the
  // writes it refuses, are that failure's. Not damage: the file's bytes
  // were not read. A file found damaged before stays damaged.
  bool FailedOnDiskRead() const { return m_bDiskReadFailure; }
  bool FailedOnDamage() const;

  // Runs every statement of the text in order; stops at the first failure.
  void SQLExecute(const QString& sql);
  // Runs one statement with bound values.
  void SQLExecute(const QString& sql, const QVariantList& values);
  // Runs one statement that the connection keeps prepared (see Prepare), for
  // a text that is run often as it stands.
  void SQLExecuteKept(const QString& sql);
  // Runs one query; the rows are read at once. Empty on error.
  RecordSet SQLSelect(const QString& sql, const QVariantList& values = {});
  // Inserts a row built from the record's columns, as bound values.
  void InsertRecord(const QString& table, const DatabaseRecord& record);
  // One row per column of the table, in column order, with the fields
  // "ColumnName" and "IsPrimary"; no rows for a missing table.
  RecordSet FieldSchema(const QString& table);

  // A cached prepared statement for a text with "?" parameters; invalid (and
  // the error state set) when it cannot be prepared. The connection keeps the
  // statements it lent out once they are back, up to kKeptStatements of
  // them, dropping the one unused longest first, and finalizes them when it
  // closes. A kept statement is prepared again by itself when the schema has
  // changed since.
  Statement Prepare(const QString& sql);
  static constexpr size_t kKeptStatements = 128;
  // The same, prepared afresh and finalized after use.
  Statement PrepareOnce(const QString& sql) { return PrepareStatement(sql, false); }
  // Records the result code of a step or other call on this connection.
  void SetErrorFromResult(int resultCode);

  // Whether the file has been found damaged, or its disk failed to read it,
  // so that nothing more is written to it.
  bool WritesRefused();

  // True while an explicit transaction or a savepoint is open.
  bool InTransaction() const;
  // Whether the connection holds its turn to write the file (WriteTurn):
  // from the start of a transaction that writes it, or of a write outside
  // one, to its end, however it ends: committed or rolled back by the
  // program's calls, by a statement run on Handle() past them, or by
  // SQLite itself after a failure, or the connection closed. (A COMMIT that
  // fails with SQLITE_BUSY leaves the transaction open, and the turn held.)
  bool HoldsWriteTurn() const;
  // How many transactions were rolled back on this connection so far: by
  // ROLLBACK, or by SQLite itself when a statement failed in a way it cannot
  // undo alone (a full disk, an I/O error), which ends the transaction.
  quint64 Rollbacks() const { return m_iRollbacks; }
  // Gives the error state the failure that came with the last rollback (none
  // for a ROLLBACK that was asked for), for work that finds its transaction
  // gone after the failure was met and passed over.
  void RecallRollbackError();
  qint64 LastRowID() const;
  // Changes made by the last INSERT, UPDATE or DELETE.
  int Changes() const;
  sqlite3* Handle() const { return m_pDb; }

  // How long a statement waits for the file while another writer has it:
  // for its turn (WriteTurn) and for SQLite's lock together, so that it is
  // told that the file is busy once this time has passed since it began.
  // A call that SQLite makes wait outside a statement (the schema read
  // when a statement is prepared) waits as long. kBusyTimeout unless set.
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};
  void setBusyTimeout(std::chrono::milliseconds patience) { m_oPatience = patience; }

  // Savepoint names are numbered by nesting depth on each connection.
  int EnterSavepoint() { return ++m_iSavepointDepth; }
  void LeaveSavepoint() { --m_iSavepointDepth; }

 private:
  friend class Statement;
  // Begins a call that runs statements: clears the error state and settles
  // the turn; false (with the error set) when not connected.
  bool BeginCall();
  void ClearError();
  // Steps the statement in this connection's turn to write (WriteTurn)
  // when it writes to the file (or begins a transaction that does), and
  // ends the turn once no transaction is left open.
  int StepInTurn(sqlite3_stmt* stmt);
  void SettleTurn();
  // SQLite's hooks: a commit or a rollback that statements run past the
  // program's calls make ends the turn too.
  static int OnCommit(void* self);
  static void OnRollback(void* self);
  // SQLite's busy handler: waits for the file until the deadline of the
  // statement being stepped, or of the call under way.
  static int WaitWhileBusy(void* self, int count);
  // `readFailed`: the disk failed to read the file (FailedOnDiskRead),
  // with `systemError` the system's error of that read.
  void SetError(int code, const QString& message, int systemError = 0, bool readFailed = false);
  // The system's error of a read of the file that failed, when the result
  // code tells of one (FailedOnDiskRead); 0 otherwise.
  int FailedReadError(int resultCode, int systemError) const;
  void ReturnStatement(const QString& key, sqlite3_stmt* stmt);
  void FinalizeKept();
  void ExecuteKept(const QString& sql, const QVariantList& values);
  bool Open(int flags);
  Statement PrepareStatement(const QString& sql, bool cache);
  static int Authorize(void* self, int action, const char* name, const char*, const char* database,
                       const char*);

  // DamagedFiles' generation when WritesRefused was last worked out.
  uint64_t m_iDamageSeen = 0;
  bool m_bWritesRefused = false;
  bool m_bRefusedForDisk = false;  // for the disk's failure to read the file, not damage
  QString m_sFileKey;  // the file's name in DamagedFiles
  std::unique_ptr<WriteTurn> m_oTurn;  // while connected
  std::chrono::milliseconds m_oPatience = kBusyTimeout;
  // While StepInTurn steps a statement, when its wait for the file ends;
  // the wait of a call outside it, from its first try.
  std::optional<std::chrono::steady_clock::time_point> m_oStepDeadline;
  std::optional<std::chrono::steady_clock::time_point> m_oCallDeadline;

  QString m_sPath;
  sqlite3* m_pDb = nullptr;
  std::thread::id m_oOwner;
  quint64 m_iSerial = 0;
  int m_iErrorCode = 0;
  int m_iSystemError = 0;
  bool m_bReadOnlyDisk = false;
  bool m_bDiskReadFailure = false;
  QString m_sErrorMessage;
  int m_iSavepointDepth = 0;
  // Rollbacks counted by SQLite's hook, those of them whose failure is
  // recorded below, and that failure.
  quint64 m_iRollbacks = 0;
  quint64 m_iRollbacksSeen = 0;
  int m_iRollbackCode = 0;
  int m_iRollbackSystemError = 0;
  QString m_sRollbackMessage;
  void NoteRollback(int code, const QString& message, int systemError);
  // The statements back from their leases, the one returned longest ago
  // first, and where those of each text are in that list.
  struct KeptStatement {
    QString key;
    sqlite3_stmt* stmt;
  };
  std::list<KeptStatement> m_aroKept;
  std::unordered_map<QString, std::vector<std::list<KeptStatement>::iterator>> m_dictKept;
};
