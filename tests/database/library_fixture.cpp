/*
 * Provides shared helpers for the database tests: a library file path in a temporary folder, raw
 * file reads and writes, single-value and single-column queries, and statement execution through
 * the raising ZNT_Database calls. LibraryTest creates and opens a library before each test and
 * closes it afterwards.
 */
#include "library_fixture.h"

#include <QFile>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "support/TestEnvironment.h"

namespace dbtest {

QString NewLibraryFile() {
  return testsupport::MakeTempFolder(QStringLiteral("library")) + QStringLiteral("/Library.rsd");
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty bytes.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QVariant Scalar(SQLiteDatabase& db, const QString& sql, const QVariantList& values) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(db, sql, values);
  // Field 1 of the current row, the first one after the select.
  return rs.IdxField(1);
}

QStringList Column(SQLiteDatabase& db, const QString& sql) {
  QStringList values;
  for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(db, sql); !rs.AtEnd(); rs.MoveNext()) {
    values << rs.IdxField(1).toString();
  }
  return values;
}

void Exec(SQLiteDatabase& db, const QString& sql) { ZNT_Database::SQLExecuteRaiseOnError(db, sql); }

void LibraryTest::SetUp() {
  m_sFile = NewLibraryFile();
  ASSERT_TRUE(DataFile::Create(m_sFile));
  ASSERT_TRUE(DataFile::Open(m_sFile));
}

void LibraryTest::TearDown() { DataFile::Close(); }

// The connection DataFile::Open set up, used between SetUp and TearDown.
SQLiteDatabase& LibraryTest::db() { return *DataFile::gDb; }

}  // namespace dbtest
