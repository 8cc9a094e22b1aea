/*
 * Helpers that read what the library stores and make parts of a save fail on purpose. StoredNotes
 * reads through the test's own connection, while CommittedValue opens a second connection to the
 * same file so that only committed data shows. FailingWrites breaks writes to one table while it
 * lives, choosing temp triggers or a rename by looking at the table's schema, and its destructor
 * puts the table back. FileChooserAnswer installs an open-file responder while it lives and
 * removes it when destroyed. Both are scoped objects: make them just before the action under test
 * and let them end after it.
 */
#include "inspector_fixture.h"

#include <gtest/gtest.h>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/ImportFileTypes.h"
#include "foundation/widgets/FileDialogs.h"

namespace inspectortest {

// The notes row is keyed by rowid, which equals the document's id.
QVariant StoredNotes(int documentId) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid = ?"),
      {documentId});
  // No row gives a null QVariant, which is how a missing notes row is told apart from empty notes.
  if (rs.AtEnd()) return QVariant();
  // An empty text is still a row.
  const QVariant notes = rs.Field(QStringLiteral("sDocumentNotes"));
  // A NULL column becomes an empty string, so a row holding NULL and a row holding "" both read as
  // a valid empty string.
  return notes.isNull() ? QVariant(QString()) : QVariant(notes.toString());
}

QVariant CommittedValue(const QString& sql) {
  SQLiteDatabase other(DataFile::LibraryFile());
  EXPECT_TRUE(other.Connect());
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(other, sql);
  // No row gives a null QVariant; otherwise the first column of the first row is returned.
  const QVariant value = rs.AtEnd() ? QVariant() : rs.IdxField(1);
  other.Close();
  return value;
}

namespace {

QString Away(const QString& table) { return table + QStringLiteral("_away"); }

// A table counts as full-text when its CREATE statement in sqlite_master mentions fts3. A table
// that does not exist gives false.
bool IsFullText(const QString& table) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table});
  return !rs.AtEnd() && rs.IdxField(1).toString().contains(QStringLiteral("fts3"));
}

}  // namespace

FailingWrites::FailingWrites(const QString& table, const QString& message) : m_sTable(table) {
  SQLiteDatabase& db = DataFile::Db();
  // After the rename, writes to the original name fail because that table no longer exists. The
  // message is not used on this path.
  if (IsFullText(table)) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, Away(table)));
    m_bRenamed = true;
    return;
  }
  // Two temp triggers are made, BEFORE INSERT and BEFORE UPDATE, named for example
  // fail_tblDocument_INSERT; RAISE(ABORT) stops the statement with the message. Deletes are not
  // covered. The triggers exist only on the DataFile::Db() connection.
  for (const char* when : {"INSERT", "UPDATE"}) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("CREATE TEMP TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT "
                           "RAISE(ABORT, '%3'); END")
                .arg(table, QLatin1String(when), message));
  }
}

FailingWrites::~FailingWrites() {
  SQLiteDatabase& db = DataFile::Db();
  // The destructor undoes whichever change the constructor made, using m_bRenamed to tell which.
  if (m_bRenamed) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Away(m_sTable), m_sTable));
    return;
  }
  // IF EXISTS lets the drop go through even when a trigger is already gone.
  for (const char* when : {"INSERT", "UPDATE"}) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("DROP TRIGGER IF EXISTS fail_%1_%2").arg(m_sTable, QLatin1String(when)));
  }
}

FileChooserAnswer::FileChooserAnswer(const QString& file) {
  // The responder captures this, so the object must outlive every dialog it answers; copying is
  // deleted for that reason. Each call counts itself, keeps the type's filter and returns the
  // preset file.
  FileDialogs::SetOpenFileResponder([this, file](const FileType& type) {
    ++m_iAsked;
    m_sFilter = type.DialogFilter();
    return file;
  });
}

// Clearing the responder here ends the preset answer when the object goes out of scope.
FileChooserAnswer::~FileChooserAnswer() { FileDialogs::SetOpenFileResponder(nullptr); }

}  // namespace inspectortest
