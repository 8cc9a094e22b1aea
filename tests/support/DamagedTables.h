// Damages the open library file as a failing disk would, for tests of what
// the program does with a library found damaged.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <vector>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"

namespace testsupport {

// Closes the library open on this thread (DataFile), once what its
// write-ahead log holds is in the file, and overwrites every page of the
// tables and indexes whose names are the prefix and "_" followed by more (a
// full-text table's own tables, say) with random bytes. The number of pages
// overwritten; 0 when the file could not be written.
inline int DamageTablesOf(const QString& prefix) {
  SQLiteDatabase& db = *DataFile::gDb;
  const QString file = DataFile::LibraryFile();
  ZNT_Database::SQLSelectRaiseOnError(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  const qint64 pageSize = ZNT_Database::SQLSelectRaiseOnError(db, "PRAGMA page_size").IdxField(1).toLongLong();
  std::vector<qint64> pages;
  for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(db, "SELECT pageno FROM dbstat WHERE name LIKE ? ESCAPE '\\'",
                                                          {QString(prefix).replace("_", "\\_") + "\\_%"});
       !rs.AtEnd(); rs.MoveNext()) {
    pages.push_back(rs.IdxField(1).toLongLong());
  }
  DataFile::Close();
  QFile damage(file);
  if (!damage.open(QIODevice::ReadWrite)) return 0;
  QRandomGenerator random(40);
  for (const qint64 page : pages) {
    QByteArray bytes(int(pageSize), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    if (!damage.seek((page - 1) * pageSize) || damage.write(bytes) != bytes.size()) return 0;
  }
  return int(pages.size());
}

}  // namespace testsupport
