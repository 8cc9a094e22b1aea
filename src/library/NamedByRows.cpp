#include "library/NamedByRows.h"

#include "database/DataFile.h"
#include "database/FileKeys.h"
#include "database/ZNT_Database.h"
#include "library/RowsNaming.h"

bool NamedByRows::Names(const QString &name) {
  // Past this many names, reading every row's name once costs less than
  // looking up the rest one at a time.
  constexpr qsizetype kOneByOne = 500;
  if (m_oFolded)
    return m_oFolded->contains(DataFile::FileKeyOf(name));
  // Each name is looked up once, however many notes name it.
  const auto known = m_dictLookedUp.constFind(name);
  if (known != m_dictLookedUp.constEnd())
    return *known;
  if (m_dictLookedUp.size() >= kOneByOne) {
    m_dictLookedUp.clear();
    // A row at a time, so that the names are held once: folded.
    QSet<QString> &folded = m_oFolded.emplace();
    SQLiteDatabase &db = DataFile::Db();
    const QString sql = QStringLiteral("SELECT sFileName FROM tblDocument");
    Statement rows = ZNT_Database::PrepareRaiseOnError(db, sql);
    while (ZNT_Database::StepRaiseOnError(db, rows, sql))
      folded.insert(DataFile::FileKeyOf(rows.ColumnText(0)));
    return folded.contains(DataFile::FileKeyOf(name));
  }
  const bool named = !RowsNaming(name).empty();
  m_dictLookedUp.insert(name, named);
  return named;
}
