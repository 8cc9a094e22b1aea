#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <ostream>

#include "database/SQLiteDatabase.h"

// Lets GoogleTest print texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace dbtest {

// A path for a library file in a fresh temporary folder; the file does not exist.
QString NewLibraryFile();
QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

// The first column of the first row; raises on a database error.
QVariant Scalar(SQLiteDatabase& db, const QString& sql, const QVariantList& values = {});
// The first column of every row.
QStringList Column(SQLiteDatabase& db, const QString& sql);
void Exec(SQLiteDatabase& db, const QString& sql);

// A library created and opened as DataFile::gDb for each test.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  SQLiteDatabase& db();
  QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
    return dbtest::Scalar(db(), sql, values);
  }
  void Exec(const QString& sql) { dbtest::Exec(db(), sql); }

  QString m_sFile;
};

}  // namespace dbtest
