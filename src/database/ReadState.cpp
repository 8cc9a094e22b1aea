#include "database/ReadState.h"

#include <sqlite3.h>

#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"

namespace DataFile {

ReadState StateOf(SQLiteDatabase& db) {
  static const QString kDataVersion = QStringLiteral("PRAGMA data_version");
  Statement stmt = ZNT_Database::PrepareRaiseOnError(db, kDataVersion);
  const qint64 version = ZNT_Database::StepRaiseOnError(db, stmt, kDataVersion) ? stmt.ColumnInt64(0) : 0;
  return {db.Serial(), version, sqlite3_total_changes64(db.Handle())};
}

}  // namespace DataFile
