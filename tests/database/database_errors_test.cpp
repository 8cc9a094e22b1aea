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

TEST_F(ErrorLayerTest, BoundValuesNeverBecomeSql) {
  const QString hostile = "1); DROP TABLE t; --'";
  dbtest::Exec(m_db, "CREATE TABLE s(v TEXT)");
  ZNT_Database::SQLExecuteRaiseOnError(m_db, "INSERT INTO s(v) VALUES (?)", {hostile});
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT v FROM s WHERE v = ?", {hostile}).toString(), hostile);
  EXPECT_EQ(dbtest::Scalar(m_db, "SELECT count(*) FROM t").toInt(), 0);
}

}  // namespace
