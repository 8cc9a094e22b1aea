#pragma once

#include <QString>

#include <memory>

#include "database/SQLiteDatabase.h"

// The library database file "Library.rsd": creation, opening and upgrade of
// its schema, and the connections to it.
//
// Each thread works on its own connection to the open library file. The
// thread that opened the file uses DataFile::gDb; any other thread gets a
// connection of its own from DataFile::Db() on first use, and closes it with
// CloseThreadConnection() when it ends (or when the thread exits).
namespace DataFile {

constexpr int kDatabaseVersion = 2;

// The connection of the thread that opened the library. Set only by a
// successful Open; empty before.
extern std::shared_ptr<SQLiteDatabase> gDb;

// Creates a new library file: an empty library of the current version. It
// is made whole under a name of its own beside the file and given the file's
// name last, so that the name never stands for a half-made library. False,
// with OpenError() saying why, when it cannot be made, when a file already
// exists there, or when a rollback journal or a write-ahead log that holds
// something lies there without the file: those hold the last changes of a
// library file that is missing, which SQLite would play into the new one.
// They are then left as they are, and nothing is made. Leaves no connection
// open.
bool Create(const QString& file);
// Opens the file as gDb, brings the schema to the current version (the
// keys of the copies' names too, each checked against its name and put
// right, FileKeys.h), puts the file in write-ahead-log mode and registers
// the record classes. Writes to the file only when the schema or a key
// needs an upgrade or the mode a change, and
// changes the mode only once the file is found sound. False, with gDb and
// the file left as they were (no file made beside it either), when the file
// or its folder cannot be written, the file cannot be read, is not a SQLite
// database, is damaged, was written by a newer version or holds no library
// (an empty file, or another kind of database: only Create starts a
// library), or the disk fails; OpenError() then says why. A failing upgrade
// is rolled back: an upgrade that failed at the disk (full, read-only or
// failing), or that SQLite rolled back, refuses the file, with OpenError()
// telling that the upgrade failed and why, so that a start with room
// upgrades it; one that failed on damage refuses it as damaged; any other
// failure raises its DatabaseException. A refused file is left as it is, whatever its journal mode:
// nothing is written to it, not even what its write-ahead log holds, and
// nothing beside it is taken away. Only SQLite's own recovery stays: a
// rollback journal left by a write that did not finish is played back into
// the file at its first read, and deleted; OpenError() then says so. The
// files that SQLite keeps beside a library file lie beside the file it
// opens, the target of a link, and are named there.
//
// Damage found while the file is opened refuses it (OpenFoundDamage()), and
// OpenError() alone tells of it; so does a read of it that the disk failed
// (see SQLiteDatabase::FailedOnDiskRead), told as the disk's, which is no
// damage. Once it is open, the file's structure is checked on a worker
// thread. When that check, or any later call, finds the file damaged, the
// user is told once (through AppServices::TellUser) and nothing more is
// written to the file; so too when the disk fails to read it (the check
// could not read a page of it), told in the disk's words
// (AppServices::TellDiskFailure, which folds it into a box that told the
// disk's failure already).
bool Open(const QString& file);
// The notice that the library file, open in this session, was found
// damaged: its headline and its account, with what the user may do.
QString DamageNoticeTitle();
QString DamageNoticeText(const QString& file);
// The notice that the disk failed to read the library file open in this
// session: its headline and its account, with what the user may do.
QString DiskFailureNoticeTitle();
QString DiskFailureNoticeText(const QString& file);

// Why the last Create or Open returned false, in words for the user; empty
// after one that succeeded.
QString OpenError();
// Whether the last Open refused the file because it is damaged, or is no
// SQLite database at all (not when the disk failed to read it).
bool OpenFoundDamage();
// Waits until the check of the open library file has ended.
void WaitForLibraryCheck();
// Closes gDb. Worker threads must have stopped using the library before.
void Close();
// The path of the open library file; empty when none is open.
QString LibraryFile();

// The calling thread's connection to the open library file (gDb on the thread
// that opened it). Raises NilObjectException when no library is open, and
// DatabaseException when a worker's connection cannot be opened.
SQLiteDatabase& Db();
// Closes the calling worker thread's own connection, if it has one.
void CloseThreadConnection();

// Opens an explicit transaction on the calling thread's connection.
void BeginTransaction();
// Commits the open transaction; raises DatabaseException when COMMIT fails.
// Does nothing when no transaction is open.
void Commit();
// Abandons the open transaction, if any; never raises.
void Rollback();

void UpdateDatabase(SQLiteDatabase& db);
void CreateDatabase(SQLiteDatabase& db);
void UpdateDatabase_V002(SQLiteDatabase& db);
// Adds the indexes that came after version 2 and that the file lacks: the
// page rows and the author links, each by document, and the keys of the
// copies' names (FileKeys.h). They change no table or column, so the file
// stays at version 2 and readable as before. Writes only when one is
// missing. An index that cannot be added (a file that cannot be
// written, or is damaged) is logged and left out: the library then works as
// before, only slower, and the next Open tries again. (Open itself refuses a
// file found damaged on the way.) A failure that ends the transaction the
// indexes are added in (SQLite rolls it back on a full disk) is raised: the
// work done before them in it is gone too.
void AddMissingIndexes(SQLiteDatabase& db);
// The stored schema version; 0 for a file without tblDatabaseConfig.
int DatabaseVersion(SQLiteDatabase& db);
void SetDatabaseVersion(SQLiteDatabase& db, int version);
bool TableExists(SQLiteDatabase& db, const QString& name);

// Ends the calling worker thread's connection when the scope ends.
class ThreadConnectionScope {
 public:
  ThreadConnectionScope() = default;
  ThreadConnectionScope(const ThreadConnectionScope&) = delete;
  ThreadConnectionScope& operator=(const ThreadConnectionScope&) = delete;
  ~ThreadConnectionScope() { CloseThreadConnection(); }
};

}  // namespace DataFile
