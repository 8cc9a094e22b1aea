#include "library/RowsNaming.h"

#include <QByteArray>
#include <QHash>

#include <sqlite3.h>

#include <utility>

#include "database/DataFile.h"
#include "database/FileKeys.h"
#include "database/ReadState.h"
#include "database/ZNT_Database.h"

namespace {

// The rows without a key (FileKeys.h) as the thread's connection read them
// last, and the state of the library they were read in. Kept for that
// state only when read outside any transaction: there no rollback can undo
// a change behind the state's back. The key of each name is worked out
// once, for as long as a row holds that name without a key: a library
// that changed elsewhere is read again, and its rows without a key,
// found as they were, are looked up as before.
struct Keyless {
  DataFile::ReadState state;
  bool kept = false;
  std::vector<std::pair<int, QByteArray>> rows;  // id and name (UTF-8), in the order read
  QHash<QString, std::vector<size_t>> byKey;      // positions in `rows`
};
thread_local Keyless t_keyless;

// Gives the rows read their positions by the keys of their names, with the
// keys worked out before where a row held the same name.
void Arrange(Keyless& keyless, std::vector<std::pair<int, QByteArray>> rows) {
  QHash<QByteArray, QString> before;
  for (auto position = keyless.byKey.cbegin(); position != keyless.byKey.cend(); ++position) {
    for (const size_t i : position.value()) before.insert(keyless.rows[i].second, position.key());
  }
  keyless.byKey.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto known = before.constFind(rows[i].second);
    keyless.byKey[known != before.constEnd() ? *known : DataFile::FileKeyOf(QString::fromUtf8(rows[i].second))]
        .push_back(i);
  }
  keyless.rows = std::move(rows);
}

}  // namespace

std::vector<RowName> RowsNaming(const QString& name) {
  // Through the index of the names' keys: the rows that hold the name's
  // key, and those that hold none, which another program wrote since the
  // library was opened (FileKeys.h), read again only once the library
  // changed. A key that another program left to another name is told apart
  // here.
  SQLiteDatabase& db = DataFile::Db();
  const QString key = DataFile::FileKeyOf(name);
  Keyless& keyless = t_keyless;
  const bool keep = !db.InTransaction();
  const DataFile::ReadState state = keep ? DataFile::StateOf(db) : DataFile::ReadState();
  const bool readKeyless = !keep || !keyless.kept || !(keyless.state == state);
  const QString sql = readKeyless ? QStringLiteral("SELECT id, sFileName, 0 FROM tblDocument WHERE sFileKey=? UNION ALL "
                                                   "SELECT id, sFileName, 1 FROM tblDocument WHERE sFileKey IS NULL")
                                  : QStringLiteral("SELECT id, sFileName, 0 FROM tblDocument WHERE sFileKey=?");
  std::vector<RowName> rows;
  // The rows without a key read, while they are those read before.
  size_t same = 0;
  bool changed = false;
  std::vector<std::pair<int, QByteArray>> keylessRows;
  Statement stmt = ZNT_Database::PrepareRaiseOnError(db, sql);
  stmt.BindAll({key});
  while (ZNT_Database::StepRaiseOnError(db, stmt, sql)) {
    const int id = int(stmt.ColumnInt64(0));
    if (stmt.ColumnInt64(2) == 0) {
      const QString held = stmt.ColumnText(1);
      if (held == name || DataFile::FileKeyOf(held) == key) rows.push_back({id, held});
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 1));
    const QByteArray held = QByteArray::fromRawData(text, text ? sqlite3_column_bytes(stmt.Handle(), 1) : 0);
    if (!changed && same < keyless.rows.size() && keyless.rows[same].first == id &&
        keyless.rows[same].second == held) {
      ++same;
      continue;
    }
    if (!changed) {
      changed = true;
      keylessRows.assign(keyless.rows.begin(), keyless.rows.begin() + qsizetype(same));
    }
    keylessRows.emplace_back(id, QByteArray(held.constData(), held.size()));
  }
  if (readKeyless) {
    if (changed || same != keyless.rows.size()) {
      if (!changed) keylessRows.assign(keyless.rows.begin(), keyless.rows.begin() + qsizetype(same));
      Arrange(keyless, std::move(keylessRows));
    }
    keyless.state = state;
    keyless.kept = keep;
  }
  const auto found = keyless.byKey.constFind(key);
  if (found == keyless.byKey.constEnd()) return rows;
  for (const size_t i : *found) rows.push_back({keyless.rows[i].first, QString::fromUtf8(keyless.rows[i].second)});
  return rows;
}
