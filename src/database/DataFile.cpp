#include "database/DataFile.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "database/DataFileRecords.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

namespace DataFile {

std::shared_ptr<SQLiteDatabase> gDb;

namespace {

// The open library file, read by worker threads when they connect.
std::mutex g_mutex;
QString g_sPath;
quint64 g_iGeneration = 0;
// The thread whose connection is gDb.
std::atomic<std::thread::id> g_oMainThread;

struct ThreadConnection {
  std::unique_ptr<SQLiteDatabase> db;
  quint64 generation = 0;
};
thread_local ThreadConnection t_connection;

bool IsMainThread() { return std::this_thread::get_id() == g_oMainThread.load(); }

// The calling thread's connection when it has one; never opens or raises.
SQLiteDatabase* ExistingDb() {
  if (IsMainThread()) return gDb.get();
  std::lock_guard lock(g_mutex);
  if (t_connection.db && t_connection.generation == g_iGeneration) return t_connection.db.get();
  return nullptr;
}

// The version-1 schema, in order. An entry with a table name is run only when
// that (fts3) table is missing.
struct CreateStatement {
  const char* sql;
  const char* onlyWithout = nullptr;
};
const CreateStatement kCreateStatements[] = {
    {"CREATE TABLE IF NOT EXISTS tblDatabaseConfig(sName VARCHAR(255) NOT NULL, sValue TEXT )"},
    {"CREATE UNIQUE INDEX IF NOT EXISTS ixtblDatabaseConfig ON tblDatabaseConfig(sName)"},
    {"CREATE TABLE IF NOT EXISTS tblDocument(id INTEGER PRIMARY KEY,sFileName TEXT NOT NULL, "
    "sFileHash TEXT,sTitle TEXT NOT NULL, sAbstract TEXT, idJournal INTEGER, sVolume TEXT,sIssue "
    "TEXT, sPageRange TEXT, iYear INTEGER, iRating INTEGER,iCitations INTEGER, sURL TEXT, "
    "sDocumentIdentifier TEXT,sDocumentSource TEXT,dtLastRead DATETIME, dtImported DATETIME, "
    "bFlag INTEGER, bSearch INTEGER, bTrash INTEGER)"},
    {"CREATE INDEX IF NOT EXISTS ixtblDocumentIdentifier ON tblDocument(sDocumentIdentifier)"},
    {"CREATE INDEX IF NOT EXISTS ixtblDocumentFileHash ON tblDocument(sFileHash)"},
    {"CREATE INDEX IF NOT EXISTS ixtblDocumentSearch ON tblDocument(bSearch)"},
    {"CREATE TABLE IF NOT EXISTS tblDocumentPage(id INTEGER PRIMARY KEY,idDocument INTEGER NOT "
    "NULL, iPageNo INTEGER NOT NULL)"},
    {"CREATE VIRTUAL TABLE tblDocumentPageText USING fts3(sPageText)", "tblDocumentPageText"},
    {"CREATE VIRTUAL TABLE tblDocumentNotes USING fts3(sDocumentNotes)", "tblDocumentNotes"},
    {"CREATE TABLE IF NOT EXISTS tblCollection(id INTEGER PRIMARY KEY, sName TEXT NOT NULL, "
    "idParent INTEGER, bSearch INTEGER, sCollectionSource TEXT )"},
    {"CREATE TABLE IF NOT EXISTS tblCollectionDocument(id INTEGER PRIMARY KEY, idCollection "
    "INTEGER NOT NULL, idDocument INTEGER NOT NULL)"},
    {"CREATE UNIQUE INDEX IF NOT EXISTS ixtblCollectionDocument ON "
    "tblCollectionDocument(idCollection,idDocument)"},
    {"CREATE TABLE IF NOT EXISTS tblAuthor(id INTEGER PRIMARY KEY, sFirstname TEXT, sLastname "
    "TEXT,sInitials TEXT,sAffiliation TEXT,sEmail TEXT,sHomepageURL TEXT,bFlag INTEGER, bSearch "
    "INTEGER,bColleague INTEGER, bCompetitor INTEGER, bCoworker INTEGER, bFriend INTEGER)"},
    {"CREATE TABLE IF NOT EXISTS tblDocumentAuthor(id INTEGER PRIMARY KEY, idAuthor INTEGER NOT "
    "NULL, idDocument INTEGER NOT NULL,iOrder INTEGER)"},
    {"CREATE UNIQUE INDEX IF NOT EXISTS ixtblDocumentAuthor ON tblDocumentAuthor(idAuthor,idDocument)"},
    {"CREATE TABLE IF NOT EXISTS tblJournal(id INTEGER PRIMARY KEY, sName TEXT, sAbbreviation "
    "TEXT,iRating INTEGER, bFlag INTEGER, bSearch INTEGER)"},
    {"CREATE TABLE IF NOT EXISTS tblDocumentJournal(id INTEGER PRIMARY KEY,idJournal INTEGER NOT "
    "NULL,idDocument INTEGER NOT NULL)"},
    {"CREATE UNIQUE INDEX IF NOT EXISTS ixtblDocumentJournal ON "
    "tblDocumentJournal(idJournal,idDocument)"},
};

bool ColumnExists(SQLiteDatabase& db, const QString& table, const QString& column) {
  RecordSet schema = db.FieldSchema(table);
  for (; !schema.AtEnd(); schema.MoveNext()) {
    if (schema.Field(QStringLiteral("ColumnName")).toString().compare(column, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

}  // namespace

bool Create(const QString& file) {
  SQLiteDatabase db(file);
  return db.CreateDatabaseFile();
}

bool Open(const QString& file) {
  auto db = std::make_shared<SQLiteDatabase>(file);
  if (!db->Connect()) return false;
  int version = 0;
  try {
    version = DatabaseVersion(*db);
  } catch (const RuntimeException&) {
    return false;
  }
  // A file from a newer version of the program is left exactly as it is.
  if (version > kDatabaseVersion) return false;
  db->SQLSelect(QStringLiteral("PRAGMA journal_mode=WAL"));
  if (db->Error()) return false;

  {
    // The whole upgrade or nothing of it.
    Savepoint upgrade(*db);
    UpdateDatabase(*db);
    upgrade.Release();
  }
  RegisterRecordClasses(*db);

  gDb = std::move(db);
  g_oMainThread.store(std::this_thread::get_id());
  std::lock_guard lock(g_mutex);
  g_sPath = file;
  ++g_iGeneration;
  return true;
}

void Close() {
  gDb.reset();
  std::lock_guard lock(g_mutex);
  g_sPath.clear();
  ++g_iGeneration;
}

QString LibraryFile() {
  std::lock_guard lock(g_mutex);
  return g_sPath;
}

SQLiteDatabase& Db() {
  if (IsMainThread()) {
    if (!gDb) throw NilObjectException(QStringLiteral("No library database is open"));
    return *gDb;
  }
  QString path;
  quint64 generation = 0;
  {
    std::lock_guard lock(g_mutex);
    path = g_sPath;
    generation = g_iGeneration;
  }
  if (t_connection.db && t_connection.generation == generation) return *t_connection.db;
  t_connection.db.reset();
  if (path.isEmpty()) throw NilObjectException(QStringLiteral("No library database is open"));
  auto db = std::make_unique<SQLiteDatabase>(path);
  if (!db->Connect()) throw ZNT_Database::DatabaseException(*db, QString());
  t_connection.db = std::move(db);
  t_connection.generation = generation;
  return *t_connection.db;
}

void CloseThreadConnection() {
  if (!IsMainThread()) t_connection.db.reset();
}

void BeginTransaction() {
  // Immediate, so that the transaction waits for another connection's writer
  // instead of failing at its first write.
  ZNT_Database::SQLExecuteRaiseOnError(Db(), QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
}

void Commit() {
  SQLiteDatabase* db = ExistingDb();
  if (!db || !db->InTransaction()) return;
  ZNT_Database::SQLExecuteRaiseOnError(*db, QStringLiteral("COMMIT"));
}

void Rollback() {
  SQLiteDatabase* db = ExistingDb();
  if (!db || !db->InTransaction()) return;
  db->SQLExecute(QStringLiteral("ROLLBACK"));
}

void UpdateDatabase(SQLiteDatabase& db) {
  const int version = DatabaseVersion(db);
  if (version < 1) CreateDatabase(db);
  if (version < 2) UpdateDatabase_V002(db);
  SetDatabaseVersion(db, kDatabaseVersion);
}

void CreateDatabase(SQLiteDatabase& db) {
  for (const CreateStatement& statement : kCreateStatements) {
    if (statement.onlyWithout && TableExists(db, QString::fromLatin1(statement.onlyWithout))) continue;
    ZNT_Database::SQLExecuteRaiseOnError(db, QString::fromLatin1(statement.sql));
  }
}

void UpdateDatabase_V002(SQLiteDatabase& db) {
  // A file whose version row went missing may have the column already.
  if (ColumnExists(db, QStringLiteral("tblDocument"), QStringLiteral("bIndexed"))) return;
  ZNT_Database::SQLExecuteRaiseOnError(
      db, QStringLiteral("ALTER TABLE tblDocument ADD bIndexed INTEGER NOT NULL DEFAULT 0"));
}

int DatabaseVersion(SQLiteDatabase& db) {
  if (!TableExists(db, QStringLiteral("tblDatabaseConfig"))) return 0;
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      db, QStringLiteral("SELECT sValue FROM tblDatabaseConfig WHERE sName='DatabaseVersion'"));
  if (!rs.AtEnd()) return rs.IdxField(1).toInt();
  ZNT_Debug::Assert(false,
                    QStringLiteral("There should be an entry for the db version if the table exists"));
  return 0;
}

void SetDatabaseVersion(SQLiteDatabase& db, int version) {
  ZNT_Database::SQLExecuteRaiseOnError(
      db, QStringLiteral("DELETE FROM tblDatabaseConfig WHERE sName='DatabaseVersion'; INSERT INTO "
                         "tblDatabaseConfig(sName,sValue) VALUES ('DatabaseVersion', ") +
              QString::number(version) + QLatin1Char(')'));
}

bool TableExists(SQLiteDatabase& db, const QString& name) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?"), {name});
  return rs.IdxField(1).toInt() > 0;
}

}  // namespace DataFile
