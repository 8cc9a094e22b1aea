/*
 * Binds record classes to tables and keeps those bindings in a registry shared by the whole
 * process, keyed by each class's full name. Table reads the table's columns through MapTableInfo
 * and matches each column to a property. It stores the result under a write lock. GetTableInfo
 * reads the registry under a shared lock and returns a shared pointer, so an entry that is later
 * replaced stays valid for whoever still holds it. Count and SelectList build plain SELECT
 * statements and raise a database failure when the connection reports an error.
 */
#include "database/ZNT_ActiveRecord.h"

#include <QHash>

#include <mutex>
#include <shared_mutex>

#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

namespace ZNT_ActiveRecord {

namespace {

// Filled while the library file is opened, read from every thread afterwards.
std::shared_mutex g_registryMutex;
QHash<QString, std::shared_ptr<const TableInfo>> g_dictTypeTableInfo;

const QStringList& Prefixes() {
  static const QStringList prefixes = {QStringLiteral("m_"), QStringLiteral("i"),
                                       QStringLiteral("s"),  QStringLiteral("dtm"),
                                       QStringLiteral("dt"), QStringLiteral("b"),
                                       QStringLiteral("d"),  QStringLiteral("v"),
                                       QStringLiteral("pict")};
  return prefixes;
}

// A property binds a column when the two names are equal, or when the property is the column's
// name behind exactly one listed prefix. "iDocID" and "m_DocID" bind column "DocID", but
// "m_iDocID" does not, because "m_i" is not itself in the list.
bool PropertyBindsColumn(const QString& property, const QString& column) {
  if (property == column) return true;
  if (!property.endsWith(column)) return false;
  return Prefixes().contains(property.left(property.size() - column.size()));
}

}  // namespace

bool ClassInfo::DerivesFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->pSuper) {
    if (c == &other) return true;
  }
  return false;
}

TableInfo MapTableInfo(SQLiteDatabase& db, const QString& table, const ClassInfo& type,
                       const QStringList& ignore) {
  TableInfo info;
  RecordSet schema = db.FieldSchema(table);
  // An empty schema means the table does not exist; the loop below then does nothing and leaves no
  // fields.
  ZNT_Debug::Assert(!schema.AtEnd(), QStringLiteral("Table not found: ") + table);
  for (; !schema.AtEnd(); schema.MoveNext()) {
    const QString column = schema.Field(QStringLiteral("ColumnName")).toString();
    const PropertyInfo* found = nullptr;
    // Only the class's own aroProperty list is searched, not its pSuper chain, and the first
    // property that matches wins.
    for (const PropertyInfo& property : type.aroProperty) {
      if (PropertyBindsColumn(property.sName, column)) {
        found = &property;
        break;
      }
    }
    if (!found) {
      // Columns named in ignore are skipped without a word; any other column without a property is
      // asserted on and then left unbound.
      if (!ignore.contains(column)) {
        ZNT_Debug::Assert(false, QStringLiteral("No property for field: ") + column);
      }
      continue;
    }
    info.aroField.emplace_back(column, found);
    // With more than one primary column, the last one in schema order becomes the key.
    if (schema.Field(QStringLiteral("IsPrimary")).toBool()) {
      info.sPrimaryKey = column;
      info.piPrimaryKey = found;
    }
  }
  ZNT_Debug::Assert(!info.sPrimaryKey.isEmpty(),
                    QStringLiteral("The table needs to have a primary key"));
  info.sTableName = table;
  return info;
}

void Table(SQLiteDatabase& db, const QString& table, const ClassInfo& type, const QStringList& ignore) {
  // The schema is queried before the lock is taken, so readers are not held up by it.
  auto info = std::make_shared<const TableInfo>(MapTableInfo(db, table, type, ignore));
  std::unique_lock lock(g_registryMutex);
  g_dictTypeTableInfo.insert(type.sFullName, std::move(info));
}

void Table(SQLiteDatabase& db, const QString& table, const ClassInfo& type) {
  Table(db, table, type, QStringList());
}

std::shared_ptr<const TableInfo> GetTableInfo(const ClassInfo& type) {
  {
    std::shared_lock lock(g_registryMutex);
    auto found = g_dictTypeTableInfo.constFind(type.sFullName);
    if (found != g_dictTypeTableInfo.constEnd()) return found.value();
  }
  throw RuntimeException(QStringLiteral("Class does not have a table registered for it: ") +
                         type.sFullName);
}

int Count(SQLiteDatabase& db, const QString& table, const QString& condition) {
  QString sql = QStringLiteral("SELECT COUNT(*)  FROM ") + table;
  if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
  sql += QLatin1Char(';');
  RecordSet rs = db.SQLSelect(sql);
  if (db.Error()) throw ZNT_Database::Failure(db, sql);
  // IdxField counts columns from 1, as ReadRecordFields also shows.
  return rs.IdxField(1).toInt();
}

RecordSet SelectList(SQLiteDatabase& db, const QString& table, const QString& condition,
                     const QString& order, const QVariantList& values) {
  // The condition and order are pasted into the SQL as given; only values are bound.
  // SelectList(db, "Docs", "Name = ?", "Name", {x}) runs "SELECT * FROM Docs WHERE Name = ? ORDER
  // BY Name;".
  QString sql = QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ');
  if (!condition.isEmpty()) sql += QStringLiteral("WHERE ") + condition;
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  sql += QLatin1Char(';');
  RecordSet rs = db.SQLSelect(sql, values);
  if (db.Error()) throw ZNT_Database::Failure(db, sql);
  return rs;
}

}  // namespace ZNT_ActiveRecord
