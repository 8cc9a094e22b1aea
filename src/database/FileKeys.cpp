#include "database/FileKeys.h"

#include <QStringList>

#include <sqlite3.h>

#include <cstring>

#include "database/ZNT_Database.h"
#include "foundation/LetterCase.h"

namespace DataFile {

namespace {

// Another program that changes a row's name and leaves its key as it was
// leaves a key that names another file: the key goes with it. Sheafwell
// writes the name's own key with every name, which differs from the old
// key but where the new name differs from the old in letter case alone;
// that row is then a row without a key until the next Open.
const char kKeyTrigger[] = "trtblDocumentFileKey";
const char kKeyTriggerSql[] =
    "CREATE TRIGGER IF NOT EXISTS trtblDocumentFileKey AFTER UPDATE OF sFileName ON tblDocument FOR EACH ROW "
    "WHEN NEW.sFileKey IS OLD.sFileKey AND NEW.sFileName IS NOT OLD.sFileName "
    "BEGIN UPDATE tblDocument SET sFileKey=NULL WHERE id=NEW.id; END";
// The index by the names in ASCII letter case, which the names were looked
// up through before they had keys: nothing reads it now, and each write of
// a name would still pay for it.
const char kRetiredIndex[] = "ixtblDocumentFileName";
// The index of the keys (one of the later indexes, AddMissingIndexes), with
// the names beside them, so that Open checks every key against its name
// from the index alone rather than from the whole table. Made with the keys
// alone before: such an index is made again.
const char kKeyIndex[] = "ixtblDocumentFileKey";
const char kKeyIndexColumns[] = "sFileKey,sFileName";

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

// Gives every row whose key is not its name's the key of its name, in one
// statement that calls the folding for each: the function is known to the
// connection only while that statement runs, so that nothing the file
// keeps needs it.
void PutKeysRight(SQLiteDatabase& db) {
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
      db, QStringLiteral("UPDATE tblDocument SET sFileKey=sheafwell_file_key(sFileName) "
                         "WHERE sFileKey IS NOT sheafwell_file_key(sFileName)"));
}

bool HasKeyColumn(SQLiteDatabase& db) {
  return ZNT_Database::SQLSelectRaiseOnError(
             db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tblDocument') WHERE name='sFileKey' "
                                "COLLATE NOCASE"))
             .IdxField(1)
             .toInt() > 0;
}

// Whether the file has an index of the keys that lacks the names beside
// them (or is otherwise not the one made now).
bool KeyIndexOfOldForm(SQLiteDatabase& db) {
  if (!InSchema(db, "index", kKeyIndex)) return false;
  QStringList columns;
  for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
           db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {QString::fromLatin1(kKeyIndex)});
       !rs.AtEnd(); rs.MoveNext()) {
    columns << rs.IdxField(1).toString();
  }
  return columns.join(QLatin1Char(',')) != QLatin1String(kKeyIndexColumns);
}

// Whether the key, as SQLite holds it, is the folding of the name: of the
// UTF-8 the row holds, as the folding in PutKeysRight takes it. A name of
// ASCII characters alone folds to its lower case, and is compared byte for
// byte as it is read; so is the part of any name before its first other
// character, which folds alike whatever follows.
bool KeyFitsName(const unsigned char* name, int nameSize, const unsigned char* key, int keySize) {
  for (int i = 0; i < nameSize; ++i) {
    const unsigned c = name[i];
    if (c >= 0x80) {
      const QByteArray folded =
          FileKeyOf(QString::fromUtf8(reinterpret_cast<const char*>(name), nameSize)).toUtf8();
      return folded.size() == keySize && std::memcmp(folded.constData(), key, size_t(keySize)) == 0;
    }
    if (i >= keySize || (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != key[i]) return false;
  }
  return nameSize == keySize;
}

// Whether every row holds its name's key (as text: no NULL nor another
// kind of value), read from the index of the keys with the names where the
// file has it.
bool EveryKeyFits(SQLiteDatabase& db) {
  const QString sql = QStringLiteral("SELECT sFileName, sFileKey FROM tblDocument");
  Statement stmt = ZNT_Database::PrepareRaiseOnError(db, sql);
  while (ZNT_Database::StepRaiseOnError(db, stmt, sql)) {
    sqlite3_stmt* row = stmt.Handle();
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return false;
    // A NULL name, which only another program writes, keys as the empty
    // name Sheafwell reads it as.
    const unsigned char* name = sqlite3_column_text(row, 0);
    const int nameSize = name ? sqlite3_column_bytes(row, 0) : 0;
    const unsigned char* key = sqlite3_column_text(row, 1);
    if (!KeyFitsName(name, nameSize, key, sqlite3_column_bytes(row, 1))) return false;
  }
  return true;
}

}  // namespace

QString FileKeyOf(const QString& fileName) { return LetterCase::Folded(fileName); }

bool FileKeysDue(SQLiteDatabase& db) {
  if (!HasKeyColumn(db) || !InSchema(db, "trigger", kKeyTrigger) || InSchema(db, "index", kRetiredIndex) ||
      KeyIndexOfOldForm(db))
    return true;
  return !EveryKeyFits(db);
}

void AddFileKeys(SQLiteDatabase& db) {
  if (!HasKeyColumn(db))
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("ALTER TABLE tblDocument ADD sFileKey TEXT"));
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(kRetiredIndex));
  // Before the keys are put right, which then change no index entry.
  if (KeyIndexOfOldForm(db))
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DROP INDEX ") + QLatin1String(kKeyIndex));
  PutKeysRight(db);
  ZNT_Database::SQLExecuteRaiseOnError(db, QString::fromLatin1(kKeyTriggerSql));
}

}  // namespace DataFile
