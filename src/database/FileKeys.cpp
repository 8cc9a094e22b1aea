#include "database/FileKeys.h"

#include <sqlite3.h>

#include "database/ZNT_Database.h"
#include "foundation/LetterCase.h"

namespace DataFile {

namespace {

// Another program that changes a row's name and leaves its key as it was
// leaves a key that names another file: the key goes with it. Sheafwell
// writes the name's own key with every name, which differs from the old
// key but where the new name differs from the old in letter case alone;
// that row is then looked up as a row without a key until the next Open.
const char kKeyTrigger[] = "trtblDocumentFileKey";
const char kKeyTriggerSql[] =
    "CREATE TRIGGER IF NOT EXISTS trtblDocumentFileKey AFTER UPDATE OF sFileName ON tblDocument FOR EACH ROW "
    "WHEN NEW.sFileKey IS OLD.sFileKey AND NEW.sFileName IS NOT OLD.sFileName "
    "BEGIN UPDATE tblDocument SET sFileKey=NULL WHERE id=NEW.id; END";
// The index by the names in ASCII letter case, which the names were looked
// up through before they had keys: nothing reads it now, and each write of
// a name would still pay for it.
const char kRetiredIndex[] = "ixtblDocumentFileName";

bool InSchema(SQLiteDatabase& db, const char* type, const char* name) {
  return ZNT_Database::SQLSelectRaiseOnError(
             db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type=? AND name=?"),
             {QString::fromLatin1(type), QString::fromLatin1(name)})
             .IdxField(1)
             .toInt() > 0;
}

// The key of the name SQLite hands over (a NULL name, which only another
// program writes, keys as the empty name Sheafwell reads it as).
void KeyOfName(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const QByteArray key =
      FileKeyOf(name ? QString::fromUtf8(name, sqlite3_value_bytes(values[0])) : QString()).toUtf8();
  sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// Gives every row without a key its key, in one statement that calls the
// folding for each: the function is known to the connection only while
// that statement runs, so that nothing the file keeps needs it.
void FillKeys(SQLiteDatabase& db) {
  const char kFunction[] = "sheafwell_file_key";
  if (sqlite3_create_function_v2(db.Handle(), kFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                 nullptr, &KeyOfName, nullptr, nullptr, nullptr) != SQLITE_OK) {
    db.SetErrorFromResult(sqlite3_errcode(db.Handle()));
    throw ZNT_Database::Failure(db, QStringLiteral("the folding of the names' keys"));
  }
  struct Forget {
    SQLiteDatabase& db;
    const char* function;
    ~Forget() {
      sqlite3_create_function_v2(db.Handle(), function, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  } forget{db, kFunction};
  ZNT_Database::SQLExecuteRaiseOnError(
      db, QStringLiteral("UPDATE tblDocument SET sFileKey=sheafwell_file_key(sFileName) WHERE sFileKey IS NULL"));
}

bool HasKeyColumn(SQLiteDatabase& db) {
  return ZNT_Database::SQLSelectRaiseOnError(
             db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tblDocument') WHERE name='sFileKey' "
                                "COLLATE NOCASE"))
             .IdxField(1)
             .toInt() > 0;
}

}  // namespace

QString FileKeyOf(const QString& fileName) { return LetterCase::Folded(fileName); }

bool FileKeysDue(SQLiteDatabase& db) {
  if (!HasKeyColumn(db) || !InSchema(db, "trigger", kKeyTrigger) || InSchema(db, "index", kRetiredIndex))
    return true;
  return ZNT_Database::SQLSelectRaiseOnError(
             db, QStringLiteral("SELECT EXISTS(SELECT 1 FROM tblDocument WHERE sFileKey IS NULL)"))
             .IdxField(1)
             .toInt() != 0;
}

void AddFileKeys(SQLiteDatabase& db) {
  if (!HasKeyColumn(db))
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("ALTER TABLE tblDocument ADD sFileKey TEXT"));
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(kRetiredIndex));
  FillKeys(db);
  ZNT_Database::SQLExecuteRaiseOnError(db, QString::fromLatin1(kKeyTriggerSql));
}

}  // namespace DataFile
