#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <functional>
#include <optional>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"
#include "support/SqliteDiskFault.h"

namespace {

using WriteTurnsTest = dbtest::LibraryTest;

void AddJournal(const QString& name) {
  DataFile::Savepoint transaction;
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("INSERT INTO tblJournal(sName) VALUES(?)"),
                                       {name});
  transaction.Release();
}

// Far longer than any turn takes here: a writer that is given its turn
// gets it long before, and one whose turn was kept from it gives up after
// it, without its turn.
constexpr std::chrono::seconds kGenerousWait{30};

// Writes a row on a thread of its own, with its own connection, as a
// worker does; whether its transaction held its turn.
bool WritesInItsTurn() {
  bool inTurn = false;
  std::thread writer([&] {
    DataFile::ThreadConnectionScope connection;
    DataFile::Db().setBusyTimeout(kGenerousWait);
    DataFile::Savepoint transaction;
    inTurn = DataFile::Db().HoldsWriteTurn();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("INSERT INTO tblJournal(sName) VALUES('other')"));
    transaction.Release();
  });
  writer.join();
  return inTurn;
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
  db().setBusyTimeout(std::chrono::milliseconds(10));
  try {
    AddJournal(QStringLiteral("main"));
    ADD_FAILURE() << "no exception";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kLibraryBusy) << e.Message().toStdString();
  }
  sqlite3_exec(stranger, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(stranger);
}

// However a write transaction ends, its connection's turn ends with it,
// at once: another connection's writer gets its turn while the connection
// that ended the transaction is not used again.
TEST_F(WriteTurnsTest, EveryEndOfATransactionEndsItsTurn) {
  const auto exec = [](SQLiteDatabase& holder, const char* sql) {
    ZNT_Database::SQLExecuteRaiseOnError(holder, QString::fromUtf8(sql));
  };
  const auto onHandle = [](SQLiteDatabase& holder, const char* sql) {
    ASSERT_EQ(sqlite3_exec(holder.Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
  };
  // Runs the statement with the disk failing under it.
  const auto onFailingDisk = [](const char* sql) {
    return [sql](SQLiteDatabase& holder) {
      testsupport::SqliteDiskFault::Arm();
      holder.SQLExecute(QString::fromUtf8(sql));
      testsupport::SqliteDiskFault::Arm(false);
      EXPECT_EQ(holder.ErrorCode() & 0xff, SQLITE_IOERR);
    };
  };
  struct Case {
    const char* name;
    std::function<void(SQLiteDatabase& holder)> end;
    // A file step that fails, through the holder's connection, once the
    // ending begins.
    std::optional<testsupport::SqliteFileStep> failing = std::nullopt;
  };
  const Case cases[] = {
      {"COMMIT", [&](SQLiteDatabase& holder) { exec(holder, "COMMIT"); }},
      {"ROLLBACK", [&](SQLiteDatabase& holder) { exec(holder, "ROLLBACK"); }},
      {"a statement that fails inside the transaction, then ROLLBACK",
       [&](SQLiteDatabase& holder) {
         holder.SQLExecute(QStringLiteral("INSERT INTO tblJournal(rowid, sName) SELECT rowid, 'again' FROM tblJournal"));
         EXPECT_EQ(holder.ErrorCode() & 0xff, SQLITE_CONSTRAINT);
         EXPECT_TRUE(holder.InTransaction());
         EXPECT_TRUE(holder.HoldsWriteTurn()) << "the transaction is still open";
         exec(holder, "ROLLBACK");
       }},
      {"COMMIT on the handle", [&](SQLiteDatabase& holder) { onHandle(holder, "COMMIT"); }},
      {"ROLLBACK on the handle", [&](SQLiteDatabase& holder) { onHandle(holder, "ROLLBACK"); }},
      {"the connection closed", [](SQLiteDatabase& holder) { holder.Close(); }},
      {"SQLite's own rollback after a read that failed", onFailingDisk("SELECT count(*) FROM tblDocument"),
       testsupport::SqliteFileStep::kRead},
      {"SQLite's own rollback after a COMMIT that failed to write", onFailingDisk("COMMIT"),
       testsupport::SqliteFileStep::kWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<testsupport::SqliteDiskFault> fault;
    if (c.failing) fault.emplace(*c.failing, false);
    SQLiteDatabase holder(m_sFile);
    ASSERT_TRUE(holder.Connect());
    exec(holder, "BEGIN IMMEDIATE");
    exec(holder, "INSERT INTO tblJournal(sName) VALUES('holder')");
    ASSERT_TRUE(holder.HoldsWriteTurn());
    c.end(holder);
    fault.reset();
    EXPECT_FALSE(holder.InTransaction());
    EXPECT_FALSE(holder.HoldsWriteTurn());
    EXPECT_TRUE(WritesInItsTurn());
  }
}

// A writer whose turn does not come in time is told that the library is
// busy once its wait has run out: its wait for its turn and its wait for
// SQLite's lock are one, never the one after the other. The writers after
// it in line are not held up by it.
TEST_F(WriteTurnsTest, AWriterWhoseWaitRunsOutIsToldBusyAndLeavesTheLine) {
  constexpr std::chrono::seconds kPatience{2};
  SQLiteDatabase holder(m_sFile);
  ASSERT_TRUE(holder.Connect());
  ZNT_Database::SQLExecuteRaiseOnError(holder, QStringLiteral("BEGIN IMMEDIATE"));
  RuntimeException::FailureCause cause = RuntimeException::FailureCause::kProgramError;
  std::chrono::steady_clock::duration waited{};
  std::thread writer([&] {
    DataFile::ThreadConnectionScope connection;
    DataFile::Db().setBusyTimeout(kPatience);
    const auto start = std::chrono::steady_clock::now();
    try {
      AddJournal(QStringLiteral("late"));
    } catch (const RuntimeException& e) {
      cause = e.Cause();
    }
    waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(DataFile::Db().HoldsWriteTurn());
  });
  writer.join();
  EXPECT_EQ(cause, RuntimeException::FailureCause::kLibraryBusy);
  EXPECT_GE(waited, kPatience);
  EXPECT_LT(waited, 2 * kPatience) << "the wait for the lock came on top of the wait for the turn";
  ZNT_Database::SQLExecuteRaiseOnError(holder, QStringLiteral("ROLLBACK"));
  EXPECT_TRUE(WritesInItsTurn());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblJournal WHERE sName='late'")).toInt(), 0);
}

// In rollback-journal mode a COMMIT has to wait for the file's readers, and
// one that they keep waiting fails with SQLITE_BUSY and leaves the
// transaction open: the writer keeps its turn until the transaction ends,
// whether the COMMIT ran through the program's calls or on the handle.
TEST(WriteTurnsJournal, ACommitKeptWaitingByReadersKeepsItsTurn) {
  const QString file = dbtest::NewLibraryFile();
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  SQLiteDatabase writer(file);
  ASSERT_TRUE(writer.Connect());
  writer.setBusyTimeout(std::chrono::milliseconds(20));
  ASSERT_EQ(dbtest::Column(writer, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
  dbtest::Exec(writer, QStringLiteral("BEGIN IMMEDIATE"));
  dbtest::Exec(writer, QStringLiteral("INSERT INTO t VALUES(1)"));
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);

  writer.SQLExecute(QStringLiteral("COMMIT"));
  EXPECT_EQ(writer.ErrorCode() & 0xff, SQLITE_BUSY);
  EXPECT_TRUE(writer.InTransaction());
  EXPECT_TRUE(writer.HoldsWriteTurn());
  EXPECT_EQ(sqlite3_exec(writer.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_BUSY);
  EXPECT_TRUE(writer.InTransaction());
  EXPECT_TRUE(writer.HoldsWriteTurn());

  ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  dbtest::Exec(writer, QStringLiteral("COMMIT"));
  EXPECT_FALSE(writer.HoldsWriteTurn());

  dbtest::Exec(writer, QStringLiteral("BEGIN IMMEDIATE"));
  dbtest::Exec(writer, QStringLiteral("INSERT INTO t VALUES(2)"));
  ASSERT_EQ(sqlite3_exec(writer.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(writer.HoldsWriteTurn());
  EXPECT_EQ(dbtest::Scalar(writer, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
  sqlite3_close(reader);
}

}  // namespace
