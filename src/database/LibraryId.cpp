#include "database/LibraryId.h"

#include <QRandomGenerator>

#include "database/DataFile.h"
#include "database/DatabaseLog.h"
#include "database/ZNT_Database.h"

namespace DataFile {
namespace {

const QString kLibraryIdName = QStringLiteral("LibraryId");
// Enough letters that two libraries never draw the same id.
constexpr int kLibraryIdLetters = 16;
constexpr int kLongestLibraryId = 64;

// The library file is outside input: only letters and digits may become
// part of a name in the library folder.
bool IsLibraryId(const QString& id) {
  if (id.isEmpty() || id.size() > kLongestLibraryId) return false;
  for (const QChar c : id) {
    if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
  }
  return true;
}

}  // namespace

void WriteNewLibraryId(SQLiteDatabase& db) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString id;
  for (int i = 0; i < kLibraryIdLetters; ++i) {
    id += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
  }
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("INSERT INTO tblDatabaseConfig(sName, sValue) VALUES (?, ?)"),
                                       {kLibraryIdName, id});
}

QString LibraryId() {
  RecordSet found = ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT sValue FROM tblDatabaseConfig WHERE sName=?"), {kLibraryIdName});
  if (found.AtEnd()) return QString();
  const QString id = found.IdxField(1).toString();
  if (IsLibraryId(id)) return id;
  qCWarning(lcDatabase).noquote() << "The library id" << id << "is not one that Sheafwell gives; the library is taken "
                                                             "as one without an id";
  return QString();
}

}  // namespace DataFile
