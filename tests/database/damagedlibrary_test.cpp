#include <gtest/gtest.h>

#include <QFile>

#include <mutex>
#include <thread>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "library_fixture.h"

using dbtest::Scalar;
using ZNT_Database::DatabaseException;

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

  QStringList Notices() {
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
  // temporary tables go on.
  void ExpectWritesRefused() {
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
      EXPECT_TRUE(e.Message().contains("damaged")) << e.Message().toStdString();
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDamagedFile);
    }
    DataFile::Journal journal;
    journal.setsName("Saved");
    EXPECT_THROW(journal.Save(), DatabaseException);
    EXPECT_THROW(dbtest::Exec(db, "UPDATE tblJournal SET sName='Changed'"), DatabaseException);
    EXPECT_THROW(dbtest::Exec(db, "CREATE TABLE more(x)"), DatabaseException);

    bool refusedOnWorker = false;
    std::thread worker([&] {
      DataFile::ThreadConnectionScope scope;
      try {
        dbtest::Exec(DataFile::Db(), "DELETE FROM tblJournal");
      } catch (const DatabaseException&) {
        refusedOnWorker = true;
      }
    });
    worker.join();
    EXPECT_TRUE(refusedOnWorker);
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
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDamagedFile);
  }
  // Damage does not always read as such (a table or column may seem
  // missing): on a file found damaged, every failure is the damage's.
  try {
    dbtest::Exec(*DataFile::gDb, "SELECT sMissing FROM tblJournal");
    ADD_FAILURE() << "a missing column was read";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDamagedFile);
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

TEST_F(DamagedLibraryTest, WholeLibraryIsNeitherReportedNorRefused) {
  DataFile::WaitForLibraryCheck();
  EXPECT_NO_THROW(dbtest::Exec(*DataFile::gDb, "INSERT INTO tblJournal(sName) VALUES ('New')"));
  EXPECT_EQ(Notices(), QStringList());
}

}  // namespace
