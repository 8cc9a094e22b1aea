#include "library/NamedByRows.h"

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/LetterCase.h"
#include "library/RowsNaming.h"

bool NamedByRows::Names(const QString& name) {
  // Past this many names, reading every row's name once costs less than
  // looking up the rest one at a time.
  constexpr qsizetype kOneByOne = 500;
  // Each name is looked up once, however many notes name it.
  const auto known = m_dictLookedUp.constFind(name);
  if (known != m_dictLookedUp.constEnd()) return *known;
  if (!m_oFolded && m_dictLookedUp.size() >= kOneByOne) {
    QSet<QString>& folded = m_oFolded.emplace();
    for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(),
                                                              QStringLiteral("SELECT sFileName FROM tblDocument"));
         !rows.AtEnd(); rows.MoveNext()) {
      folded.insert(LetterCase::Folded(rows.IdxField(1).toString()));
    }
  }
  const bool named = m_oFolded ? m_oFolded->contains(LetterCase::Folded(name)) : !RowsNaming(name).empty();
  m_dictLookedUp.insert(name, named);
  return named;
}
