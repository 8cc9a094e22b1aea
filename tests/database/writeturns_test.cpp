#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"

namespace {

using WriteTurnsTest = dbtest::LibraryTest;

void AddJournal(const QString& name) {
  DataFile::Savepoint transaction;
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("INSERT INTO tblJournal(sName) VALUES(?)"),
                                       {name});
  transaction.Release();
}

// Another thread writes transaction after transaction, with no pause
// between them, as an import does group after group, and for longer than a
// writer waits for the library. A write that comes meanwhile waits for the
// transaction in hand alone, and is never refused for a locked library.
TEST_F(WriteTurnsTest, AWriterWaitsForTheTransactionInHandAlone) {
  std::atomic<bool> done{false};
  std::atomic<bool> writing{false};
  std::atomic<int> commits{0};
  QString otherFailure;
  std::thread other([&] {
    DataFile::ThreadConnectionScope connection;
    QElapsedTimer clock;
    clock.start();
    try {
      while (!done && clock.elapsed() < 8000) {
        DataFile::Savepoint transaction;
        ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(),
                                             QStringLiteral("INSERT INTO tblJournal(sName) VALUES('other')"));
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        transaction.Release();
        ++commits;
      }
    } catch (const RuntimeException& e) {
      otherFailure = e.Message();
    }
  });
  while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int before = commits;
  EXPECT_NO_THROW(AddJournal(QStringLiteral("main")));
  const int meanwhile = commits - before;
  done = true;
  other.join();
  EXPECT_LE(meanwhile, 1);
  EXPECT_EQ(otherFailure, QString());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblJournal WHERE sName='main'")).toInt(), 1);
}

// A read of the library in a snapshot, which writes the connection's
// temporary tables alone, takes no turn, and so never waits for another
// connection's writer; a write transaction holds its turn until it ends,
// and a write outside one until it is done.
TEST_F(WriteTurnsTest, OnlyWritesOfTheLibraryTakeATurn) {
  AddJournal(QStringLiteral("a"));
  {
    DataFile::Savepoint snapshot(db(), DataFile::Savepoint::Lock::ReadOnly);
    // A condition on the authors' names fills the connection's table of them.
    DataFile::Document::List(QStringLiteral("a.sAuthors IS NULL"), QString());
    EXPECT_FALSE(db().HoldsWriteTurn());
  }
  {
    DataFile::Savepoint transaction;
    EXPECT_TRUE(db().HoldsWriteTurn());
    transaction.Release();
    EXPECT_FALSE(db().HoldsWriteTurn());
  }
  {
    DataFile::Savepoint transaction;
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("INSERT INTO tblJournal(sName) VALUES('b')"));
  }
  EXPECT_FALSE(db().HoldsWriteTurn()) << "a rollback ends the turn";
  Exec(QStringLiteral("INSERT INTO tblJournal(sName) VALUES('c')"));
  EXPECT_FALSE(db().HoldsWriteTurn());
}

// A library kept locked longer than a writer waits (here by a connection
// that is not the program's, with the wait made short) is told as busy:
// a cause in words, no program fault.
TEST_F(WriteTurnsTest, ALockedLibraryIsToldAsBusy) {
  sqlite3* stranger = nullptr;
  ASSERT_EQ(sqlite3_open(m_sFile.toUtf8().constData(), &stranger), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(stranger, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db().Handle(), 10);
  try {
    AddJournal(QStringLiteral("main"));
    ADD_FAILURE() << "no exception";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kLibraryBusy) << e.Message().toStdString();
  }
  sqlite3_exec(stranger, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(stranger);
}

}  // namespace
