#include "library/RowsNaming.h"

#include <algorithm>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "library/FolderNames.h"

std::vector<RowName> RowsNaming(const QString& name) {
  // Through the index of the names in any ASCII letter case: the name
  // itself, or, for a name of other letters too, the names that begin as
  // it does up to the first of those, compared here.
  const qsizetype ascii =
      std::find_if(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; }) - name.begin();
  QString sql = QStringLiteral("SELECT id, sFileName FROM tblDocument WHERE sFileName=? COLLATE NOCASE");
  QVariantList values{name};
  if (ascii < name.size()) {
    const QString prefix = name.left(ascii).toLower();
    sql = QStringLiteral("SELECT id, sFileName FROM tblDocument WHERE sFileName>=? COLLATE NOCASE");
    values = {prefix};
    if (!prefix.isEmpty()) {
      // Above every name that begins so: the last letter's next.
      sql += QStringLiteral(" AND sFileName<? COLLATE NOCASE");
      values << prefix.chopped(1) + QChar(prefix.back().unicode() + 1);
    }
  }
  std::vector<RowName> rows;
  for (RecordSet found = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql, values); !found.AtEnd();
       found.MoveNext()) {
    const QString held = found.IdxField(2).toString();
    if (LetterCase::Same(held, name)) rows.push_back({found.IdxField(1).toInt(), held});
  }
  return rows;
}
