#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "library_fixture.h"
#include "support/FailingReads.h"

using dbtest::Scalar;
using ZNT_Database::DatabaseException;
using Cause = RuntimeException::FailureCause;

namespace {

// A library whose document table spans many pages, and the notices the user
// is given while a test runs.
class DamagedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppServices::SetUserNotifier([this](const QString& message, const QString&) {
      std::lock_guard lock(m_mutex);
      m_notices << message;
    });
    m_sFile = dbtest::NewLibraryFile();
    ASSERT_TRUE(DataFile::Create(m_sFile));
    ASSERT_TRUE(DataFile::Open(m_sFile));
    const QString title = QString(400, u'x');
    dbtest::Exec(*DataFile::gDb, "BEGIN");
    for (int i = 0; i < 300; ++i) {
      ZNT_Database::SQLExecuteRaiseOnError(
          *DataFile::gDb, "INSERT INTO tblDocument(sFileName, sTitle) VALUES (?, ?)",
          {QString("%1.pdf").arg(i), title});
    }
    dbtest::Exec(*DataFile::gDb,
                 "INSERT INTO tblJournal(sName) VALUES ('Kept'); "
                 "INSERT INTO tblDocumentNotes(rowid, sDocumentNotes) VALUES (1, 'Kept notes'); "
                 "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (1, 'kept words'); COMMIT");
    // Opened again, as the next start finds the library: the rows written
    // here through plain SQL are given the keys of their names then, so
    // that no opening in a test reads the document table.
    DataFile::Close();
    ASSERT_TRUE(DataFile::Open(m_sFile));
  }

  void TearDown() override {
    DataFile::Close();
    AppServices::SetUserNotifier(nullptr);
  }

  // The notices given so far; those that reach the main thread's event loop
  // (AppServices::TellDiskFailure) among them.
  QStringList Notices() {
    QCoreApplication::sendPostedEvents();
    std::lock_guard lock(m_mutex);
    return m_notices;
  }

  // Overwrites the head of the document table's first page, as a failing
  // disk or a stray write would.
  void DamageTheDocumentTable(SQLiteDatabase& db) {
    const qint64 root =
        Scalar(db, "SELECT rootpage FROM sqlite_master WHERE name='tblDocument'").toLongLong();
    const qint64 pageSize = Scalar(db, "PRAGMA page_size").toLongLong();
    QFile file(m_sFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    file.write(QByteArray(64, '\xff'));
  }

  // Every way a write can reach the file is refused, from any thread, while
  // reading what is still whole (the full-text tables too) and writing
  // temporary tables go on; refused for the damage, or for the disk that
  // failed to read the file (`cause`), in its words.
  void ExpectWritesRefused(Cause cause = Cause::kDamagedFile) {
    SQLiteDatabase& db = *DataFile::gDb;
    EXPECT_EQ(Scalar(db, "SELECT sName FROM tblJournal").toString(), "Kept");
    EXPECT_EQ(Scalar(db, "SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid=1").toString(), "Kept notes");
    EXPECT_EQ(Scalar(db, "SELECT docid FROM tblDocumentPageText WHERE sPageText MATCH 'kept'").toInt(), 1);
    EXPECT_THROW(dbtest::Exec(db, "UPDATE tblDocumentNotes SET sDocumentNotes='Changed' WHERE rowid=1"),
                 DatabaseException);
    EXPECT_NO_THROW(dbtest::Exec(db, "CREATE TEMP TABLE scratch(x); INSERT INTO scratch VALUES (1)"));

    try {
      dbtest::Exec(db, "INSERT INTO tblJournal(sName) VALUES ('New')");
      ADD_FAILURE() << "the insert was not refused";
    } catch (const DatabaseException& e) {
      EXPECT_TRUE(e.Message().contains(cause == Cause::kDamagedFile ? "damaged" : "disk failed"))
          << e.Message().toStdString();
      EXPECT_EQ(e.Cause(), cause);
    }
    DataFile::Journal journal;
    journal.setsName("Saved");
    EXPECT_THROW(journal.Save(), DatabaseException);
    EXPECT_THROW(dbtest::Exec(db, "UPDATE tblJournal SET sName='Changed'"), DatabaseException);
    EXPECT_THROW(dbtest::Exec(db, "CREATE TABLE more(x)"), DatabaseException);

    std::optional<Cause> refusedOnWorker;
    std::thread worker([&] {
      DataFile::ThreadConnectionScope scope;
      try {
        dbtest::Exec(DataFile::Db(), "DELETE FROM tblJournal");
      } catch (const DatabaseException& e) {
        refusedOnWorker = e.Cause();
      }
    });
    worker.join();
    EXPECT_EQ(refusedOnWorker, cause);
    EXPECT_EQ(Scalar(db, "SELECT group_concat(sName) FROM tblJournal").toString(), "Kept");
  }

  QString m_sFile;

 private:
  std::mutex m_mutex;
  QStringList m_notices;
};

TEST_F(DamagedLibraryTest, DamageFoundByTheCheckAfterOpening) {
  DataFile::Close();
  {
    SQLiteDatabase raw(m_sFile);
    ASSERT_TRUE(raw.Connect());
    DamageTheDocumentTable(raw);
  }
  const QByteArray damaged = dbtest::ReadFile(m_sFile);

  ASSERT_TRUE(DataFile::Open(m_sFile));
  DataFile::WaitForLibraryCheck();
  EXPECT_EQ(Notices(), QStringList{"The library file is damaged."});
  ExpectWritesRefused();
  // Reading the damaged table fails, without a second notice, and so that
  // the failure is known as one of the file, not of the program.
  try {
    DataFile::Document::List(QString(), QString());
    ADD_FAILURE() << "the damaged table was read";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Cause(), Cause::kDamagedFile);
  }
  // Damage does not always read as such (a table or column may seem
  // missing): on a file found damaged, every failure is the damage's.
  try {
    dbtest::Exec(*DataFile::gDb, "SELECT sMissing FROM tblJournal");
    ADD_FAILURE() << "a missing column was read";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Cause(), Cause::kDamagedFile);
  }
  EXPECT_EQ(Notices().size(), 1);

  DataFile::Close();
  EXPECT_EQ(dbtest::ReadFile(m_sFile), damaged);
}

TEST_F(DamagedLibraryTest, DamageMetWhileTheLibraryIsOpen) {
  // Opened afresh, so that no page of the table is held in memory, and
  // checked whole before the damage.
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(m_sFile));
  DataFile::WaitForLibraryCheck();
  DamageTheDocumentTable(*DataFile::gDb);
  ASSERT_EQ(Notices(), QStringList());
  EXPECT_THROW(Scalar(*DataFile::gDb, "SELECT count(*) FROM tblDocument WHERE sTitle LIKE 'y%'"),
               DatabaseException);
  EXPECT_EQ(Notices(), QStringList{"The library file is damaged."});
  ExpectWritesRefused();
  EXPECT_EQ(Notices().size(), 1);
}

// A read of the library that the disk fails (EIO: a disk pulled out, a
// controller that died) reaches the program as damage from SQLite; it is
// the disk's failure, met on any thread: told once, in the disk's words,
// with no word of a backup, and nothing more is written to the file, which
// the disk left whole.
TEST_F(DamagedLibraryTest, AReadTheDiskFailedIsTheDisksOnAnyThread) {
  // Opened afresh, so that no page of the table is held in memory.
  DataFile::Close();
  const testsupport::FailingReads reads(false);
  ASSERT_TRUE(DataFile::Open(m_sFile));
  DataFile::WaitForLibraryCheck();
  ASSERT_EQ(Notices(), QStringList());

  const QString readTheTable = "SELECT count(*) FROM tblDocument WHERE sTitle LIKE 'y%'";
  const auto causeOf = [&](SQLiteDatabase& db) -> std::pair<std::optional<Cause>, int> {
    try {
      Scalar(db, readTheTable);
    } catch (const DatabaseException& e) {
      return {e.Cause(), e.SystemError()};
    }
    return {};
  };
  // A worker that read the library before the disk failed, and so went
  // past the file's first page: SQLite tells it SQLITE_CORRUPT.
  std::promise<void> connected, failing;
  std::pair<std::optional<Cause>, int> onWorker;
  std::thread worker([&] {
    DataFile::ThreadConnectionScope scope;
    Scalar(DataFile::Db(), "SELECT count(*) FROM tblJournal");
    connected.set_value();
    failing.get_future().wait();
    onWorker = causeOf(DataFile::Db());
  });
  connected.get_future().wait();
  testsupport::FailingReads::Arm();
  failing.set_value();
  worker.join();
  const auto onMain = causeOf(*DataFile::gDb);
  testsupport::FailingReads::Arm(false);
  ASSERT_GT(testsupport::FailingReads::Failed(), 0);

  EXPECT_EQ(onWorker, std::make_pair(std::optional(Cause::kDiskReadFailed), EIO));
  EXPECT_EQ(onMain, std::make_pair(std::optional(Cause::kDiskReadFailed), EIO));
  EXPECT_EQ(Notices(), QStringList{DataFile::DiskFailureNoticeTitle()});
  const QString notice = DataFile::DiskFailureNoticeText(DamagedFiles::Key(m_sFile));
  EXPECT_FALSE(notice.contains("damaged:") || notice.contains("backup")) << notice.toStdString();
  EXPECT_EQ(DamagedFiles::RefusalOf(m_sFile), DamagedFiles::Refusal::kDiskFailed);
  ExpectWritesRefused(Cause::kDiskReadFailed);
  // The table reads again once the disk does, and the file was not damaged.
  EXPECT_EQ(Scalar(*DataFile::gDb, readTheTable).toInt(), 0);
  DataFile::Close();
  SQLiteDatabase raw(m_sFile);
  ASSERT_TRUE(raw.Connect());
  EXPECT_EQ(Scalar(raw, "PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(Notices().size(), 1);
}

// An opening that meets a failing disk refuses the library in the disk's
// words, at its first read (SQLite gives it as an I/O error) or past the
// first page (as damage): nothing was found damaged, and the advice is to
// check the disk, not to put back a backup. The file is left as it was.
TEST_F(DamagedLibraryTest, AnOpeningThatMeetsAFailingDiskTellsTheDisk) {
  const qint64 pageSize = Scalar(*DataFile::gDb, "PRAGMA page_size").toLongLong();
  DataFile::Close();
  const struct {
    const char* name;
    std::int64_t from;
  } cases[] = {{"from the first read", 0}, {"past the first page", pageSize}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A library of its own: one that the disk failed to read is written no
    // more by this process.
    const QString file = dbtest::NewLibraryFile();
    ASSERT_TRUE(QFile::copy(m_sFile, file));
    const QByteArray bytes = dbtest::ReadFile(file);
    {
      const testsupport::FailingReads reads({{c.from, std::numeric_limits<std::int64_t>::max()}});
      EXPECT_FALSE(DataFile::Open(file));
      EXPECT_GT(testsupport::FailingReads::Failed(), 0);
    }
    const QString error = DataFile::OpenError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("The disk that holds the library file \"%1\" failed while Sheafwell "
                                                "was reading it (Input/output error): the disk, or its connection, "
                                                "may be failing. Nothing was found damaged in the library.")
                                     .arg(file)))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith("Check the disk and its connection, then start Sheafwell again."))
        << error.toStdString();
    EXPECT_FALSE(error.contains("damaged:") || error.contains("backup")) << error.toStdString();
    EXPECT_FALSE(DataFile::OpenFoundDamage());
    EXPECT_FALSE(DataFile::gDb);
    EXPECT_EQ(dbtest::ReadFile(file), bytes);
  }
  EXPECT_EQ(Notices(), QStringList());
}

// Pages that the check after the opening could not read, because the disk
// failed, are the disk's: the user is told so once, and the pages that it
// therefore found "never used" are no damage either. (On a library of more
// pages than the check tells findings, it answers them as its result.)
TEST_F(DamagedLibraryTest, PagesTheCheckCouldNotReadAreTheDisks) {
  ZNT_Database::SQLExecuteRaiseOnError(
      *DataFile::gDb,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
      "INSERT INTO tblDocument(sFileName, sFileKey, sTitle) SELECT 'more'||i||'.pdf', 'more'||i||'.pdf', "
      "printf('%.400c', 'x') FROM n");
  const qint64 pageSize = Scalar(*DataFile::gDb, "PRAGMA page_size").toLongLong();
  std::vector<testsupport::FailingReads::Range> table;
  for (const QString& page : dbtest::Column(*DataFile::gDb, "SELECT pageno FROM dbstat WHERE name='tblDocument'")) {
    table.emplace_back((page.toLongLong() - 1) * pageSize, page.toLongLong() * pageSize);
  }
  ASSERT_FALSE(table.empty());
  DataFile::Close();
  const testsupport::FailingReads reads(table);
  ASSERT_TRUE(DataFile::Open(m_sFile)) << DataFile::OpenError().toStdString();
  DataFile::WaitForLibraryCheck();
  testsupport::FailingReads::Arm(false);
  EXPECT_GT(testsupport::FailingReads::Failed(), 0);
  EXPECT_EQ(Notices(), QStringList{DataFile::DiskFailureNoticeTitle()});
  EXPECT_EQ(DamagedFiles::RefusalOf(m_sFile), DamagedFiles::Refusal::kDiskFailed);
  ExpectWritesRefused(Cause::kDiskReadFailed);
}

TEST_F(DamagedLibraryTest, WholeLibraryIsNeitherReportedNorRefused) {
  DataFile::WaitForLibraryCheck();
  EXPECT_NO_THROW(dbtest::Exec(*DataFile::gDb, "INSERT INTO tblJournal(sName) VALUES ('New')"));
  EXPECT_EQ(Notices(), QStringList());
}

}  // namespace
