#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"
#include "support/FileSizeLimit.h"

using dbtest::Column;
using dbtest::Exec;
using ZNT_Database::DatabaseException;

namespace {

QStringList SchemaDump(SQLiteDatabase& db) {
  return Column(db, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name");
}

// A raw connection to a new database file, outside DataFile.
std::unique_ptr<SQLiteDatabase> NewRawDatabase(const QString& path) {
  auto db = std::make_unique<SQLiteDatabase>(path);
  EXPECT_TRUE(db->CreateDatabaseFile());
  EXPECT_TRUE(db->Connect());
  return db;
}

// A file as version 2 of the schema made it, before the indexes by document,
// with the statements run on it.
void WriteVersionTwoFile(const QString& file, const QString& statements) {
  auto raw = NewRawDatabase(file);
  DataFile::CreateDatabase(*raw);
  DataFile::UpdateDatabase_V002(*raw);
  DataFile::SetDatabaseVersion(*raw, 2);
  Exec(*raw, statements);
}

class DataFileTest : public ::testing::Test {
 protected:
  void TearDown() override { DataFile::Close(); }
};

TEST_F(DataFileTest, CreatedFileOpensWithTheVersionTwoSchema) {
  const QString file = dbtest::NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(file));
  EXPECT_FALSE(DataFile::gDb);
  ASSERT_TRUE(DataFile::Open(file));
  SQLiteDatabase& db = *DataFile::gDb;

  EXPECT_EQ(Column(db,
                   "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                   "'tblDocumentPageText_%' AND name NOT LIKE 'tblDocumentNotes_%' ORDER BY name"),
            (QStringList{"tblAuthor", "tblCollection", "tblCollectionDocument", "tblDatabaseConfig",
                         "tblDocument", "tblDocumentAuthor", "tblDocumentJournal", "tblDocumentNotes",
                         "tblDocumentPage", "tblDocumentPageText", "tblJournal"}));
  EXPECT_EQ(Column(db, "SELECT name FROM sqlite_master WHERE sql LIKE 'CREATE VIRTUAL TABLE%fts3%' "
                       "ORDER BY name"),
            (QStringList{"tblDocumentNotes", "tblDocumentPageText"}));
  EXPECT_EQ(Column(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                       "ORDER BY name"),
            (QStringList{"ixtblCollectionDocument", "ixtblDatabaseConfig", "ixtblDocumentAuthor",
                         "ixtblDocumentAuthorDocument", "ixtblDocumentFileHash", "ixtblDocumentFileKey",
                         "ixtblDocumentHashless", "ixtblDocumentIdentifier", "ixtblDocumentJournal", "ixtblDocumentPageDocument",
                         "ixtblDocumentSearch"}));
  // The version, and the library's own id: letters and digits.
  EXPECT_EQ(Column(db, "SELECT sName || '=' || sValue FROM tblDatabaseConfig WHERE sName<>'LibraryId'"),
            QStringList{"DatabaseVersion=2"});
  const QStringList id = Column(db, "SELECT sValue FROM tblDatabaseConfig WHERE sName='LibraryId'");
  ASSERT_EQ(id.size(), 1);
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{16}$").match(id[0]).hasMatch()) << id[0].toStdString();
  EXPECT_EQ(Column(db, "SELECT dflt_value || ' ' || \"notnull\" FROM pragma_table_info('tblDocument') "
                       "WHERE name='bIndexed'"),
            QStringList{"0 1"});
  EXPECT_EQ(Column(db, "PRAGMA journal_mode"), QStringList{"wal"});
  EXPECT_TRUE(DataFile::TableExists(db, "tblDocumentPageText"));
  EXPECT_TRUE(DataFile::TableExists(db, "tblDocumentNotes"));
  EXPECT_FALSE(DataFile::TableExists(db, "tblNothing"));
}

TEST_F(DataFileTest, CreateRefusesAnExistingFileAndAMissingFolder) {
  const QString file = dbtest::NewLibraryFile();
  dbtest::WriteFile(file, "keep me");
  EXPECT_FALSE(DataFile::Create(file));
  EXPECT_EQ(dbtest::ReadFile(file), "keep me");
  EXPECT_FALSE(DataFile::Create(file + ".missing/Library.rsd"));
}

TEST_F(DataFileTest, ReopeningAVersionTwoFileChangesNothing) {
  const QString file = dbtest::NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  const QStringList before = SchemaDump(*DataFile::gDb);
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(dbtest::Scalar(*DataFile::gDb, "SELECT total_changes()").toInt(), 0)
      << "opening wrote to the file";
  EXPECT_EQ(SchemaDump(*DataFile::gDb), before);
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT sValue FROM tblDatabaseConfig WHERE sName='DatabaseVersion'"),
            QStringList{"2"});
}

// Also in rollback-journal mode (as a copy made by VACUUM INTO is), which
// the sound file leaves for WAL mode once it is upgraded.
TEST_F(DataFileTest, VersionOneFileGainsTheIndexedFlag) {
  const QString file = dbtest::NewLibraryFile();
  {
    auto raw = NewRawDatabase(file);
    DataFile::CreateDatabase(*raw);
    DataFile::SetDatabaseVersion(*raw, 1);
    Exec(*raw, "INSERT INTO tblDocument(sFileName, sTitle) VALUES ('a.pdf', 'A'), ('b.pdf', 'B'); "
               "PRAGMA journal_mode=DELETE");
  }
  ASSERT_EQ(dbtest::ReadFile(file).at(18), 1) << "not in rollback-journal mode";
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT sTitle || bIndexed FROM tblDocument ORDER BY id"),
            (QStringList{"A0", "B0"}));
  EXPECT_EQ(DataFile::DatabaseVersion(*DataFile::gDb), 2);
  EXPECT_EQ(Column(*DataFile::gDb, "PRAGMA journal_mode"), QStringList{"wal"});
  DataFile::Close();
  EXPECT_EQ(dbtest::ReadFile(file).at(18), 2) << "not in WAL mode";
}

// A version-2 file from before the indexes by document, of the keys of
// the copies' names and of the rows without a hash, with the index the
// names were looked up through before: it gains the indexes, the column of
// the keys, each row's key and the trigger that keeps them at its first
// opening and at no later one, and loses the old index; its other tables,
// its rows and its version stay.
TEST_F(DataFileTest, OlderFileGainsTheIndexesAndTheKeysOnceAndStaysAsItWas) {
  const QString file = dbtest::NewLibraryFile();
  WriteVersionTwoFile(file, "INSERT INTO tblDocument(id, sFileName, sTitle, bIndexed) VALUES (1, 'a.pdf', 'A', 1), "
                            "(2, 'Ärzteblatt 2009 Müller.pdf', 'B', 1), (3, 'ſ 2010.pdf', 'C', 1), (4, '', 'D', 0); "
                            "INSERT INTO tblDocumentPage(id, idDocument, iPageNo) VALUES (7, 1, 0); "
                            "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (7, 'old text'); "
                            "INSERT INTO tblAuthor(id, sFirstname, sLastname) VALUES (3, 'Ann', 'Alpha'); "
                            "INSERT INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (3, 1, 1); "
                            "CREATE INDEX ixtblDocumentFileName ON tblDocument(sFileName COLLATE NOCASE)");
  const QString unchanged = "name NOT IN ('ixtblDocumentPageDocument', 'ixtblDocumentAuthorDocument', "
                            "'ixtblDocumentFileName', 'ixtblDocumentFileKey', 'ixtblDocumentHashless', 'tblDocument', "
                            "'trtblDocumentFileKey')";
  QStringList before, columns;
  {
    SQLiteDatabase raw(file);
    ASSERT_TRUE(raw.Connect());
    before = Column(raw, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master WHERE " + unchanged +
                             " ORDER BY name");
    columns = Column(raw, "SELECT name FROM pragma_table_info('tblDocument')");
  }
  ASSERT_TRUE(DataFile::Open(file));
  SQLiteDatabase& db = *DataFile::gDb;
  EXPECT_EQ(Column(db, "SELECT type || ' ' || name || ' ' || tbl_name FROM sqlite_master WHERE type IN ('index', "
                       "'trigger') AND name IN ('ixtblDocumentPageDocument', 'ixtblDocumentAuthorDocument', "
                       "'ixtblDocumentFileName', 'ixtblDocumentFileKey', 'ixtblDocumentHashless', "
                       "'trtblDocumentFileKey') ORDER BY name"),
            (QStringList{"index ixtblDocumentAuthorDocument tblDocumentAuthor",
                         "index ixtblDocumentFileKey tblDocument", "index ixtblDocumentHashless tblDocument",
                         "index ixtblDocumentPageDocument tblDocumentPage", "trigger trtblDocumentFileKey tblDocument"}));
  EXPECT_EQ(Column(db, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master WHERE " + unchanged +
                           " ORDER BY name"),
            before);
  EXPECT_EQ(Column(db, "SELECT name FROM pragma_table_info('tblDocument')"), columns + QStringList{"sFileKey"});
  EXPECT_EQ(Column(db, "SELECT sFileKey FROM tblDocument ORDER BY id"),
            (QStringList{"a.pdf", "ärzteblatt 2009 müller.pdf", "s 2010.pdf", ""}));
  EXPECT_EQ(Column(db, "SELECT sValue FROM tblDatabaseConfig"), QStringList{"2"});
  const auto listed = DataFile::Document::List("d.id=1", "");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front()->sAuthors(), "Ann Alpha");
  EXPECT_EQ(listed.front()->GetFullText(), "old text");
  const QStringList upgraded = SchemaDump(db);

  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(dbtest::Scalar(*DataFile::gDb, "SELECT total_changes()").toInt(), 0) << "opening wrote to the file";
  EXPECT_EQ(SchemaDump(*DataFile::gDb), upgraded);
}

// A library whose index of the keys holds the keys alone, as the version
// before made it, has it made again with the names beside the keys at its
// next opening and at no later one; its rows keep their keys.
TEST_F(DataFileTest, IndexOfTheKeysWithoutTheNamesIsMadeAgainWithThemOnce) {
  const QString file = dbtest::NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  DataFile::Close();
  {
    SQLiteDatabase raw(file);
    ASSERT_TRUE(raw.Connect());
    Exec(raw, "DROP INDEX ixtblDocumentFileKey; CREATE INDEX ixtblDocumentFileKey ON tblDocument(sFileKey); "
              "INSERT INTO tblDocument(id, sFileName, sTitle, sFileKey) VALUES (1, 'Ärzteblatt 2009.pdf', 'A', "
              "'ärzteblatt 2009.pdf')");
  }
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT name FROM pragma_index_info('ixtblDocumentFileKey') ORDER BY seqno"),
            (QStringList{"sFileKey", "sFileName"}));
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT sFileKey FROM tblDocument"), QStringList{"ärzteblatt 2009.pdf"});
  const QStringList upgraded = SchemaDump(*DataFile::gDb);
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(dbtest::Scalar(*DataFile::gDb, "SELECT total_changes()").toInt(), 0) << "opening wrote to the file";
  EXPECT_EQ(SchemaDump(*DataFile::gDb), upgraded);
}

// An index that cannot be added leaves the library as it was, open and
// working, without it.
TEST_F(DataFileTest, FileThatCannotTakeAnIndexOpensWithoutIt) {
  const QString file = dbtest::NewLibraryFile();
  // A table in the way of the index's name.
  WriteVersionTwoFile(file, "CREATE TABLE ixtblDocumentAuthorDocument(x); "
                            "INSERT INTO tblDocument(id, sFileName, sTitle) VALUES (1, 'a.pdf', 'A'); "
                            "INSERT INTO tblAuthor(id, sFirstname, sLastname) VALUES (3, 'Ann', 'Alpha'); "
                            "INSERT INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (3, 1, 1)");
  ASSERT_TRUE(DataFile::Open(file));
  SQLiteDatabase& db = *DataFile::gDb;
  EXPECT_EQ(Column(db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name IN "
                       "('tblDocumentPage', 'tblDocumentAuthor') ORDER BY name"),
            (QStringList{"ixtblDocumentAuthor", "ixtblDocumentPageDocument"}));
  const auto listed = DataFile::Document::List("d.id=1", "");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front()->sAuthors(), "Ann Alpha");
}

TEST_F(DataFileTest, FileWithoutConfigTableGetsTheMissingParts) {
  const QString file = dbtest::NewLibraryFile();
  {
    auto raw = NewRawDatabase(file);
    Exec(*raw, "CREATE TABLE tblDocument(id INTEGER PRIMARY KEY, sFileName TEXT NOT NULL, sTitle TEXT "
               "NOT NULL, sDocumentIdentifier TEXT, sFileHash TEXT, bSearch INTEGER, kept TEXT); INSERT INTO tblDocument(sFileName, sTitle, kept) VALUES ('a', "
               "'A', 'x'); CREATE VIRTUAL TABLE tblDocumentNotes USING fts3(sDocumentNotes); "
               "INSERT INTO tblDocumentNotes(rowid, sDocumentNotes) VALUES (1, 'old notes')");
  }
  ASSERT_TRUE(DataFile::Open(file));
  SQLiteDatabase& db = *DataFile::gDb;
  EXPECT_EQ(Column(db, "SELECT kept || bIndexed FROM tblDocument"), QStringList{"x0"});
  EXPECT_EQ(Column(db, "SELECT sDocumentNotes FROM tblDocumentNotes"), QStringList{"old notes"});
  EXPECT_TRUE(DataFile::TableExists(db, "tblDocumentPageText"));
  EXPECT_TRUE(DataFile::TableExists(db, "tblJournal"));
  EXPECT_EQ(DataFile::DatabaseVersion(db), 2);
}

TEST_F(DataFileTest, ConfigWithoutVersionRowOpensWhenTheFlagExistsAlready) {
  const QString file = dbtest::NewLibraryFile();
  {
    auto raw = NewRawDatabase(file);
    DataFile::CreateDatabase(*raw);
    DataFile::UpdateDatabase_V002(*raw);
    Exec(*raw, "INSERT INTO tblDocument(sFileName, sTitle, bIndexed) VALUES ('a', 'A', 1)");
  }
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT bIndexed FROM tblDocument"), QStringList{"1"});
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT sValue FROM tblDatabaseConfig WHERE sName='DatabaseVersion'"),
            QStringList{"2"});
}

TEST_F(DataFileTest, RefusedFilesAreLeftUntouchedAndKeepTheOpenLibrary) {
  const QString good = dbtest::NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(good));
  ASSERT_TRUE(DataFile::Open(good));
  const auto open = DataFile::gDb;

  const QString text = dbtest::NewLibraryFile();
  dbtest::WriteFile(text, QByteArray("This is not a database, just some text.\n").repeated(50));
  const QString newer = dbtest::NewLibraryFile();
  {
    auto raw = NewRawDatabase(newer);
    DataFile::CreateDatabase(*raw);
    DataFile::SetDatabaseVersion(*raw, 3);
  }
  // Files that hold no library: what a failed copy or sync leaves, and
  // another program's database. Only Create starts a library.
  const QString empty = dbtest::NewLibraryFile();
  dbtest::WriteFile(empty, QByteArray());
  const QString blank = dbtest::NewLibraryFile();
  NewRawDatabase(blank);
  const QString foreign = dbtest::NewLibraryFile();
  Exec(*NewRawDatabase(foreign), "CREATE TABLE places(id INTEGER PRIMARY KEY, url TEXT); "
                                 "INSERT INTO places(url) VALUES ('https://example.org')");
  const struct {
    QString file;
    const char* reason;
  } cases[] = {
      {text, "is damaged, or it is no Sheafwell library"},
      {newer, "was made by a newer version"},
      {dbtest::NewLibraryFile(), "does not exist"},
      {empty, "holds no library"},
      {blank, "holds no library"},
      {foreign, "holds no library"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QByteArray bytes = dbtest::ReadFile(c.file);
    const QStringList files = QDir(QFileInfo(c.file).path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(DataFile::Open(c.file));
    EXPECT_TRUE(DataFile::OpenError().contains(c.reason)) << DataFile::OpenError().toStdString();
    EXPECT_EQ(dbtest::ReadFile(c.file), bytes);
    EXPECT_EQ(QDir(QFileInfo(c.file).path()).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_EQ(DataFile::gDb, open);
    EXPECT_EQ(DataFile::LibraryFile(), good);
  }
}

// A library file is made whole before it takes its name, so that a start
// that fails half-way (here on a full disk) leaves no file that the next
// start would refuse.
TEST_F(DataFileTest, CreateMakesAWholeLibraryOrNothing) {
  const QString file = dbtest::NewLibraryFile();
  const QString folder = QFileInfo(file).path();
  {
    const testsupport::FileSizeLimit fullDisk(0);
    EXPECT_FALSE(DataFile::Create(file));
  }
  EXPECT_TRUE(DataFile::OpenError().contains("is full")) << DataFile::OpenError().toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

  ASSERT_TRUE(DataFile::Create(file)) << DataFile::OpenError().toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Library.rsd"});
  SQLiteDatabase made(file);
  ASSERT_TRUE(made.Connect());
  EXPECT_EQ(DataFile::DatabaseVersion(made), DataFile::kDatabaseVersion);
  EXPECT_TRUE(DataFile::TableExists(made, "tblDocument"));
}

// A library that cannot be opened because the disk is full is not called
// damaged: a user told so might put an old backup over a good library. The
// refused open leaves nothing beside it.
TEST_F(DataFileTest, FullDiskIsGivenAsTheReason) {
  const QString file = dbtest::NewLibraryFile();
  const QDir folder = QFileInfo(file).dir();
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  DataFile::Close();
  const QByteArray bytes = dbtest::ReadFile(file);
  ASSERT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"Library.rsd"});
  {
    const testsupport::FileSizeLimit fullDisk(0);
    EXPECT_FALSE(DataFile::Open(file));
  }
  EXPECT_TRUE(DataFile::OpenError().contains("is full")) << DataFile::OpenError().toStdString();
  EXPECT_FALSE(DataFile::OpenError().contains("damaged")) << DataFile::OpenError().toStdString();
  // In the system's words (here those of the file size limit that stands in
  // for the full disk), not SQLite's "disk I/O error".
  EXPECT_TRUE(DataFile::OpenError().contains("(File too large)")) << DataFile::OpenError().toStdString();
  EXPECT_EQ(dbtest::ReadFile(file), bytes);
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"Library.rsd"});
  EXPECT_FALSE(DataFile::gDb);
  EXPECT_TRUE(DataFile::Open(file));
}

// Runs fn in a child process as a user other than the file's owner (when the
// tests run as root, who could write any file anyway) and gives back what fn
// returned. No library may be open.
QByteArray RunAsAnotherUser(const std::function<QByteArray()>& fn) {
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    QByteArray answer;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      answer = "cannot change user";
    } else {
      try {
        answer = fn();
      } catch (const RuntimeException& e) {
        answer = "raised: " + e.Message().toUtf8();
      }
    }
    const ssize_t written = write(channel[1], answer.constData(), static_cast<size_t>(answer.size()));
    _exit(written == answer.size() ? 0 : 1);
  }
  close(channel[1]);
  QByteArray answer;
  char buffer[512];
  ssize_t n;
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return answer;
}

// A refused open takes away only what it made: the log that another
// connection keeps beside the file, with changes not yet in the file itself,
// stays as it was.
TEST_F(DataFileTest, ARefusedOpenLeavesAnotherConnectionsLog) {
  const QString file = dbtest::NewLibraryFile();
  const QDir folder = QFileInfo(file).dir();
  ASSERT_TRUE(DataFile::Create(file));
  SQLiteDatabase other(file);
  ASSERT_TRUE(other.Connect());
  DataFile::SetDatabaseVersion(other, DataFile::kDatabaseVersion + 1);
  const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
  ASSERT_TRUE(files.contains("Library.rsd-wal")) << files.join(", ").toStdString();
  const QByteArray log = dbtest::ReadFile(file + "-wal");
  ASSERT_FALSE(log.isEmpty());

  EXPECT_FALSE(DataFile::Open(file));
  EXPECT_TRUE(DataFile::OpenError().contains("newer version")) << DataFile::OpenError().toStdString();
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), files);
  EXPECT_EQ(dbtest::ReadFile(file + "-wal"), log);
  EXPECT_EQ(DataFile::DatabaseVersion(other), DataFile::kDatabaseVersion + 1);
}

// A library that the user may read but not write is refused with the reason,
// and the attempt leaves no file beside it, so that once the user has made it
// writable it opens.
TEST_F(DataFileTest, LibraryThatCannotBeWrittenIsRefusedAndLeavesNoFileBehind) {
  // Below the shared temporary folder, so that the other user can reach it.
  QTemporaryDir place(QDir::tempPath() + "/sheafwell-readonly-XXXXXX");
  ASSERT_TRUE(place.isValid());
  const QString folder = place.path();
  const QString file = folder + "/Library.rsd";
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  DataFile::Close();
  const QByteArray bytes = dbtest::ReadFile(file);
  const auto open = [&] {
    const bool opened = DataFile::Open(file);
    DataFile::Close();
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return ((opened ? QString("opened") : "refused: " + DataFile::OpenError()) + " | " +
            files.join(", "))
        .toUtf8();
  };
  const auto everyone = [](QFileDevice::Permission p) {
    // owner, user, group and others alike
    const int bits = p | (p << 4) | (p << 8) | (p << 12);
    return QFileDevice::Permissions::fromInt(bits);
  };
  const auto read = everyone(QFileDevice::ReadOther);
  const auto write = everyone(QFileDevice::WriteOther);
  const auto enter = everyone(QFileDevice::ExeOther);

  ASSERT_TRUE(QFile::setPermissions(folder, read | write | enter));
  ASSERT_TRUE(QFile::setPermissions(file, read));
  const QString refused = RunAsAnotherUser(open);
  EXPECT_TRUE(refused.startsWith("refused: ") && refused.contains("cannot be written")) << refused.toStdString();
  EXPECT_TRUE(refused.endsWith("| Library.rsd")) << refused.toStdString();
  EXPECT_EQ(dbtest::ReadFile(file), bytes);

  ASSERT_TRUE(QFile::setPermissions(file, read | write));
  EXPECT_EQ(RunAsAnotherUser(open), "opened | Library.rsd");

  ASSERT_TRUE(QFile::setPermissions(folder, read | enter));
  const QString folderRefused = RunAsAnotherUser(open);
  EXPECT_TRUE(folderRefused.startsWith("refused: ") && folderRefused.contains("folder"))
      << folderRefused.toStdString();
  QFile::setPermissions(folder, read | write | enter);
}

TEST_F(DataFileTest, FailedUpgradeIsRolledBackAndRaised) {
  const QString file = dbtest::NewLibraryFile();
  {
    auto raw = NewRawDatabase(file);
    // An older file with a table in the way of one of the new indexes.
    Exec(*raw, "CREATE TABLE tblDocument(id INTEGER PRIMARY KEY, sFileName TEXT NOT NULL, sTitle "
               "TEXT NOT NULL, sDocumentIdentifier TEXT, sFileHash TEXT, bSearch INTEGER); "
               "CREATE TABLE ixtblDocumentSearch(x)");
  }
  EXPECT_THROW(DataFile::Open(file), DatabaseException);
  EXPECT_FALSE(DataFile::gDb);
  SQLiteDatabase check(file);
  ASSERT_TRUE(check.Connect());
  EXPECT_FALSE(DataFile::TableExists(check, "tblDatabaseConfig"));
  EXPECT_EQ(Column(check, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"),
            QStringList());
}

// A library of version 1 whose upgrade writes more than the page cache
// holds: SQLite writes part of it to the file's log before the end.
void WriteLargeVersionOneFile(const QString& file) {
  auto raw = NewRawDatabase(file);
  DataFile::CreateDatabase(*raw);
  DataFile::SetDatabaseVersion(*raw, 1);
  Exec(*raw, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
             "INSERT INTO tblDocumentPage(idDocument, iPageNo) SELECT i / 10, i % 10 FROM n");
}

// An upgrade that the disk stops (here a file that may grow no further, as
// on a full disk) is undone whole, SQLite rolling it back by itself, and
// refuses the file with words that tell so; the file is as it was, and a
// start with room upgrades it.
TEST_F(DataFileTest, AnUpgradeStoppedByAFullDiskRefusesTheFileUntilThereIsRoom) {
  const QString file = dbtest::NewLibraryFile();
  WriteLargeVersionOneFile(file);
  const QByteArray bytes = dbtest::ReadFile(file);
  const QStringList files = QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden);
  {
    const testsupport::FileSizeLimit fullDisk(64 * 1024);
    EXPECT_FALSE(DataFile::Open(file));
  }
  const QString error = DataFile::OpenError();
  EXPECT_TRUE(error.startsWith("The library file \"" + file + "\" could not be brought up to date for this version "
                               "of Sheafwell, and the upgrade was undone: the disk that holds it is full"))
      << error.toStdString();
  EXPECT_TRUE(error.contains("start Sheafwell again: it brings the file up to date then.")) << error.toStdString();
  EXPECT_FALSE(DataFile::gDb);
  EXPECT_TRUE(dbtest::ReadFile(file) == bytes) << "the file was changed";
  EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden), files);

  ASSERT_TRUE(DataFile::Open(file)) << DataFile::OpenError().toStdString();
  EXPECT_EQ(DataFile::DatabaseVersion(*DataFile::gDb), 2);
  EXPECT_EQ(Column(*DataFile::gDb, "SELECT count(*) FROM pragma_table_info('tblDocument') WHERE name='bIndexed'"),
            QStringList{"1"});
}

class TransactionTest : public dbtest::LibraryTest {
 protected:
  int Journals() { return Scalar("SELECT count(*) FROM tblJournal").toInt(); }
  void AddJournal() { Exec("INSERT INTO tblJournal(sName) VALUES ('J')"); }
};

TEST_F(TransactionTest, CommitAndRollbackWithoutATransactionChangeNothing) {
  AddJournal();
  EXPECT_NO_THROW(DataFile::Commit());
  EXPECT_NO_THROW(DataFile::Rollback());
  EXPECT_EQ(Journals(), 1);
}

TEST_F(TransactionTest, ExplicitTransactionCommitsAndRollsBack) {
  DataFile::BeginTransaction();
  AddJournal();
  DataFile::Rollback();
  EXPECT_EQ(Journals(), 0);
  DataFile::BeginTransaction();
  AddJournal();
  DataFile::Commit();
  EXPECT_FALSE(db().InTransaction());
  SQLiteDatabase other(m_sFile);
  ASSERT_TRUE(other.Connect());
  EXPECT_EQ(dbtest::Scalar(other, "SELECT count(*) FROM tblJournal").toInt(), 1);
}

TEST_F(TransactionTest, FailedCommitRaises) {
  Exec("PRAGMA foreign_keys=ON; CREATE TABLE parent(id INTEGER PRIMARY KEY); CREATE TABLE "
       "child(idParent INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
  DataFile::BeginTransaction();
  Exec("INSERT INTO child VALUES (42)");
  EXPECT_THROW(DataFile::Commit(), DatabaseException);
  DataFile::Rollback();
  EXPECT_EQ(Scalar("SELECT count(*) FROM child").toInt(), 0);
}

TEST_F(TransactionTest, SavepointIsAllOrNothingAndNests) {
  {
    DataFile::Savepoint outer;
    AddJournal();
    {
      DataFile::Savepoint inner;
      AddJournal();
    }  // not released: only the inner work goes
    EXPECT_EQ(Journals(), 1);
    outer.Release();
  }
  EXPECT_FALSE(db().InTransaction());
  EXPECT_EQ(Journals(), 1);

  try {
    DataFile::Savepoint sp;
    AddJournal();
    throw std::runtime_error("half done");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Journals(), 1);
  EXPECT_FALSE(db().InTransaction());
}

// When a write fails at the disk in the middle of a transaction, SQLite
// rolls the whole transaction back by itself. Work that passed over that
// failure is not told as kept: Release raises the failure (a full disk
// here, a file that may grow no further), and nothing of the scope is left.
// A transaction that code inside the scope committed keeps its work.
TEST_F(TransactionTest, ReleaseRaisesTheFailureThatMadeSQLiteRollBack) {
  Exec("CREATE TABLE big(x)");
  Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
       "INSERT INTO big SELECT randomblob(1000) FROM n");
  Scalar("PRAGMA wal_checkpoint(TRUNCATE)");
  Scalar("PRAGMA cache_size=20");
  {
    DataFile::Savepoint sp;
    AddJournal();
    {
      const testsupport::FileSizeLimit fullDisk(64 * 1024);
      db().SQLExecute("CREATE INDEX ixBig ON big(x)");
    }
    ASSERT_TRUE(db().Error());
    ASSERT_FALSE(db().InTransaction());
    AddJournal();  // after the rollback: a transaction of its own
    try {
      sp.Release();
      ADD_FAILURE() << "released";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDiskFull) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(Journals(), 1);

  {
    DataFile::Savepoint sp;
    AddJournal();
    DataFile::Commit();
    EXPECT_NO_THROW(sp.Release());
  }
  EXPECT_EQ(Journals(), 2);
}

TEST_F(TransactionTest, SavepointInsideATransactionWaitsForItsCommit) {
  DataFile::BeginTransaction();
  {
    DataFile::Savepoint sp;
    AddJournal();
    sp.Release();
  }
  EXPECT_TRUE(db().InTransaction());
  DataFile::Rollback();
  EXPECT_EQ(Journals(), 0);

  // A rollback from outside ends the savepoint; its scope then leaves quietly.
  {
    DataFile::Savepoint sp;
    AddJournal();
    DataFile::Rollback();
  }
  EXPECT_EQ(Journals(), 0);
  EXPECT_FALSE(db().InTransaction());
}

TEST_F(TransactionTest, ReadThenWriteWaitsForAnotherWriter) {
  AddJournal();
  std::atomic<bool> locked{false};
  std::thread writer([&] {
    SQLiteDatabase other(m_sFile);
    ASSERT_TRUE(other.Connect());
    dbtest::Exec(other, "BEGIN IMMEDIATE; INSERT INTO tblJournal(sName) VALUES ('other')");
    locked = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    dbtest::Exec(other, "COMMIT");
  });
  while (!locked) std::this_thread::yield();
  // A scope that reads before it writes waits for the other writer instead of
  // failing with "database is locked".
  EXPECT_NO_THROW({
    DataFile::Savepoint sp;
    const int before = Journals();
    AddJournal();
    EXPECT_EQ(Journals(), before + 1);
    sp.Release();
  });
  writer.join();
  EXPECT_EQ(Journals(), 3);
}

TEST_F(TransactionTest, WorkerThreadsGetTheirOwnConnection) {
  constexpr int kRows = 200;
  SQLiteDatabase* workerDb = nullptr;
  std::atomic<bool> failed{false};
  std::thread worker([&] {
    try {
      DataFile::ThreadConnectionScope scope;
      workerDb = &DataFile::Db();
      for (int i = 0; i < kRows; ++i) {
        DataFile::Savepoint sp;
        ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "INSERT INTO tblJournal(sName) VALUES (?)",
                                             {QString("worker %1").arg(i)});
        sp.Release();
      }
    } catch (...) {
      failed = true;
    }
  });
  for (int i = 0; i < kRows; ++i) {
    DataFile::Savepoint sp;
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "INSERT INTO tblJournal(sName) VALUES (?)",
                                         {QString("main %1").arg(i)});
    sp.Release();
  }
  worker.join();
  EXPECT_FALSE(failed);
  EXPECT_NE(workerDb, DataFile::gDb.get());
  EXPECT_EQ(&DataFile::Db(), DataFile::gDb.get());
  EXPECT_EQ(Journals(), 2 * kRows);
}

TEST_F(TransactionTest, WorkerConnectionFollowsTheOpenLibrary) {
  const QString second = dbtest::NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(second));
  AddJournal();
  std::atomic<int> step{0};
  int firstCount = -1;
  int secondCount = -1;
  bool nilAfterClose = false;
  std::thread worker([&] {
    firstCount = dbtest::Scalar(DataFile::Db(), "SELECT count(*) FROM tblJournal").toInt();
    step = 1;
    while (step != 2) std::this_thread::yield();
    secondCount = dbtest::Scalar(DataFile::Db(), "SELECT count(*) FROM tblJournal").toInt();
    step = 3;
    while (step != 4) std::this_thread::yield();
    try {
      DataFile::Db();
    } catch (const NilObjectException&) {
      nilAfterClose = true;
    }
  });
  while (step != 1) std::this_thread::yield();
  ASSERT_TRUE(DataFile::Open(second));
  step = 2;
  while (step != 3) std::this_thread::yield();
  DataFile::Close();
  step = 4;
  worker.join();
  EXPECT_EQ(firstCount, 1);
  EXPECT_EQ(secondCount, 0);
  EXPECT_TRUE(nilAfterClose);
}

}  // namespace
