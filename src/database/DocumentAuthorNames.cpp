#include "database/DocumentAuthorNames.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>

#include <sqlite3.h>

#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"

namespace DataFile {

namespace {

using ZNT_Database::PrepareRaiseOnError;
using ZNT_Database::StepRaiseOnError;

const QString kSeparator = QStringLiteral(", ");

// The names of one document's authors, found through the index of the links
// by document; it cannot be prepared on a file without that index.
const QString kNamesOfOneDocument = QStringLiteral(
    "SELECT a.sFirstname || ' ' || a.sLastname FROM tblDocumentAuthor da INDEXED BY "
    "ixtblDocumentAuthorDocument INNER JOIN tblAuthor a ON a.id=da.idAuthor WHERE da.idDocument=? "
    "ORDER BY da.iOrder, da.id");
const QString kLastLink = QStringLiteral("SELECT max(id) FROM tblDocumentAuthor");
const QString kAllNames = QStringLiteral("SELECT id, sFirstname || ' ' || sLastname FROM tblAuthor");
const QString kAllLinks = QStringLiteral("SELECT idDocument, idAuthor, iOrder, id FROM tblDocumentAuthor");

// One lookup through the index costs about as much as reading this many
// links in a row.
constexpr qint64 kLinksPerLookup = 32;

// A value of iOrder, ordered as SQLite's ORDER BY orders it: NULL first, then
// numbers by value, then texts and blobs by their bytes.
struct OrderKey {
  int kind = 0;  // 0 NULL, 1 number, 2 text, 3 blob
  long double number = 0;
  QByteArray bytes;

  static OrderKey Of(sqlite3_stmt* stmt, int column) {
    OrderKey key;
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_NULL:
        break;
      case SQLITE_INTEGER:
        key.kind = 1;
        key.number = static_cast<long double>(sqlite3_column_int64(stmt, column));
        break;
      case SQLITE_FLOAT:
        key.kind = 1;
        key.number = sqlite3_column_double(stmt, column);
        break;
      default: {
        key.kind = sqlite3_column_type(stmt, column) == SQLITE_TEXT ? 2 : 3;
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        key.bytes = QByteArray(data, sqlite3_column_bytes(stmt, column));
      }
    }
    return key;
  }

  bool operator<(const OrderKey& other) const {
    if (kind != other.kind) return kind < other.kind;
    if (kind == 1) return number < other.number;
    return bytes < other.bytes;
  }
  bool operator==(const OrderKey& other) const {
    return kind == other.kind && number == other.number && bytes == other.bytes;
  }
};

QString Joined(const QStringList& names) {
  return names.isEmpty() ? QString() : names.join(kSeparator);
}

qint64 LastLink(SQLiteDatabase& db) {
  Statement stmt = PrepareRaiseOnError(db, kLastLink);
  return StepRaiseOnError(db, stmt, kLastLink) ? stmt.ColumnInt64(0) : 0;
}

// Through the index, one document at a time; false when the file lacks it.
bool NamesOneByOne(SQLiteDatabase& db, const std::vector<qint64>& documents, std::vector<QString>& names) {
  Statement stmt = db.Prepare(kNamesOfOneDocument);
  if (!stmt.IsValid()) return false;
  for (size_t i = 0; i < documents.size(); ++i) {
    stmt.BindAll({documents[i]});
    QStringList found;
    while (StepRaiseOnError(db, stmt, kNamesOfOneDocument)) {
      if (!stmt.ColumnIsNull(0)) found << stmt.ColumnText(0);
    }
    stmt.Reset();
    names[i] = Joined(found);
  }
  return true;
}

// In one read of every author and every link.
void NamesInOneRead(SQLiteDatabase& db, const std::vector<qint64>& documents, std::vector<QString>& names) {
  QHash<qint64, int> slotOf;
  slotOf.reserve(static_cast<qsizetype>(documents.size()));
  for (size_t i = 0; i < documents.size(); ++i) slotOf.insert(documents[i], static_cast<int>(i));

  // Authors whose name is NULL give no name, like authors that are missing.
  QHash<qint64, QString> authorName;
  {
    Statement stmt = PrepareRaiseOnError(db, kAllNames);
    while (StepRaiseOnError(db, stmt, kAllNames)) {
      if (!stmt.ColumnIsNull(1)) authorName.insert(stmt.ColumnInt64(0), stmt.ColumnText(1));
    }
  }

  struct Link {
    int slot;
    OrderKey order;
    qint64 id;
    const QString* name;
  };
  std::vector<Link> links;
  {
    Statement stmt = PrepareRaiseOnError(db, kAllLinks);
    while (StepRaiseOnError(db, stmt, kAllLinks)) {
      const auto slot = slotOf.constFind(stmt.ColumnInt64(0));
      if (slot == slotOf.cend()) continue;
      const auto name = authorName.constFind(stmt.ColumnInt64(1));
      if (name == authorName.cend()) continue;
      links.push_back({*slot, OrderKey::Of(stmt.Handle(), 2), stmt.ColumnInt64(3), &*name});
    }
  }
  // Each document has a few links: grouped by document, then each group
  // put in order.
  std::vector<int> start(documents.size() + 1, 0);
  for (const Link& link : links) ++start[static_cast<size_t>(link.slot) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int> next(start.begin(), start.end() - 1);
  std::vector<const Link*> grouped(links.size());
  for (const Link& link : links) grouped[static_cast<size_t>(next[static_cast<size_t>(link.slot)]++)] = &link;
  QStringList found;
  for (size_t i = 0; i < documents.size(); ++i) {
    const auto first = grouped.begin() + start[i];
    const auto last = grouped.begin() + start[i + 1];
    if (first == last) continue;
    std::sort(first, last, [](const Link* a, const Link* b) {
      if (!(a->order == b->order)) return a->order < b->order;
      return a->id < b->id;
    });
    found.clear();
    for (auto it = first; it != last; ++it) found << *(*it)->name;
    names[i] = Joined(found);
  }
}

}  // namespace

std::vector<QString> AuthorNamesOf(SQLiteDatabase& db, const std::vector<qint64>& documents) {
  std::vector<QString> names(documents.size());
  if (documents.empty()) return names;
  const bool few = static_cast<qint64>(documents.size()) * kLinksPerLookup < LastLink(db);
  if (!few || !NamesOneByOne(db, documents, names)) NamesInOneRead(db, documents, names);
  return names;
}

}  // namespace DataFile
