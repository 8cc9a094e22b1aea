#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "database/SQLiteDatabase.h"

// The record mapper: record classes bound to tables, looked up by class name.
namespace ZNT_ActiveRecord {

class Base;

// One property of a record class: its name, the name of its type ("Int32",
// "Boolean", "String", "Date", "Double", "Variant") and access to its value.
struct PropertyInfo {
  QString sName;
  QString sTypeName;
  std::function<QVariant(const Base&)> Get;
  std::function<void(Base&, const QVariant&)> Set;
};

// The type information of a record class, written by hand for each class: its
// full name, its base class, the properties it declares itself (alphabetical,
// ignoring case) and its constructor without parameters (empty when it has none).
struct ClassInfo {
  QString sFullName;
  const ClassInfo* pSuper = nullptr;
  std::vector<PropertyInfo> aroProperty;
  std::function<std::shared_ptr<Base>()> Create;

  // True for this class and every class derived from it.
  bool DerivesFrom(const ClassInfo& other) const;
};

// One bound column.
struct FieldInfo {
  FieldInfo(QString fieldName, const PropertyInfo* property)
      : piFieldProperty(property), sFieldName(std::move(fieldName)) {}
  const PropertyInfo* piFieldProperty;
  QString sFieldName;
};

// A record class's table: its columns bound to properties, in column order.
struct TableInfo {
  std::vector<FieldInfo> aroField;
  const PropertyInfo* piPrimaryKey = nullptr;
  QString sPrimaryKey;
  QString sTableName;
};

// Registers the class for the table, replacing an earlier entry.
void Table(SQLiteDatabase& db, const QString& table, const ClassInfo& type);
void Table(SQLiteDatabase& db, const QString& table, const ClassInfo& type, const QStringList& ignore);
// Binds the table's columns to the class's properties by name and prefix.
TableInfo MapTableInfo(SQLiteDatabase& db, const QString& table, const ClassInfo& type,
                       const QStringList& ignore);
// The registered entry; raises RuntimeException for a class without one.
std::shared_ptr<const TableInfo> GetTableInfo(const ClassInfo& type);
// Rows of the table that meet the condition (empty: all rows).
int Count(SQLiteDatabase& db, const QString& table, const QString& condition);
// All columns of the rows that meet the condition, in the given order. The
// condition may hold "?" parameters for the values.
RecordSet SelectList(SQLiteDatabase& db, const QString& table, const QString& condition,
                     const QString& order, const QVariantList& values = {});

}  // namespace ZNT_ActiveRecord
