#include "database/DataFile.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "database/DamagedFiles.h"
#include "database/DataFileRecords.h"
#include "database/DatabaseLog.h"
#include "database/FileKeys.h"
#include "database/LibraryCheck.h"
#include "database/LibraryId.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ItemKind.h"
#include "foundation/ReadOnlyDisk.h"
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
// Main thread only: the reason the last Open failed, and the check of the
// open library.
QString g_sOpenError;
bool g_bOpenFoundDamage = false;
std::unique_ptr<LibraryCheck> g_oCheck;
// The file that Open is opening on this thread (its name in DamagedFiles),
// and the damage found in it meanwhile, or the system's error of a read of
// it that the disk failed: Open refuses the file and says why itself.
thread_local QString t_sOpening;
thread_local QString t_sDamageFound;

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

// The page cache of the library connection, in KiB.
constexpr int kLibraryCacheKiB = 64 * 1024;

// Indexes of the current program that version 2 files may lack, by name.
struct LaterIndex {
  const char* name;
  const char* sql;
};
const LaterIndex kLaterIndexes[] = {
    {"ixtblDocumentPageDocument",
     "CREATE INDEX IF NOT EXISTS ixtblDocumentPageDocument ON tblDocumentPage(idDocument, iPageNo)"},
    // With the link's id and author: the document list reads every link in
    // its document's order from this index alone.
    {"ixtblDocumentAuthorDocument",
     "CREATE INDEX IF NOT EXISTS ixtblDocumentAuthorDocument ON tblDocumentAuthor(idDocument, iOrder, id, "
     "idAuthor)"},
    // The keys of the documents' copies' names in any letter case (see
    // FileKeys.h): each name is looked up before a copy is given it. With
    // the names, against which Open checks every key.
    {"ixtblDocumentFileKey", "CREATE INDEX IF NOT EXISTS ixtblDocumentFileKey ON tblDocument(sFileKey, sFileName)"},
    // The names of the copies whose rows have no hash (those of older
    // versions): the start's recovery asks whether any of them is missing
    // before it removes an import's copy, and reads them from this index
    // alone rather than from the whole table (asked with the same terms,
    // which the index of hashes cannot answer; the hash is in it so that
    // SQLite reads nothing else).
    {"ixtblDocumentHashless",
     "CREATE INDEX IF NOT EXISTS ixtblDocumentHashless ON tblDocument(sFileName, sFileHash) "
     "WHERE ifnull(sFileHash, '')='' AND sFileName<>''"},
};

// False, with the reason in g_sOpenError, and logged.
bool Refuse(const QString& file, const QString& reason) {
  g_sOpenError = reason;
  qCWarning(lcDatabase, "Library file \"%s\" refused: %s", qPrintable(file), qPrintable(reason));
  return false;
}

// The files SQLite keeps beside a database file while it is open: a
// rollback journal, or a write-ahead log and its index.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// The file SQLite opens for a library file: a link's target, since SQLite
// follows the link and keeps its journal, log and index beside the file it
// leads to; the file itself otherwise, and a link to nothing.
QString OpenedFile(const QString& file) {
  const QFileInfo info(file);
  if (!info.isSymLink()) return file;
  const QString target = info.canonicalFilePath();
  return target.isEmpty() ? file : target;
}

// Which of the files SQLite keeps beside the database file exist, beside
// the file it opens for it.
QStringList CompanionsPresent(const QString& file) {
  const QString opened = OpenedFile(file);
  QStringList present;
  for (const char* suffix : kCompanionSuffixes) {
    const QString companion = opened + QLatin1String(suffix);
    if (QFileInfo::exists(companion)) present << companion;
  }
  return present;
}

// The first bytes of a rollback journal's header, and the two numbers a
// write-ahead log's header begins with (big-endian; the last bit tells the
// byte order of its checksums).
constexpr char kJournalMagic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
constexpr quint32 kLogMagic = 0x377f0682;
// A log's header, and the header of each of its frames.
constexpr qint64 kLogHeaderSize = 32;
constexpr qint64 kFrameHeaderSize = 24;

// SQLite's checksum of a log's header and frames: over 32-bit words of the
// byte order that the log's magic number tells, two at a time, carried on
// from `sum`.
void LogChecksum(bool bigEndian, const uchar* bytes, qsizetype size, quint32 sum[2]) {
  for (qsizetype i = 0; i + 8 <= size; i += 8) {
    const quint32 x0 = bigEndian ? qFromBigEndian<quint32>(bytes + i) : qFromLittleEndian<quint32>(bytes + i);
    const quint32 x1 = bigEndian ? qFromBigEndian<quint32>(bytes + i + 4) : qFromLittleEndian<quint32>(bytes + i + 4);
    sum[0] += x0 + sum[1];
    sum[1] += x1 + sum[0];
  }
}

// Whether the write-ahead log holds a change that SQLite would take up:
// SQLite reads a log from its header on, frame by frame, as long as each
// frame carries the header's salt and the checksum that runs on through the
// frames before it, and it takes up the frames up to the last one that ends
// a transaction. A log without a header it knows (zeros, or another file),
// or without such a frame, is as good as empty to it.
bool LogHoldsChanges(QFile& log) {
  const QByteArray head = log.read(kLogHeaderSize);
  if (head.size() < kLogHeaderSize) return false;
  const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
  const quint32 magic = qFromBigEndian<quint32>(bytes);
  if ((magic & ~1u) != kLogMagic) return false;
  const quint32 pageSize = qFromBigEndian<quint32>(bytes + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
  const bool bigEndian = (magic & 1u) != 0;
  quint32 sum[2] = {0, 0};
  LogChecksum(bigEndian, bytes, 24, sum);
  if (sum[0] != qFromBigEndian<quint32>(bytes + 24) || sum[1] != qFromBigEndian<quint32>(bytes + 28)) return false;
  const quint32 salt[2] = {qFromBigEndian<quint32>(bytes + 16), qFromBigEndian<quint32>(bytes + 20)};
  for (;;) {
    const QByteArray frame = log.read(kFrameHeaderSize + pageSize);
    if (frame.size() < kFrameHeaderSize + pageSize) return false;
    const auto* f = reinterpret_cast<const uchar*>(frame.constData());
    if (qFromBigEndian<quint32>(f) == 0 || qFromBigEndian<quint32>(f + 8) != salt[0] ||
        qFromBigEndian<quint32>(f + 12) != salt[1])
      return false;
    LogChecksum(bigEndian, f, 8, sum);
    LogChecksum(bigEndian, f + kFrameHeaderSize, pageSize, sum);
    if (sum[0] != qFromBigEndian<quint32>(f + 16) || sum[1] != qFromBigEndian<quint32>(f + 20)) return false;
    // The size of the file after a transaction, in its last frame.
    if (qFromBigEndian<quint32>(f + 4) != 0) return true;
  }
}

// Whether the companion is a journal or a log that holds something: the
// changes of the file it was kept for. Decided as SQLite decides it: a log
// by its header and frames (above), a journal by its header; SQLite ignores
// a journal without one (zeros, or a header cut short or overwritten). The
// index of a log is made again from the log, and what is no file holds
// nothing. One that cannot be read may hold changes.
bool HoldsChanges(const QString& companion) {
  if (companion.endsWith(QLatin1String("-shm"))) return false;
  const QFileInfo info(companion);
  if (!info.isFile() || info.size() == 0) return false;
  QFile file(companion);
  if (!file.open(QIODevice::ReadOnly)) return true;
  if (companion.endsWith(QLatin1String("-journal"))) return file.read(8) == QByteArray(kJournalMagic, 8);
  return LogHoldsChanges(file);
}

// The companions named in a sentence: "a", "a and b", "a, b and c".
QString Named(const QStringList& companions) {
  QStringList quoted;
  for (const QString& companion : companions) quoted << QLatin1Char('"') + companion + QLatin1Char('"');
  const QString last = quoted.takeLast();
  return quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// What lies beside a refused library file once Sheafwell has closed it: the
// files SQLite keeps there, and the rollback journal that SQLite played back
// into the file at its first read and then deleted, if it did.
struct Beside {
  QStringList companions;
  QString rolledBack;
  // A rollback journal that SQLite removed at the first read without a
  // change to the file: it held no journal's header, or no change.
  QString removed;
};
// Why a library file is refused, worded once it is closed, for what lies
// beside it then.
using Reason = std::function<QString(const Beside&)>;

// The rollback journal beside the file before it is opened, when it is not
// empty: SQLite reads it at the first read, plays it back into the file
// when it holds a journal, and deletes it.
struct JournalBefore {
  QString journal;
  QByteArray fileHash;  // of the file, taken only when there is a journal
};

// A digest of what the file holds; empty when it cannot be read.
QByteArray Digest(const QString& file) {
  QFile opened(file);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!opened.open(QIODevice::ReadOnly) || !hash.addData(&opened)) return QByteArray();
  return hash.result();
}

JournalBefore JournalOf(const QString& file, const QStringList& companions) {
  for (const QString& companion : companions) {
    if (companion.endsWith(QLatin1String("-journal")) && QFileInfo(companion).size() > 0)
      return JournalBefore{companion, Digest(OpenedFile(file))};
  }
  return JournalBefore{};
}

// What lies beside the file now; `before`, the rollback journal that lay
// there before it was opened, if any. Gone now, SQLite took it at the first
// read: it was played back when the file changed.
Beside BesideNow(const QString& file, const JournalBefore& before) {
  Beside beside{CompanionsPresent(file), QString(), QString()};
  if (before.journal.isEmpty() || beside.companions.contains(before.journal)) return beside;
  if (Digest(OpenedFile(file)) != before.fileHash) {
    beside.rolledBack = before.journal;
  } else {
    beside.removed = before.journal;
  }
  return beside;
}

// The files that lie beside a damaged library file and must go with it when
// a copy from a backup is put in its place, for the advice "move it away":
// SQLite cannot tell that a journal or a log belongs to another file, and
// would write what it holds into the copy (or into a new library). Empty
// when there are none.
QString WithCompanions(const QStringList& companions) {
  if (companions.isEmpty()) return QString();
  return QStringLiteral(" together with %1 (left beside another library file, they would be written into it)")
      .arg(Named(companions));
}

// A rollback journal that SQLite removed at the first read of a refused
// file, which it left as it was.
QString RemovedUnchanged(const QString& journal) {
  return QStringLiteral("When the file was opened, \"%1\" beside it, which held no unfinished changes, was "
                        "removed; the file itself was not changed.")
      .arg(journal);
}

// What SQLite did to a refused file at its first read, when it played back
// the rollback journal beside it.
QString PlayedBack(const QString& journal) {
  return QStringLiteral("When the file was opened, the unfinished changes recorded in \"%1\" were undone in "
                        "the file and that journal was removed; Sheafwell wrote nothing else to the file.")
      .arg(journal);
}

// A journal or a log left without its library file, which is missing:
// `companions`, what lies in its place.
QString ChangesWithoutLibrary(const QString& file, const QStringList& companions) {
  if (companions.size() == 1) {
    return QStringLiteral("The library file \"%1\" is missing, but %2 is still there beside its place. It holds "
                          "the last changes of that library file: a new library made beside it would take those "
                          "changes in as its own, and the library file would lose them. Sheafwell made no new "
                          "library and left it as it is. Put back beside it only the very library file it "
                          "belongs to: any other, a backup too, would take those changes in and be damaged. To "
                          "put back a copy from a backup, or to start a new, empty library, first move it away. "
                          "Then start Sheafwell again.")
        .arg(file, Named(companions));
  }
  return QStringLiteral("The library file \"%1\" is missing, but %2 are still there beside its place. They hold "
                        "the last changes of that library file: a new library made beside them would take those "
                        "changes in as its own, and the library file would lose them. Sheafwell made no new "
                        "library and left them as they are. Put back beside them only the very library file they "
                        "belong to: any other, a backup too, would take those changes in and be damaged. To put "
                        "back a copy from a backup, or to start a new, empty library, first move them away "
                        "together. Then start Sheafwell again.")
      .arg(file, Named(companions));
}

// A file that the user may not read; `error`, the system's reason.
QString Unreadable(const QString& file, int error) {
  QString why;
  if (error == EACCES || error == EPERM) {
    why = QFileInfo(file).ownerId() == ::geteuid()
              ? QStringLiteral(": its permissions do not let you read it, though it is your own file")
              : QStringLiteral(": it belongs to another user, and its permissions do not let you read it");
  }
  return QStringLiteral("The library file \"%1\" cannot be read (%2)%3. Sheafwell needs to read and write it.")
      .arg(file, SystemErrorText(error), why);
}

// A library whose disk can only be read now.
QString ReadOnlyDisk(const QString& file) {
  return ReadOnlyDiskAtStart(QStringLiteral("the library file \"%1\"").arg(file));
}

QString ReadOnlyFile(const QString& file) {
  return QStringLiteral("The library file \"%1\" cannot be written (it is read-only, or belongs "
                        "to another user). Sheafwell needs to write to it.")
      .arg(file);
}

QString FullDisk(const QString& file, const QString& detail) {
  return QStringLiteral("The disk that holds the library file \"%1\" is full, or your share of "
                        "it is used up (%2). Make room on the disk, then start Sheafwell again: "
                        "nothing was changed.")
      .arg(file, detail);
}

// Why the library folder cannot take the library's files; empty when it can.
QString WhyFolderNotWritable(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir())
    return QStringLiteral("The folder \"%1\" of the library file does not exist.").arg(folder);
  if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (IsReadOnlyDiskError(errno) || OnReadOnlyFileSystem(folder))
      return ReadOnlyDiskAtStart(QStringLiteral("the folder \"%1\" of the library file").arg(folder));
    return QStringLiteral("The folder \"%1\" of the library file cannot be written. Sheafwell "
                          "keeps a journal of its changes beside the library file.")
        .arg(folder);
  }
  return QString();
}

// A symbolic link, in the library file's place, to a file that does not exist.
QString LinkToNothing(const QString& file) {
  return QStringLiteral("The library file \"%1\" is a link to \"%2\", which does not exist.")
      .arg(file, QFileInfo(file).symLinkTarget());
}

// What SQLite keeps in the companion of that suffix, for the user.
QString RoleOf(const QString& companion) {
  if (companion.endsWith(QLatin1String("-wal"))) return QStringLiteral("the log of the library's latest changes");
  if (companion.endsWith(QLatin1String("-shm"))) return QStringLiteral("the index of that log");
  return QStringLiteral("the journal of a change being written");
}

// Why a file that SQLite keeps beside `opened` keeps it from writing the
// library: something that is no file at its name (a folder), or a file this
// user may not read and write (another user's, or one made read-only). An
// empty journal is not read. Empty when none does.
QString WhyCompanionNotWritable(const QString& opened) {
  for (const char* suffix : kCompanionSuffixes) {
    const QString companion = opened + QLatin1String(suffix);
    const QByteArray path = QFile::encodeName(companion);
    struct stat seen {};
    // Links followed, as SQLite follows them.
    if (::stat(path.constData(), &seen) != 0) continue;
    if (!S_ISREG(seen.st_mode)) {
      return QStringLiteral("\"%1\" is %2, not a file. SQLite keeps %3 at that name, beside the library file "
                            "\"%4\", and cannot write the library while this stands there. Move it out of the "
                            "folder, then start Sheafwell again.")
          .arg(companion, KindOfItem(seen.st_mode), RoleOf(companion), opened);
    }
    if (companion.endsWith(QLatin1String("-journal")) && seen.st_size == 0) continue;
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0) continue;
    if (IsReadOnlyDiskError(errno) || OnReadOnlyFileSystem(companion)) return ReadOnlyDisk(opened);
    const QString whose = seen.st_uid == ::geteuid()
                              ? QStringLiteral("its permissions do not let you write it, though it is your own file")
                              : QStringLiteral("it belongs to another user, and its permissions do not let you "
                                               "write it");
    const QString keep = companion.endsWith(QLatin1String("-shm"))
                             ? QString()
                             : QStringLiteral(" Do not delete it: it may hold changes of the library.");
    return QStringLiteral("The file \"%1\" beside the library file cannot be written (%2). SQLite keeps %3 "
                          "there, and Sheafwell could save nothing to the library. Give yourself the right to read "
                          "and write it, or have its owner do so, then start Sheafwell again.%4")
        .arg(companion, whose, RoleOf(companion), keep);
  }
  return QString();
}

// A journal or a log that holds changes at the place of a library file
// that is a link: SQLite never reads it, since it keeps them beside the
// file the link leads to. It holds the last changes of a library file that
// stood in the link's place, without which that file would open (and with
// which, played into another file, it would be damaged). Empty when there
// is none.
QString LogBesideLink(const QString& file) {
  const QString opened = OpenedFile(file);
  if (opened == file) return QString();
  QStringList left;
  for (const char* suffix : {"-wal", "-journal"}) {
    const QString companion = file + QLatin1String(suffix);
    if (HoldsChanges(companion)) left << companion;
  }
  if (left.isEmpty()) return QString();
  const bool one = left.size() == 1;
  return QStringLiteral("The library file \"%1\" is a link to \"%2\", but %3 beside the link %4 the last "
                        "changes of a library file that stood in its place. SQLite reads only what lies beside the "
                        "file a link leads to, so the library would open without those changes. Sheafwell opened "
                        "nothing and left everything as it is. Put the very library file %5 to in the link's place, "
                        "or move %6 away to open the file the link leads to without %6, then start Sheafwell again.")
      .arg(file, opened, Named(left), one ? QStringLiteral("holds") : QStringLiteral("hold"),
           one ? QStringLiteral("it belongs") : QStringLiteral("they belong"),
           one ? QStringLiteral("it") : QStringLiteral("them"));
}

// Why an upgrade of the file's schema failed: `failure`, what stopped it.
// The file was left as it was (but for a journal played back at the open).
QString UpgradeFailed(const QString& file, const RuntimeException& failure, const Beside& beside) {
  const QString detail = failure.Reason();
  QString why;
  switch (failure.Cause()) {
    case RuntimeException::FailureCause::kDiskFull:
      why = QStringLiteral("the disk that holds it is full, or your share of it is used up (%1). Make room on the "
                           "disk, then start Sheafwell again: it brings the file up to date then.")
                .arg(detail);
      break;
    case RuntimeException::FailureCause::kReadOnlyDisk:
      why = QStringLiteral("the disk that holds it can only be read now (%1). Once the disk can be written "
                           "again, start Sheafwell again: it brings the file up to date then.")
                .arg(detail);
      break;
    default:
      why = QStringLiteral("the disk failed to write it (%1). Once the disk works again, start Sheafwell again: "
                           "it brings the file up to date then.")
                .arg(detail);
      break;
  }
  const QString left = !beside.rolledBack.isEmpty() ? QStringLiteral(" ") + PlayedBack(beside.rolledBack)
                                                    : QString();
  return QStringLiteral("The library file \"%1\" could not be brought up to date for this version of Sheafwell, "
                        "and the upgrade was undone: %2%3")
      .arg(file, why, left);
}

// Why the file cannot be opened for writing, checked before SQLite touches
// it: SQLite would open a write-protected file for reading only and leave
// files of its own beside it.
QString WhyNotWritable(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) {
    if (info.isSymLink()) return LinkToNothing(file);
    return QStringLiteral("The library file \"%1\" does not exist.").arg(file);
  }
  if (!info.isFile()) return QStringLiteral("\"%1\" is not a file.").arg(file);
  const QByteArray path = QFile::encodeName(file);
  // With the rights the program has now, as opening the file will meet them.
  if (::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0) return Unreadable(file, errno);
  if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
    if (IsReadOnlyDiskError(errno) || OnReadOnlyFileSystem(file)) return ReadOnlyDisk(file);
    return ReadOnlyFile(file);
  }
  // SQLite keeps its files beside the file it opens: a link's target.
  const QString opened = OpenedFile(file);
  const QString folder = WhyFolderNotWritable(QFileInfo(opened).absolutePath());
  if (!folder.isEmpty()) return folder;
  return WhyCompanionNotWritable(opened);
}

// What SQLite did with the journal beside a refused file at its first read;
// empty when there was none, or it is still there.
QString JournalTaken(const Beside& beside) {
  if (!beside.rolledBack.isEmpty()) return PlayedBack(beside.rolledBack);
  if (!beside.removed.isEmpty()) return RemovedUnchanged(beside.removed);
  return QString();
}

// What a refused library file was left as, and what the user may do;
// `beside`, what lies beside it.
QString LeftAsItIs(const Beside& beside) {
  const QString taken = JournalTaken(beside);
  const QString left = taken.isEmpty() ? QStringLiteral("Sheafwell left the file as it is.") : taken;
  return QStringLiteral("%1 Move it away%2, put back a copy of the library from a backup, then start Sheafwell "
                        "again.")
      .arg(left, WithCompanions(beside.companions));
}

// A library file whose disk failed to read it while it was opened;
// `detail`, the system's words for the failure, where known.
QString DiskFailedToRead(const QString& file, const QString& detail, const Beside& beside) {
  const QString what = detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
  const QString taken = JournalTaken(beside);
  const QString left = taken.isEmpty() ? QStringLiteral("Sheafwell left it as it is.") : taken;
  return QStringLiteral("The disk that holds the library file \"%1\" failed while Sheafwell was reading it%2: the "
                        "disk, or its connection, may be failing. Nothing was found damaged in the library. %3 %4.")
      .arg(file, what, left, DiskReadErrorTodo());
}

// A library file found damaged, with what was found where it is known.
QString Damaged(const QString& file, const QString& found, const Beside& beside) {
  const QString what = found.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(found);
  return QStringLiteral("The library file \"%1\" is damaged: part of it cannot be read%2. %3")
      .arg(file, what, LeftAsItIs(beside));
}

// A file that holds no library: empty, or another kind of database.
QString NoLibrary(const QString& file, const Beside& beside) {
  const QString taken = JournalTaken(beside);
  const QString left =
      taken.isEmpty() ? QStringLiteral("Sheafwell leaves it as it is: move") : taken + QStringLiteral(" Move");
  return QStringLiteral("The library file \"%1\" holds no library: it is empty, or it is another kind of "
                        "database. A copy or a sync that went wrong may leave such a file. %2 it away%3, then "
                        "put back a copy of the library from a backup, or start Sheafwell again for a new, "
                        "empty library.")
      .arg(file, left, WithCompanions(beside.companions));
}

// Why the connection's last call failed on the library file, in words for
// the user, from SQLite's result code (and the system's error behind it);
// `beside`, what lies beside it.
QString WhyFailed(const SQLiteDatabase& db, const QString& file, const Beside& beside) {
  const QString detail = db.ErrorMessage();
  if (db.FailedOnFullDisk())
    return FullDisk(file, db.SystemError() != 0 ? SystemErrorText(db.SystemError()) : detail);
  if (db.FailedOnDiskRead())
    return DiskFailedToRead(file, db.SystemError() != 0 ? SystemErrorText(db.SystemError()) : detail, beside);
  switch (db.ErrorCode() & 0xff) {
    case SQLITE_IOERR:
      return QStringLiteral("The disk that holds the library file \"%1\" failed to read or write "
                            "it (%2): it may be full, or failing.")
          .arg(file, detail);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: {
      if (db.FailedOnReadOnlyDisk()) return ReadOnlyDisk(file);
      if (::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return ReadOnlyFile(file);
      // The file may be written: what SQLite keeps beside it may not.
      const QString companion = WhyCompanionNotWritable(OpenedFile(file));
      if (!companion.isEmpty()) return companion;
      return QStringLiteral("The library file \"%1\" cannot be opened for writing (%2).").arg(file, detail);
    }
    case SQLITE_CORRUPT:
      return Damaged(file, detail, beside);
    case SQLITE_NOTADB:
      return QStringLiteral("The library file \"%1\" is damaged, or it is no Sheafwell library "
                            "(%2). %3")
          .arg(file, detail, LeftAsItIs(beside));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("Another program keeps the library file \"%1\" busy (%2).")
          .arg(file, detail);
    default:
      return QStringLiteral("The library file \"%1\" cannot be opened (%2).").arg(file, detail);
  }
}

// Why a file could not be made in the library folder, from the system's
// error number.
QString WhyNotMade(const QString& file, int error) {
  const QString detail = SystemErrorText(error);
  if (IsDiskFullError(error)) return FullDisk(file, detail);
  const QString folder = QFileInfo(file).absolutePath();
  if (IsReadOnlyDiskError(error) || OnReadOnlyFileSystem(folder))
    return ReadOnlyDiskAtStart(QStringLiteral("the folder \"%1\" of the library file").arg(folder));
  if (error == EACCES || error == EPERM) {
    return QStringLiteral("The folder \"%1\" of the library file cannot be written (%2).")
        .arg(QFileInfo(file).absolutePath(), detail);
  }
  return QStringLiteral("The library file \"%1\" cannot be made (%2).").arg(file, detail);
}

// Why an opened file is refused before anything is written to it: it was
// made by a newer version, or it holds no library at all. None when it may
// be opened at `version`. A failure is worded from the connection's error,
// which stays when it is closed.
Reason WhyNoLibrary(SQLiteDatabase& db, const QString& file, int& version) {
  const auto words = [](const QString& reason) { return [reason](const Beside&) { return reason; }; };
  try {
    version = DatabaseVersion(db);
    // A file from a newer version of the program is left exactly as it is.
    if (version > kDatabaseVersion) {
      return words(QStringLiteral("The library file \"%1\" was made by a newer version of Sheafwell "
                                  "(library version %2).")
                       .arg(file)
                       .arg(version));
    }
    // Only a file that Create made starts a library, and it holds one from
    // the first: a file without the version and without documents is an
    // empty or foreign file (a copy or a sync that went wrong), which must
    // not be turned into a new, empty library.
    if (version == 0 && !TableExists(db, QStringLiteral("tblDocument")))
      return [file](const Beside& beside) { return NoLibrary(file, beside); };
  } catch (const RuntimeException& e) {
    if (db.Error()) return [&db, file](const Beside& beside) { return WhyFailed(db, file, beside); };
    return words(QStringLiteral("The version of the library file \"%1\" cannot be read (%2).")
                     .arg(file, e.Message()));
  }
  return {};
}

// Removes a database file and the files SQLite keeps beside it.
void RemoveDatabaseFiles(const QString& file) {
  QFile::remove(file);
  for (const char* suffix : kCompanionSuffixes) QFile::remove(file + QLatin1String(suffix));
}

// Takes away the files that SQLite made beside the database file during an
// open that was then refused (on a full disk it cannot clean up after
// itself): those not among `before`, taken before the open. A journal or a
// log that holds something is left alone, lest it hold another program's
// changes.
void RemoveCompanionsMade(const QString& file, const QStringList& before) {
  for (const QString& companion : CompanionsPresent(file)) {
    if (before.contains(companion) || HoldsChanges(companion)) continue;
    if (!QFile::remove(companion)) {
      qCWarning(lcDatabase, "\"%s\", made while the library file was refused, is left: it cannot be removed",
                qPrintable(companion));
    }
  }
}

// Makes a whole library of the current version in the new file `draft`;
// the reason, for `file`, when it cannot.
QString MakeLibrary(const QString& draft, const QString& file) {
  const int fd = ::open(QFile::encodeName(draft).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WhyNotMade(file, errno);
  ::close(fd);
  SQLiteDatabase db(draft);
  try {
    if (!db.Connect()) return WhyFailed(db, file, {});
    // Stored in the file itself (the rollback journal of a new file), so that
    // it holds everything when it is given the library's name.
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("BEGIN IMMEDIATE"));
    UpdateDatabase(db);
    WriteNewLibraryId(db);
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("COMMIT"));
    ZNT_Database::SQLSelectRaiseOnError(db, QStringLiteral("PRAGMA journal_mode=WAL"));
  } catch (const RuntimeException& e) {
    return db.Error() ? WhyFailed(db, file, {}) : e.Message();
  }
  return QString();
}

// Gives the made library the file's name, unless a file has that name.
QString Publish(const QString& draft, const QString& file) {
  const QByteArray from = QFile::encodeName(draft);
  const QByteArray to = QFile::encodeName(file);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return QString();
  int error = errno;
  // A file system that cannot refuse to replace a file in the move itself.
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    error = QFileInfo::exists(file) ? EEXIST : 0;
    if (error == 0 && ::rename(from.constData(), to.constData()) == 0) return QString();
    if (error == 0) error = errno;
  }
  if (error == EEXIST) return QStringLiteral("The library file \"%1\" exists already.").arg(file);
  return WhyNotMade(file, error);
}

// Tells the user, once per file, that the library is damaged, or that its
// disk failed to read it, unless it is the file being opened.
void OnDamage(const QString& path, const QString& cause, DamagedFiles::Refusal why) {
  if (path == t_sOpening) {
    t_sDamageFound = cause;
    return;
  }
  if (why == DamagedFiles::Refusal::kDiskFailed) {
    qCWarning(lcDatabase, "The disk failed to read the library file \"%s\": %s", qPrintable(path), qPrintable(cause));
    AppServices::TellDiskFailure(DiskFailureNoticeTitle(), DiskFailureNoticeText(path));
    return;
  }
  qCWarning(lcDatabase, "Library file \"%s\" is damaged: %s", qPrintable(path), qPrintable(cause));
  AppServices::TellUser(DamageNoticeTitle(), DamageNoticeText(path));
}

// Marks the file as the one being opened on this thread while it lives.
class Opening {
 public:
  explicit Opening(const QString& file) {
    t_sOpening = DamagedFiles::Key(file);
    t_sDamageFound.clear();
  }
  ~Opening() {
    t_sOpening.clear();
    t_sDamageFound.clear();
  }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;
};

// Whether the file lacks the index.
bool IndexMissing(SQLiteDatabase& db, const LaterIndex& index) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?"),
      {QString::fromLatin1(index.name)});
  return rs.IdxField(1).toInt() == 0;
}

// Whether the file lacks any of the later indexes.
bool IndexMissing(SQLiteDatabase& db) {
  return std::any_of(std::begin(kLaterIndexes), std::end(kLaterIndexes),
                     [&](const LaterIndex& index) { return IndexMissing(db, index); });
}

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
  g_sOpenError.clear();
  const QFileInfo info(file);
  if (!info.exists() && info.isSymLink()) return Refuse(file, LinkToNothing(file));
  if (info.exists())
    return Refuse(file, QStringLiteral("The library file \"%1\" exists already.").arg(file));
  // A journal or a log without the file holds the last changes of a library
  // file that is missing: SQLite cannot tell that it belongs to another
  // file, and would play it into the new one.
  const QStringList left = CompanionsPresent(file);
  if (std::any_of(left.begin(), left.end(), HoldsChanges)) return Refuse(file, ChangesWithoutLibrary(file, left));
  const QString unwritable = WhyFolderNotWritable(info.absolutePath());
  if (!unwritable.isEmpty()) return Refuse(file, unwritable);
  // Named after this process, so that no other run makes it at the same
  // time; one that a killed run of the same number left is taken away first.
  const QString draft =
      QStringLiteral("%1/.%2.%3.new").arg(info.absolutePath(), info.fileName()).arg(::getpid());
  RemoveDatabaseFiles(draft);
  QString reason = MakeLibrary(draft, file);
  if (reason.isEmpty()) reason = Publish(draft, file);
  RemoveDatabaseFiles(draft);
  return reason.isEmpty() || Refuse(file, reason);
}

bool Open(const QString& file) {
  static std::once_flag observing;
  std::call_once(observing, [] { DamagedFiles::SetObserver(&OnDamage); });
  g_oCheck.reset();
  g_sOpenError.clear();
  g_bOpenFoundDamage = false;
  const QString unwritable = WhyNotWritable(file);
  if (!unwritable.isEmpty()) return Refuse(file, unwritable);
  const QString strayLog = LogBesideLink(file);
  if (!strayLog.isEmpty()) return Refuse(file, strayLog);
  const QStringList companions = CompanionsPresent(file);
  const JournalBefore journal = JournalOf(file, companions);
  // Refused before SQLite opens it, which would delete a log found beside an
  // empty file.
  if (QFileInfo(file).size() == 0) return Refuse(file, NoLibrary(file, Beside{companions, QString(), QString()}));
  auto db = std::make_shared<SQLiteDatabase>(file);
  const Opening opening(file);
  // A refused file is left as it was, with what lay beside it, but for a
  // journal that SQLite played back into it at the first read: that is its
  // own recovery, and right for a journal that belongs to the file. The
  // reason names what lies beside it once it is closed.
  const auto refuse = [&](const Reason& reason) {
    db->CloseLeavingFile();
    RemoveCompanionsMade(file, companions);
    return Refuse(file, reason(BesideNow(file, journal)));
  };
  const Reason failed = [&](const Beside& beside) { return WhyFailed(*db, file, beside); };
  // Damage found while the file is opened refuses it: nothing more is
  // written to it, the upgrade of its schema neither. So does a read of it
  // that the disk failed, which is told as the disk's.
  const auto found = [&] { return DamagedFiles::RefusalOf(file) != DamagedFiles::Refusal::kNone; };
  const auto refuseFound = [&] {
    if (DamagedFiles::RefusalOf(file) == DamagedFiles::Refusal::kDiskFailed)
      return refuse([&](const Beside& beside) { return DiskFailedToRead(file, t_sDamageFound, beside); });
    g_bOpenFoundDamage = true;
    return refuse([&](const Beside& beside) { return Damaged(file, t_sDamageFound, beside); });
  };
  if (!db->Connect()) {
    if (found()) return refuseFound();
    // Bytes that are no SQLite database: damage too, or another kind of file.
    g_bOpenFoundDamage = (db->ErrorCode() & 0xff) == SQLITE_NOTADB;
    return refuse(failed);
  }
  int version = 0;
  const Reason noLibrary = WhyNoLibrary(*db, file, version);
  if (found()) return refuseFound();
  if (noLibrary) return refuse(noLibrary);

  std::optional<RuntimeException> upgradeFailure;
  try {
    // The whole upgrade, with the indexes the file lacks, or nothing of it:
    // none on a file found damaged meanwhile. A file that needs neither is
    // not locked for writing.
    if (version != kDatabaseVersion || IndexMissing(*db) || FileKeysDue(*db)) {
      Savepoint upgrade(*db);
      try {
        if (version != kDatabaseVersion) UpdateDatabase(*db);
        // The keys before their index, which is then made once from them.
        AddFileKeys(*db);
        AddMissingIndexes(*db);
        if (!found()) upgrade.Release();
      } catch (const RuntimeException& e) {
        // Told, not raised, when the disk stopped it (SQLite may have rolled
        // it back by itself then): a start with room upgrades the file.
        // Looked at before the scope rolls back, which clears the error.
        const int primary = db->ErrorCode() & 0xff;
        if (found() ||
            (e.Cause() == RuntimeException::FailureCause::kProgramError && db->InTransaction() &&
             primary != SQLITE_IOERR && primary != SQLITE_FULL))
          throw;
        upgradeFailure = e;
      }
    }
  } catch (const RuntimeException&) {
    if (found()) return refuseFound();
    throw;
  }
  if (found()) return refuseFound();
  if (upgradeFailure) {
    return refuse([&](const Beside& beside) { return UpgradeFailed(file, *upgradeFailure, beside); });
  }
  // Only once the file is found sound: in rollback-journal mode the switch
  // rewrites its header. It needs no transaction to be open.
  db->SQLSelect(QStringLiteral("PRAGMA journal_mode=WAL"));
  if (found()) return refuseFound();
  if (db->Error()) return refuse(failed);

  try {
    // The lists read every document; the default page cache of 2 MB holds a
    // library of some ten thousand only, and beyond that each list would
    // read the whole table from the file again.
    db->SQLExecute(QStringLiteral("PRAGMA cache_size=-%1").arg(kLibraryCacheKiB));
    RegisterRecordClasses(*db);
  } catch (const RuntimeException&) {
    if (found()) return refuseFound();
    throw;
  }
  if (found()) return refuseFound();

  gDb = std::move(db);
  g_oMainThread.store(std::this_thread::get_id());
  {
    std::lock_guard lock(g_mutex);
    g_sPath = file;
    ++g_iGeneration;
  }
  g_oCheck = std::make_unique<LibraryCheck>(file);
  return true;
}

QString DamageNoticeTitle() { return QStringLiteral("The library file is damaged."); }

QString DamageNoticeText(const QString& file) {
  return QStringLiteral("Part of \"%1\" cannot be read any more. To keep what it still holds from "
                        "getting worse, Sheafwell writes nothing more to it: changes and new documents "
                        "are not saved. Quit Sheafwell, move the file away%2, then put back a copy of "
                        "the library from a backup.")
      .arg(file, WithCompanions(CompanionsPresent(file)));
}

QString DiskFailureNoticeTitle() { return QStringLiteral("The disk failed while Sheafwell read the library."); }

QString DiskFailureNoticeText(const QString& file) {
  return QStringLiteral("%1. %2 %3.")
      .arg(DiskReadErrorAccount(QStringLiteral("the library file \"%1\"").arg(file)), DiskReadErrorKept(),
           DiskReadErrorTodo());
}

QString OpenError() { return g_sOpenError; }

bool OpenFoundDamage() { return g_bOpenFoundDamage; }

void WaitForLibraryCheck() {
  if (g_oCheck) g_oCheck->Wait();
}

void Close() {
  g_oCheck.reset();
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
  // Written only when it changes, so that opening a current library writes nothing.
  if (version != kDatabaseVersion) SetDatabaseVersion(db, kDatabaseVersion);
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

void AddMissingIndexes(SQLiteDatabase& db) {
  const bool inTransaction = db.InTransaction();
  for (const LaterIndex& index : kLaterIndexes) {
    try {
      if (!IndexMissing(db, index)) continue;
      ZNT_Database::SQLExecuteRaiseOnError(db, QString::fromLatin1(index.sql));
    } catch (const RuntimeException& e) {
      // A failure that made SQLite roll back the whole transaction (a full
      // disk) took the work before it along: it is the caller's to tell.
      if (inTransaction && !db.InTransaction()) throw;
      qCWarning(lcDatabase, "Index %s not added to the library file \"%s\" (its queries are slower "
                "without it): %s",
                index.name, qPrintable(db.DatabaseFile()), qPrintable(e.Message()));
    }
  }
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
