#include "database/SQLiteDatabase.h"

#include <atomic>

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

#include "database/DamagedFiles.h"
#include "database/SharedMemoryRoom.h"
#include "database/WriteTurns.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"

namespace {

const char kWritesRefused[] =
    "The library file is damaged: nothing more is written to it, so that what it still holds "
    "is not made worse";
const char kWritesRefusedForDisk[] =
    "The disk failed to read the library file: nothing more is written to it until Sheafwell is started "
    "again, so that nothing is written to a failing disk";

// The system's errors of a read that SQLite's own layer gives as damage
// (SQLITE_IOERR_CORRUPTFS, and past a connection's first page
// SQLITE_CORRUPT): the disk failed to read.
bool IsFailedRead(int systemError) { return systemError == EIO || systemError == ENXIO || systemError == ERANGE; }

QVariant ColumnToVariant(sqlite3_stmt* stmt, int index) {
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                        sqlite3_column_bytes(stmt, index)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index)),
                                 sqlite3_column_bytes(stmt, index)));
    default:
      return QVariant();
  }
}

int BindValue(sqlite3_stmt* stmt, int position, const QVariant& value) {
  if (!value.isValid()) return sqlite3_bind_null(stmt, position);
  switch (value.typeId()) {
    case QMetaType::Bool:
      return sqlite3_bind_int(stmt, position, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(stmt, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, position, value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return sqlite3_bind_blob64(stmt, position, bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
      // A null text is still a text: bind "" rather than NULL.
      const QByteArray text = value.toString().toUtf8();
      return sqlite3_bind_text64(stmt, position, text.isNull() ? "" : text.constData(),
                                 static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : m_arsColumns(std::move(columns)), m_aroRows(std::move(rows)) {}

int RecordSet::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_arsColumns.size(); ++i) {
    if (m_arsColumns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QVariant RecordSet::Field(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0 || AtEnd()) return QVariant();
  return m_aroRows[m_iRow].at(index);
}

QVariant RecordSet::IdxField(int position) const {
  if (position < 1 || position > FieldCount() || AtEnd()) return QVariant();
  return m_aroRows[m_iRow].at(position - 1);
}

// ---------------------------------------------------------- DatabaseRecord

void DatabaseRecord::setColumn(const QString& name, const QVariant& value) {
  for (auto& column : m_aroColumns) {
    if (column.first == name) {
      column.second = value;
      return;
    }
  }
  m_aroColumns.emplace_back(name, value);
}

bool DatabaseRecord::IsSet(const QString& name) const {
  for (const auto& column : m_aroColumns) {
    if (column.first == name) return true;
  }
  return false;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(SQLiteDatabase* db, sqlite3_stmt* stmt, QString key)
    : m_pDb(db), m_pStmt(stmt), m_sKey(std::move(key)) {}

Statement::Statement(Statement&& other) noexcept
    : m_pDb(other.m_pDb), m_pStmt(other.m_pStmt), m_sKey(std::move(other.m_sKey)) {
  other.m_pStmt = nullptr;
}

Statement::~Statement() {
  if (m_pStmt) m_pDb->ReturnStatement(m_sKey, m_pStmt);
}

void Statement::BindAll(const QVariantList& values) {
  const int parameters = sqlite3_bind_parameter_count(m_pStmt);
  if (values.size() != parameters) {
    m_pDb->SetError(SQLITE_RANGE, QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(parameters));
    throw ZNT_Database::DatabaseException(*m_pDb, QString::fromUtf8(sqlite3_sql(m_pStmt)));
  }
  for (int i = 0; i < values.size(); ++i) {
    const int rc = BindValue(m_pStmt, i + 1, values[i]);
    if (rc != SQLITE_OK) {
      m_pDb->SetErrorFromResult(rc);
      throw ZNT_Database::DatabaseException(*m_pDb, QString::fromUtf8(sqlite3_sql(m_pStmt)));
    }
  }
}

int Statement::Step() { return m_pDb->StepInTurn(m_pStmt); }

void Statement::Reset() {
  sqlite3_reset(m_pStmt);
  m_pDb->SettleTurn();
}

int Statement::ColumnCount() const { return sqlite3_column_count(m_pStmt); }

QString Statement::ColumnName(int index) const {
  return QString::fromUtf8(sqlite3_column_name(m_pStmt, index));
}

QVariant Statement::ColumnValue(int index) const { return ColumnToVariant(m_pStmt, index); }

QString Statement::ColumnText(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, index));
  if (!text) return QString();
  return QString::fromUtf8(text, sqlite3_column_bytes(m_pStmt, index));
}

qint64 Statement::ColumnInt64(int index) const { return sqlite3_column_int64(m_pStmt, index); }

bool Statement::ColumnIsNull(int index) const {
  return sqlite3_column_type(m_pStmt, index) == SQLITE_NULL;
}

// ----------------------------------------------------------- SQLiteDatabase

SQLiteDatabase::SQLiteDatabase(QString path) : m_sPath(std::move(path)) {}

SQLiteDatabase::~SQLiteDatabase() { Close(); }

bool SQLiteDatabase::Open(int flags) {
  Close();
  ClearError();
  SharedMemoryRoom::Install();
  sqlite3* db = nullptr;
  // Known before the open: it may fail at a read of the file.
  m_sFileKey = DamagedFiles::Key(m_sPath);
  errno = 0;
  const int rc = sqlite3_open_v2(m_sPath.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const int systemError = errno != 0 || !db ? errno : sqlite3_system_errno(db);
    const bool readFailed = db && sqlite3_extended_errcode(db) == SQLITE_IOERR_CORRUPTFS;
    SetError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)),
             readFailed && !IsFailedRead(systemError) ? EIO : systemError, readFailed);
    sqlite3_close_v2(db);
    return false;
  }
  m_pDb = db;
  m_oOwner = std::this_thread::get_id();
  static std::atomic<quint64> s_iLastSerial{0};
  m_iSerial = ++s_iLastSerial;
  m_oTurn = std::make_unique<WriteTurn>(m_sFileKey);
  m_iDamageSeen = 0;
  m_bWritesRefused = false;
  m_bRefusedForDisk = false;
  m_oStepDeadline.reset();
  m_oCallDeadline.reset();
  sqlite3_busy_handler(m_pDb, &SQLiteDatabase::WaitWhileBusy, this);
  sqlite3_commit_hook(m_pDb, &SQLiteDatabase::OnCommit, this);
  sqlite3_rollback_hook(m_pDb, &SQLiteDatabase::OnRollback, this);
  // Plans never hang on the values bound, so that a kept statement is not
  // prepared again for new ones (a LIKE pattern would have it otherwise).
  sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
  return true;
}

bool SQLiteDatabase::Connect() {
  if (m_sPath.isEmpty() || !Open(SQLITE_OPEN_READWRITE)) return false;
  // Reading the schema fails for a file that is not a SQLite database.
  SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  if (Error()) {
    const int code = m_iErrorCode;
    const int systemError = m_iSystemError;
    const QString message = m_sErrorMessage;
    CloseLeavingFile();
    SetError(code, message, systemError);
    return false;
  }
  return true;
}

bool SQLiteDatabase::CreateDatabaseFile() {
  if (m_sPath.isEmpty() || QFileInfo::exists(m_sPath)) return false;
  if (!Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
  // Writes the file header, so the new file is a database from now on.
  SQLSelect(QStringLiteral("PRAGMA journal_mode=WAL"));
  const bool ok = !Error();
  Close();
  return ok;
}

void SQLiteDatabase::FinalizeKept() {
  for (const KeptStatement& kept : m_aroKept) sqlite3_finalize(kept.stmt);
  m_aroKept.clear();
  m_dictKept.clear();
}

void SQLiteDatabase::Close() {
  if (!m_pDb) return;
  // Damage found since the last call keeps the close from writing as well.
  WritesRefused();
  FinalizeKept();
  sqlite3_close_v2(m_pDb);
  m_pDb = nullptr;
  m_oTurn.reset();
  m_iSavepointDepth = 0;
}

void SQLiteDatabase::CloseLeavingFile() {
  if (m_pDb) sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();
}

void SQLiteDatabase::ClearError() {
  NoteRollback(0, QString(), 0);
  m_iErrorCode = 0;
  m_iSystemError = 0;
  m_bReadOnlyDisk = false;
  m_bDiskReadFailure = false;
  m_sErrorMessage.clear();
}

void SQLiteDatabase::SetError(int code, const QString& message, int systemError, bool readFailed) {
  m_iErrorCode = code;
  const int primary = code & 0xff;
  // SQLite tells a full disk by SQLITE_FULL alone, and a file system that
  // can only be read often by SQLITE_READONLY or an I/O error alone: the
  // file system of the file it writes tells.
  m_bReadOnlyDisk = IsReadOnlyDiskError(systemError) ||
                    ((primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) &&
                     !IsDiskFullError(systemError) && OnReadOnlyFileSystem(m_sPath));
  m_iSystemError = systemError != 0        ? systemError
                   : primary == SQLITE_FULL ? ENOSPC
                   : m_bReadOnlyDisk        ? EROFS
                                            : 0;
  m_sErrorMessage = message;
  NoteRollback(code, message, m_iSystemError);
  // What the file was refused for first stays: on a file whose disk failed
  // to read it, damage and I/O errors are that failure's, as are the writes
  // refused since; on a file found damaged, a read that failed is the
  // damage's.
  m_bDiskReadFailure = false;
  if (m_sFileKey.isEmpty() ||
      (!readFailed && primary != SQLITE_CORRUPT && primary != SQLITE_IOERR && primary != SQLITE_AUTH))
    return;
  switch (DamagedFiles::RefusalOf(m_sFileKey)) {
    case DamagedFiles::Refusal::kNone:
      m_bDiskReadFailure = readFailed;
      break;
    case DamagedFiles::Refusal::kDamaged:
      break;
    case DamagedFiles::Refusal::kDiskFailed:
      m_bDiskReadFailure = primary != SQLITE_AUTH || m_bWritesRefused;
      break;
  }
  if (m_bDiskReadFailure) {
    // SQLite's own message ("database disk image is malformed") would tell
    // of damage.
    DamagedFiles::ReportDiskFailure(m_sFileKey, m_iSystemError != 0 ? SystemErrorText(m_iSystemError) : message);
  } else if (primary == SQLITE_CORRUPT) {
    DamagedFiles::Report(m_sFileKey, message);
  }
}

// The hook counts a rollback while the call runs, and the call's result is
// recorded at its end: a rollback met since the last result came with this
// one (or with none, when the call succeeded).
void SQLiteDatabase::NoteRollback(int code, const QString& message, int systemError) {
  if (m_iRollbacks == m_iRollbacksSeen) return;
  m_iRollbacksSeen = m_iRollbacks;
  m_iRollbackCode = code;
  m_iRollbackSystemError = systemError;
  m_sRollbackMessage = message;
}

void SQLiteDatabase::RecallRollbackError() {
  if (m_iRollbackCode == 0) {
    ClearError();
    return;
  }
  SetError(m_iRollbackCode, m_sRollbackMessage, m_iRollbackSystemError);
}

bool SQLiteDatabase::FailedOnFullDisk() const {
  switch (m_iErrorCode & 0xff) {
    case SQLITE_FULL:
      return true;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      return IsDiskFullError(m_iSystemError);
    default:
      return false;
  }
}

bool SQLiteDatabase::FailedOnDiskError() const {
  return (m_iErrorCode & 0xff) == SQLITE_IOERR && m_iErrorCode != SQLITE_IOERR_NOMEM && !m_bReadOnlyDisk &&
         !FailedOnFullDisk();
}

bool SQLiteDatabase::FailedOnDamage() const {
  if (m_iErrorCode == 0 || m_bDiskReadFailure) return false;
  // SQLite does not always tell damage as such (a damaged schema may make a
  // table or a column seem missing): on a file found damaged, any failure is
  // taken for the damage's.
  return (m_iErrorCode & 0xff) == SQLITE_CORRUPT || (m_bWritesRefused && !m_bRefusedForDisk) ||
         (!m_sFileKey.isEmpty() && DamagedFiles::IsDamaged(m_sFileKey));
}

int SQLiteDatabase::FailedReadError(int resultCode, int systemError) const {
  switch (resultCode & 0xff) {
    case SQLITE_IOERR:
      if (sqlite3_extended_errcode(m_pDb) != SQLITE_IOERR_CORRUPTFS) return 0;
      return IsFailedRead(systemError) ? systemError : EIO;
    case SQLITE_CORRUPT: {
      if (IsFailedRead(systemError)) return systemError;
      // A read whose failure SQLite keeps (its pager stays in error until
      // the transaction ends) fails again without a call to the system.
      int last = 0;
      if (sqlite3_file_control(m_pDb, "main", SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK && IsFailedRead(last))
        return last;
      return 0;
    }
    default:
      return 0;
  }
}

void SQLiteDatabase::SetErrorFromResult(int resultCode) {
  // Each call into SQLite clears errno first, so what it holds now comes from
  // that call; SQLite itself keeps the number for some failures only.
  const int systemError = errno;
  if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE) {
    ClearError();
  } else if (resultCode == SQLITE_AUTH && m_bWritesRefused) {
    SetError(resultCode, QString::fromUtf8(m_bRefusedForDisk ? kWritesRefusedForDisk : kWritesRefused));
  } else if (m_pDb) {
    const int given = systemError != 0 ? systemError : sqlite3_system_errno(m_pDb);
    const int failedRead = FailedReadError(resultCode, given);
    SetError(resultCode, QString::fromUtf8(sqlite3_errmsg(m_pDb)), failedRead != 0 ? failedRead : given,
             failedRead != 0);
  } else {
    SetError(resultCode, QString::fromUtf8(sqlite3_errstr(resultCode)));
  }
}

bool SQLiteDatabase::WritesRefused() {
  const uint64_t generation = DamagedFiles::Generation();
  if (generation == m_iDamageSeen || m_bWritesRefused) return m_bWritesRefused;
  m_iDamageSeen = generation;
  const DamagedFiles::Refusal refused =
      m_sFileKey.isEmpty() ? DamagedFiles::Refusal::kNone : DamagedFiles::RefusalOf(m_sFileKey);
  if (refused == DamagedFiles::Refusal::kNone) return false;
  m_bWritesRefused = true;
  m_bRefusedForDisk = refused == DamagedFiles::Refusal::kDiskFailed;
  if (m_pDb) {
    // The last connection to close would move what the write-ahead log
    // holds into the file.
    sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Statements are checked when they are prepared: drop every one that was
    // prepared before and may write.
    sqlite3_set_authorizer(m_pDb, &SQLiteDatabase::Authorize, nullptr);
    for (auto kept = m_aroKept.begin(); kept != m_aroKept.end();) {
      if (sqlite3_stmt_readonly(kept->stmt)) {
        ++kept;
        continue;
      }
      auto& ofText = m_dictKept[kept->key];
      std::erase(ofText, kept);
      if (ofText.empty()) m_dictKept.erase(kept->key);
      sqlite3_finalize(kept->stmt);
      kept = m_aroKept.erase(kept);
    }
  }
  return true;
}

int SQLiteDatabase::Authorize(void*, int action, const char* name, const char*, const char* database,
                              const char*) {
  switch (action) {
    case SQLITE_UPDATE:
      // Setting up a virtual table (a full-text table, a table-valued
      // pragma) on the connection compiles, and never runs, an update of the
      // schema table: refused, the table could not be read either. SQLite
      // itself lets no statement of the program change that table.
      if (name && (std::strcmp(name, "sqlite_master") == 0 || std::strcmp(name, "sqlite_schema") == 0))
        return SQLITE_OK;
      [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_DELETE:
      // Temporary tables live outside the file.
      return database && std::strcmp(database, "temp") == 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

namespace {

// Whether stepping the statement takes SQLite's write lock on the file: it
// begins a transaction that takes the lock at once, or it writes outside a
// transaction. A transaction begun the deferred way only reads the library
// and writes the connection's temporary tables (DataFile::Savepoint), which
// take no lock on the file: its writes wait for no turn.
bool TakesWriteLock(sqlite3* db, sqlite3_stmt* stmt) {
  const char* sql = sqlite3_sql(stmt);
  if (sql && (sqlite3_strnicmp(sql, "BEGIN IMMEDIATE", 15) == 0 || sqlite3_strnicmp(sql, "BEGIN EXCLUSIVE", 15) == 0)) {
    return true;
  }
  return !sqlite3_stmt_readonly(stmt) && sqlite3_get_autocommit(db) != 0;
}

}  // namespace

int SQLiteDatabase::StepInTurn(sqlite3_stmt* stmt) {
  // A writer that comes while another of the program's writers holds the
  // file waits for its turn here, rather than poll SQLite's lock. What it
  // waited for its turn is gone from its wait for the lock: the two end at
  // one deadline.
  m_oStepDeadline = std::chrono::steady_clock::now() + m_oPatience;
  if (m_oTurn && !m_oTurn->Held() && TakesWriteLock(m_pDb, stmt)) m_oTurn->Take(*m_oStepDeadline);
  errno = 0;  // so that a failure leaves the system's error behind it
  const int rc = sqlite3_step(stmt);
  m_oStepDeadline.reset();
  if (rc != SQLITE_ROW) SettleTurn();
  return rc;
}

bool SQLiteDatabase::HoldsWriteTurn() const { return m_oTurn && m_oTurn->Held(); }

void SQLiteDatabase::SettleTurn() {
  // The turn lasts as long as the transaction: a commit, a rollback asked
  // for, or one that SQLite made after a failure, ends it.
  if (m_oTurn && m_oTurn->Held() && m_pDb && sqlite3_get_autocommit(m_pDb) != 0) m_oTurn->Give();
}

// A commit stepped by StepInTurn is settled when the step ends. One run on
// the handle past the program's calls, after which the connection may stay
// unused for long while another thread's writer waits, ends the turn here.
// SQLite calls the hook once the commit holds the file for itself: in
// rollback-journal mode a COMMIT first waits for the file's readers, and
// one that they keep waiting fails with SQLITE_BUSY, the transaction left
// open, without calling it. From the hook on, the commit ends the
// transaction, kept or, after a failure, rolled back.
int SQLiteDatabase::OnCommit(void* self) {
  auto* db = static_cast<SQLiteDatabase*>(self);
  if (!db->m_oStepDeadline && db->HoldsWriteTurn()) db->m_oTurn->Give();
  return 0;
}

// SQLite has rolled the transaction back and let go of the file by then:
// asked for, or by itself after a failure it cannot undo alone (a full
// disk, an I/O error).
void SQLiteDatabase::OnRollback(void* self) {
  auto* db = static_cast<SQLiteDatabase*>(self);
  ++db->m_iRollbacks;
  if (db->m_oTurn) db->m_oTurn->Give();
}

int SQLiteDatabase::WaitWhileBusy(void* self, int count) {
  auto* db = static_cast<SQLiteDatabase*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (!db->m_oStepDeadline && (count == 0 || !db->m_oCallDeadline)) db->m_oCallDeadline = now + db->m_oPatience;
  const auto deadline = db->m_oStepDeadline ? *db->m_oStepDeadline : *db->m_oCallDeadline;
  if (now >= deadline) return 0;
  // SQLite's own steps: short tries first, for a lock that is let go soon.
  static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const auto delay = std::chrono::milliseconds(
      kDelaysMs[std::min(static_cast<std::size_t>(std::max(count, 0)), std::size(kDelaysMs) - 1)]);
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(delay, deadline - now));
  return 1;
}

void SQLiteDatabase::ReturnStatement(const QString& key, sqlite3_stmt* stmt) {
  if (key.isEmpty() || !m_pDb || (WritesRefused() && !sqlite3_stmt_readonly(stmt))) {
    sqlite3_finalize(stmt);
    SettleTurn();
    return;
  }
  sqlite3_reset(stmt);
  SettleTurn();
  sqlite3_clear_bindings(stmt);
  m_aroKept.push_back({key, stmt});
  m_dictKept[key].push_back(std::prev(m_aroKept.end()));
  if (m_aroKept.size() <= kKeptStatements) return;
  // The oldest of all is the oldest of its text.
  const KeptStatement& oldest = m_aroKept.front();
  auto& ofText = m_dictKept[oldest.key];
  ofText.erase(ofText.begin());
  if (ofText.empty()) m_dictKept.erase(oldest.key);
  sqlite3_finalize(oldest.stmt);
  m_aroKept.pop_front();
}

Statement SQLiteDatabase::Prepare(const QString& sql) { return PrepareStatement(sql, true); }

bool SQLiteDatabase::BeginCall() {
  Q_ASSERT(!m_pDb || m_oOwner == std::this_thread::get_id());
  ClearError();
  if (!m_pDb) {
    SetError(SQLITE_MISUSE, QStringLiteral("The database is not connected"));
    return false;
  }
  // A transaction ended on the handle while SQLite's hooks were not the
  // connection's (a test may set its own commit hook) ends the turn at the
  // latest here.
  SettleTurn();
  m_oCallDeadline.reset();
  WritesRefused();
  return true;
}

Statement SQLiteDatabase::PrepareStatement(const QString& sql, bool cache) {
  if (!BeginCall()) return Statement(this, nullptr, QString());
  if (cache) {
    const auto kept = m_dictKept.find(sql);
    if (kept != m_dictKept.end()) {
      const auto latest = kept->second.back();
      sqlite3_stmt* stmt = latest->stmt;
      kept->second.pop_back();
      if (kept->second.empty()) m_dictKept.erase(kept);
      m_aroKept.erase(latest);
      return Statement(this, stmt, sql);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const QByteArray text = sql.toUtf8();
  errno = 0;
  const int rc = sqlite3_prepare_v3(m_pDb, text.constData(), static_cast<int>(text.size()),
                                    cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    SetErrorFromResult(rc);
    sqlite3_finalize(stmt);
    return Statement(this, nullptr, QString());
  }
  if (!stmt) {
    SetError(SQLITE_MISUSE, QStringLiteral("No statement in: ") + sql);
    return Statement(this, nullptr, QString());
  }
  return Statement(this, stmt, cache ? sql : QString());
}

void SQLiteDatabase::SQLExecute(const QString& sql) {
  if (!BeginCall()) return;
  const QByteArray text = sql.toUtf8();
  const char* cursor = text.constData();
  const char* end = cursor + text.size();
  while (cursor < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    errno = 0;
    int rc = sqlite3_prepare_v2(m_pDb, cursor, static_cast<int>(end - cursor), &stmt, &tail);
    if (rc != SQLITE_OK) {
      SetErrorFromResult(rc);
      sqlite3_finalize(stmt);
      return;
    }
    cursor = tail;
    if (!stmt) continue;  // white space or a comment
    while ((rc = StepInTurn(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      SetErrorFromResult(rc);
      sqlite3_finalize(stmt);
      return;
    }
    sqlite3_finalize(stmt);
  }
}

void SQLiteDatabase::SQLExecute(const QString& sql, const QVariantList& values) {
  if (values.isEmpty()) {
    SQLExecute(sql);
    return;
  }
  ExecuteKept(sql, values);
}

void SQLiteDatabase::SQLExecuteKept(const QString& sql) { ExecuteKept(sql, {}); }

void SQLiteDatabase::ExecuteKept(const QString& sql, const QVariantList& values) {
  Statement stmt = Prepare(sql);
  if (!stmt.IsValid()) return;
  stmt.BindAll(values);
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
  }
  SetErrorFromResult(rc);
}

RecordSet SQLiteDatabase::SQLSelect(const QString& sql, const QVariantList& values) {
  // Texts with bound values are constant and worth keeping prepared; others
  // carry their values inline and are prepared once.
  Statement stmt = PrepareStatement(sql, !values.isEmpty());
  if (!stmt.IsValid()) return RecordSet();
  stmt.BindAll(values);
  const int columns = stmt.ColumnCount();
  QStringList names;
  names.reserve(columns);
  for (int i = 0; i < columns; ++i) names << stmt.ColumnName(i);
  std::vector<QVariantList> rows;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) row << stmt.ColumnValue(i);
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    SetErrorFromResult(rc);
    return RecordSet();
  }
  ClearError();
  return RecordSet(std::move(names), std::move(rows));
}

void SQLiteDatabase::InsertRecord(const QString& table, const DatabaseRecord& record) {
  QString sql = QStringLiteral("INSERT INTO ") + table;
  QVariantList values;
  if (record.Columns().empty()) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList names;
    QStringList marks;
    for (const auto& column : record.Columns()) {
      names << column.first;
      marks << QStringLiteral("?");
      values << column.second;
    }
    sql += QLatin1Char('(') + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
           marks.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  SQLExecute(sql, values);
}

RecordSet SQLiteDatabase::FieldSchema(const QString& table) {
  return SQLSelect(
      QStringLiteral("SELECT name AS ColumnName, pk>0 AS IsPrimary FROM pragma_table_info(?) "
                     "ORDER BY cid"),
      {table});
}

bool SQLiteDatabase::InTransaction() const { return m_pDb && sqlite3_get_autocommit(m_pDb) == 0; }

qint64 SQLiteDatabase::LastRowID() const { return m_pDb ? sqlite3_last_insert_rowid(m_pDb) : 0; }

int SQLiteDatabase::Changes() const { return m_pDb ? sqlite3_changes(m_pDb) : 0; }
