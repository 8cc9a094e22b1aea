#include "library/RowsNaming.h"

#include "database/DataFile.h"
#include "database/FileKeys.h"
#include "database/ZNT_Database.h"
#include "foundation/LetterCase.h"

std::vector<RowName> RowsNaming(const QString& name) {
  // Through the index of the names' keys: the rows that hold the name's
  // key, and those that hold none, which another program wrote since the
  // library was opened (FileKeys.h). A key that another program left to
  // another name is told apart here.
  const QString sql = QStringLiteral(
      "SELECT id, sFileName FROM tblDocument WHERE sFileKey=? UNION ALL "
      "SELECT id, sFileName FROM tblDocument WHERE sFileKey IS NULL");
  std::vector<RowName> rows;
  for (RecordSet found = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql, {DataFile::FileKeyOf(name)});
       !found.AtEnd(); found.MoveNext()) {
    const QString held = found.IdxField(2).toString();
    if (LetterCase::Same(held, name)) rows.push_back({found.IdxField(1).toInt(), held});
  }
  return rows;
}
