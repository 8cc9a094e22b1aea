#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <string>

#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"
#include "library_fixture.h"
#include "support/FileSizeLimit.h"
#include "support/ReadOnlyDisk.h"
#include "support/SqliteDiskFault.h"

using ZNT_Database::DatabaseException;

namespace {

class ErrorLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.setDatabaseFile(dbtest::NewLibraryFile());
    ASSERT_TRUE(m_db.CreateDatabaseFile());
    ASSERT_TRUE(m_db.Connect());
    dbtest::Exec(m_db, "CREATE TABLE t(x INTEGER NOT NULL)");
  }
  SQLiteDatabase m_db;
};

TEST(SQLEscape, DoublesSingleQuotesOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"plain text", "plain text"}, {"O'Brien", "O''Brien"}, {"a''b", "a''''b"},
               {"\"%_;", "\"%_;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ZNT_Database::SQLEscape(c.in), QString(c.out));
  }
}

TEST(DatabaseExceptionMessage, FromErrorTextAndStatement) {
  const struct {
    const char* text;
    const char* statement;
    const char* message;
  } cases[] = {
      {"boom", "", "boom"},
      {"", "SELECT 1", "\n      SELECT 1"},
      {"boom", "SELECT 1", "boom\n      SELECT 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    DatabaseException e(QString(c.text), QString(c.statement));
    EXPECT_EQ(e.Message(), QString(c.message));
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_TRUE(e.ErrorMessage().isEmpty());
  }
}

TEST_F(ErrorLayerTest, ExceptionFromConnectionCarriesCodeAndText) {
  m_db.SQLSelect("SELECT * FROM missing");
  ASSERT_TRUE(m_db.Error());
  DatabaseException withStatement(m_db, "SELECT * FROM missing");
  EXPECT_EQ(withStatement.ErrorCode(), 1);
  EXPECT_EQ(withStatement.ErrorMessage(), "no such table: missing");
  EXPECT_EQ(withStatement.Message(), "1: no such table: missing\n   SELECT * FROM missing");
  DatabaseException bare(m_db, QString());
  EXPECT_EQ(bare.Message(), "1: no such table: missing");

  m_db.SQLSelect("SELECT 1");
  DatabaseException noError(m_db, "SELECT 1");
  EXPECT_EQ(noError.ErrorCode(), 0);
  EXPECT_EQ(noError.ErrorMessage(), "Unknown error");
  EXPECT_EQ(noError.Message(), "\n   SELECT 1");
}

TEST_F(ErrorLayerTest, ExecuteRunsStatementsInOrderAndStopsAtTheFirstFailure) {
  const QString sql =
      "INSERT INTO t VALUES(1); INSERT INTO missing VALUES(2); INSERT INTO t VALUES(3)";
  try {
    ZNT_Database::SQLExecuteRaiseOnError(m_db, sql);
    FAIL() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Message(), "no such table: missing\n      " + sql);
    EXPECT_EQ(e.ErrorCode(), 0);
  }
  EXPECT_EQ(dbtest::Column(m_db, "SELECT x FROM t"), QStringList{"1"});
}

TEST_F(ErrorLayerTest, SelectRaisesOnErrorAndReturnsAnEndedSetForNoRows) {
  EXPECT_THROW(ZNT_Database::SQLSelectRaiseOnError(m_db, "SELECT nope FROM t"), DatabaseException);
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(m_db, "SELECT x FROM t");
  EXPECT_TRUE(rs.AtEnd());
  EXPECT_EQ(rs.ColumnNames(), QStringList{"x"});
}

TEST_F(ErrorLayerTest, FailedInsertCarriesOnlyTheConnectionsText) {
  DatabaseRecord record;
  record.setColumn("x", QVariant());
  try {
    ZNT_Database::InsertRecordRaiseOnError(m_db, "t", record);
    FAIL() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Message(), "NOT NULL constraint failed: t.x");
    EXPECT_EQ(e.ErrorCode(), 0);
  }
}

// A value that cannot be bound, or a count of values that does not match the
// parameters, raises before the statement runs.
TEST_F(ErrorLayerTest, FailedBindingsRaiseAndRunNothing) {
  const struct {
    const char* name;
    const char* sql;
    QVariantList values;
  } cases[] = {
      {"too many values", "INSERT INTO t(x) VALUES (?)", {1, 2}},
      {"too few values", "INSERT INTO t(x) VALUES (?) , (?)", {1}},
      {"values for no parameter", "DELETE FROM t WHERE x = 5", {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ZNT_Database::SQLExecuteRaiseOnError(m_db, c.sql, c.values), DatabaseException);
    EXPECT_THROW(m_db.SQLSelect(c.sql, c.values), DatabaseException);
  }
  sqlite3_limit(m_db.Handle(), SQLITE_LIMIT_LENGTH, 100);
  try {
    ZNT_Database::SQLExecuteRaiseOnError(m_db, "INSERT INTO t(x) VALUES (?)", {QString(200, 'a')});
    ADD_FAILURE() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.ErrorCode(), SQLITE_TOOBIG);
  }
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT count(*) FROM t").toInt(), 0);
}

// A failure tells whether a full disk, or one that can only be read, caused
// it, whichever way it was raised, so that the user is told so rather than
// offered a bug report; the message keeps its form.
TEST_F(ErrorLayerTest, FailuresTellTheDiskFromAProgramError) {
  using Cause = RuntimeException::FailureCause;
  const auto causeOf = [&](const QString& sql) {
    try {
      dbtest::Exec(m_db, sql);
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.ErrorCode(), 0);
      EXPECT_TRUE(e.Message().endsWith("\n      " + sql)) << e.Message().toStdString();
      return e.Cause();
    }
    ADD_FAILURE() << "nothing raised";
    return Cause::kProgramError;
  };
  EXPECT_EQ(causeOf("INSERT INTO nowhere VALUES (1)"), Cause::kProgramError);
  EXPECT_EQ(causeOf("INSERT INTO t(x) VALUES (NULL)"), Cause::kProgramError);
  {
    const testsupport::FileSizeLimit fullDisk(0);
    EXPECT_EQ(causeOf("INSERT INTO t(x) VALUES (1)"), Cause::kDiskFull);
    EXPECT_TRUE(m_db.FailedOnFullDisk()) << m_db.ErrorCode() << " " << m_db.SystemError() << " " << m_db.ErrorMessage().toStdString();
    EXPECT_EQ(ZNT_Database::DatabaseException(m_db, QString()).Cause(), Cause::kDiskFull);
  }
  // SQLite tells a write refused on a disk that can only be read by
  // SQLITE_READONLY alone, as it tells one refused for other reasons: the
  // file system of the file tells them apart.
  dbtest::Exec(m_db, "PRAGMA query_only=1");
  EXPECT_EQ(causeOf("INSERT INTO t(x) VALUES (1)"), Cause::kProgramError);
  EXPECT_EQ(m_db.ErrorCode(), SQLITE_READONLY);
  {
    const testsupport::ReadOnlyDisk readOnly;
    EXPECT_EQ(causeOf("INSERT INTO t(x) VALUES (1)"), Cause::kReadOnlyDisk);
    EXPECT_EQ(m_db.SystemError(), EROFS);
    EXPECT_FALSE(m_db.FailedOnFullDisk());
    EXPECT_EQ(ZNT_Database::DatabaseException(m_db, QString()).Cause(), Cause::kReadOnlyDisk);
    EXPECT_EQ(causeOf("INSERT INTO nowhere VALUES (1)"), Cause::kProgramError);
  }
  dbtest::Exec(m_db, "PRAGMA query_only=0");
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT count(*) FROM t").toInt(), 0);
}

// A disk that fails to read or write while it still takes writes gives an
// I/O error of the step that failed (when ext4 aborts its journal, the sync
// of the log at a commit), with the system's EIO behind it and no sign of a
// read-only file system: the disk's failure, not the program's, whatever
// the step. On a file system that can only be read now it is that disk's.
TEST_F(ErrorLayerTest, AnIOErrorOfAnyStepIsTheDisks) {
  using Cause = RuntimeException::FailureCause;
  using Step = testsupport::SqliteFileStep;
  const struct {
    const char* name;
    Step step;
    int code;
    const char* sql;
  } steps[] = {
      {"write", Step::kWrite, SQLITE_IOERR_WRITE, "INSERT INTO t(x) VALUES (1)"},
      {"sync of the log", Step::kSync, SQLITE_IOERR_FSYNC, "INSERT INTO t(x) VALUES (1)"},
      {"read", Step::kRead, SQLITE_IOERR_READ, "SELECT count(*) FROM t"},
      {"truncation of the log", Step::kTruncate, SQLITE_IOERR_TRUNCATE, "PRAGMA wal_checkpoint(TRUNCATE)"},
  };
  for (const bool readOnly : {false, true}) {
    for (const auto& c : steps) {
      SCOPED_TRACE(std::string(c.name) + (readOnly ? " on a read-only file system" : ""));
      const testsupport::SqliteDiskFault fault(c.step, false);
      SQLiteDatabase db(m_db.DatabaseFile());
      ASSERT_TRUE(db.Connect());
      std::optional<testsupport::ReadOnlyDisk> readOnlyDisk;
      if (readOnly) readOnlyDisk.emplace();
      testsupport::SqliteDiskFault::Arm();
      try {
        ZNT_Database::SQLSelectRaiseOnError(db, c.sql);
        ADD_FAILURE() << "nothing raised";
      } catch (const DatabaseException& e) {
        EXPECT_EQ(e.Cause(), readOnly ? Cause::kReadOnlyDisk : Cause::kDiskError) << e.Message().toStdString();
        EXPECT_EQ(e.SystemError(), EIO);
      }
      testsupport::SqliteDiskFault::Arm(false);
      EXPECT_GT(testsupport::SqliteDiskFault::Failures(), 0);
      EXPECT_EQ(sqlite3_extended_errcode(db.Handle()), c.code);
      EXPECT_EQ(db.FailedOnDiskError(), !readOnly);
      EXPECT_FALSE(db.FailedOnFullDisk());
      db.Close();
    }
  }
}

// A COMMIT that SQLite refuses for a full disk left nothing of its
// transaction on the disk, even when the write that failed was the last
// one, that of the frame that marks the commit in the log: the library
// opened again (after a crash: what the log holds is taken up) does not
// have it. A failure at any later step may have kept the commit: a sync of
// the log that fails does so once every frame was written, and the library
// opened again has it; so does a full disk met by the padding that SQLite
// writes after the commit's frame on a disk that does not overwrite safely
// (psow=0). An I/O error of a write is not known to have left nothing
// either. Each commit is made on an empty log, so that it takes the steps
// that a commit made before it took; the last of them fails.
TEST_F(ErrorLayerTest, OnlyACommitRefusedForAFullDiskIsKnownToHaveLeftNothing) {
  using Step = testsupport::SqliteFileStep;
  const struct {
    const char* name;
    Step step;
    bool padded;  // psow=0
    int code;
    bool leftNothing;
    int kept;  // rows of the failed commit in the library opened again; -1: not known
  } commits[] = {
      {"a full disk at the commit's frame", Step::kWriteOnFullDisk, false, SQLITE_FULL, true, 0},
      {"a full disk at the padding after it", Step::kWriteOnFullDisk, true, SQLITE_FULL, false, 1},
      {"a sync of the log that fails", Step::kSync, false, SQLITE_IOERR, false, 1},
      {"an I/O error at the commit's frame", Step::kWrite, false, SQLITE_IOERR, false, -1},
  };
  const QString file = m_db.DatabaseFile();
  for (const auto& c : commits) {
    SCOPED_TRACE(c.name);
    if (c.padded && !sqlite3_compileoption_used("USE_URI")) {
      ADD_FAILURE() << "this SQLite takes no file name as a URI";
      continue;
    }
    const testsupport::SqliteDiskFault fault(c.step, false);
    SQLiteDatabase db(c.padded ? "file:" + file + "?psow=0" : file);
    ASSERT_TRUE(db.Connect());
    const auto onAnEmptyLog = [&] { ZNT_Database::SQLSelectRaiseOnError(db, "PRAGMA wal_checkpoint(TRUNCATE)"); };
    onAnEmptyLog();
    const int before = testsupport::SqliteDiskFault::Steps();
    dbtest::Exec(db, "INSERT INTO t(x) VALUES (0)");
    const int steps = testsupport::SqliteDiskFault::Steps() - before;
    ASSERT_GT(steps, 0);
    onAnEmptyLog();
    dbtest::Exec(db, "BEGIN IMMEDIATE");
    dbtest::Exec(db, "INSERT INTO t(x) VALUES (1)");
    testsupport::SqliteDiskFault::Arm(true, steps - 1);
    try {
      ZNT_Database::SQLExecuteRaiseOnError(db, "COMMIT");
      ADD_FAILURE() << "nothing raised";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.ResultCode(), c.code) << e.Message().toStdString();
      EXPECT_EQ(ZNT_Database::CommitLeftNothing(db, e), c.leftNothing);
    }
    testsupport::SqliteDiskFault::Arm(false);
    EXPECT_EQ(testsupport::SqliteDiskFault::Failures(), 1);
    EXPECT_FALSE(db.InTransaction());
    // As after a crash: the log is left as it is, and taken up when the
    // library is opened again.
    db.CloseLeavingFile();
    m_db.CloseLeavingFile();
    ASSERT_TRUE(m_db.Connect());
    if (c.kept >= 0) {
      EXPECT_EQ(dbtest::Scalar(m_db, "SELECT count(*) FROM t WHERE x=1").toInt(), c.kept);
    }
    dbtest::Exec(m_db, "DELETE FROM t");
  }
}

TEST_F(ErrorLayerTest, BoundValuesNeverBecomeSql) {
  const QString hostile = "1); DROP TABLE t; --'";
  dbtest::Exec(m_db, "CREATE TABLE s(v TEXT)");
  ZNT_Database::SQLExecuteRaiseOnError(m_db, "INSERT INTO s(v) VALUES (?)", {hostile});
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT v FROM s WHERE v = ?", {hostile}).toString(), hostile);
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT count(*) FROM t").toInt(), 0);
}

}  // namespace
