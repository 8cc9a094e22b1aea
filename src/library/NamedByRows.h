#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// Whether a row of the library names a name in any letter case, for a
// caller that asks of many names while no row changes (a start's
// recovery). The first few hundred names are looked up one at a time
// (RowsNaming), each once; past those, the names of every row are read once
// and folded into their keys (DataFile::FileKeyOf) in a set, so that notes
// naming many thousand files cost one reading of the rows rather than a query
// each. The names read are folded here, whatever key a row holds: a key another
// program left wrong does not hide its row. On the calling thread's
// connection; DatabaseException when the rows cannot be read.
class NamedByRows {
public:
  bool Names(const QString &name);

private:
  QHash<QString, bool> m_dictLookedUp;
  std::optional<QSet<QString>> m_oFolded;
};
