#pragma once

#include <QDateTime>
#include <QString>
#include <QUtf8StringView>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

#include "database/SQLiteDatabase.h"
#include "database/ZNT_ActiveRecord.h"
#include "database/ZNT_clsValidationErrors.h"

namespace ZNT_ActiveRecord {

// The base of every record: identity, load, insert or update, delete,
// comparison and listing, all through the table registered for the object's
// own class. The before/after events are virtual hooks a subclass overrides.
class Base {
 public:
  Base() = default;
  Base(const Base&) = default;
  Base& operator=(const Base&) = default;
  virtual ~Base();

  static const ClassInfo& StaticClassInfo();
  // The type information of the object's own class.
  virtual const ClassInfo& Type() const;

  // The connection the record works on. The base has none and raises
  // NilObjectException.
  virtual SQLiteDatabase& Db() const;
  // Deletes the record's row (nothing for a negative key). The object keeps its key.
  virtual void Delete();
  int ID() const;
  bool IsNew() const;
  // Fills the record from the row with the key; false when there is none.
  bool Load(int id);
  // 1 against nil; 0 for the same object or the same saved row of the same
  // class; otherwise -1 when this key is smaller, else 1.
  int Operator_Compare(const Base* other) const;
  int Operator_Compare(const std::shared_ptr<const Base>& other) const {
    return Operator_Compare(other.get());
  }
  // Inserts a new record or updates a saved one.
  void Save();
  // Raises the validation hook, then answers whether the errors are empty.
  bool Validate(ZNT_clsValidationErrors& errors);

 protected:
  virtual void DeleteRecord();
  virtual int GetLastInsertID();
  void setID(int id);
  virtual int InsertRecord();
  virtual void ReadRecord(const RecordSet& rs);
  virtual RecordSet SelectRecord(int id);
  virtual void UpdateRecord();

  // New records of the class, one per row that meets the filter, in the
  // given order; the filter may hold "?" parameters for the values. Raises
  // RuntimeException "Invalid type" for a class that is no record.
  static std::vector<std::shared_ptr<Base>> List(SQLiteDatabase& db, const ClassInfo& type,
                                                 const QString& where, const QString& order,
                                                 const QVariantList& values = {});
  // The same, each record cast to the class T.
  template <class T>
  static std::vector<std::shared_ptr<T>> ListOf(SQLiteDatabase& db, const QString& where,
                                                const QString& order, const QVariantList& values = {}) {
    std::vector<std::shared_ptr<T>> result;
    for (auto& record : List(db, T::StaticClassInfo(), where, order, values)) {
      result.push_back(std::static_pointer_cast<T>(std::move(record)));
    }
    return result;
  }

  // Events.
  virtual void AfterCreate() {}
  virtual void AfterDelete() {}
  virtual void AfterSave() {}
  virtual void AfterUpdate() {}
  virtual void BeforeCreate() {}
  virtual void BeforeDelete() {}
  virtual void BeforeSave() {}
  virtual void BeforeUpdate() {}
  virtual void ValidateEvent(ZNT_clsValidationErrors& /*errors*/) {}

 private:
  void ReadRecordFields(const RecordSet& rs, const TableInfo& info);
  // The stored value of every non-key field whose type the mapper knows.
  std::vector<std::pair<QString, QVariant>> ColumnValues(const TableInfo& info) const;
};

// Column value conversions of the record mapper.
namespace Conversion {
// True for a column whose name begins with "id" or "m_id".
bool IsKeyLike(const QString& column);
// The value a property of the named type stores in the column; an invalid
// QVariant means NULL (or, for an insert, the column left out).
// handled is false for a type the mapper does not know.
QVariant ColumnValue(const QString& column, const QString& typeName, const QVariant& value,
                     bool* handled);
// The property value of the named type that a column value reads back as.
QVariant PropertyValue(const QString& typeName, const QVariant& columnValue);
// Dates are stored as "yyyy-MM-dd HH:mm:ss" text.
QString SQLDateTime(const QDateTime& date);
QDateTime DateFromSQL(const QString& text);
// The same from the UTF-8 text a statement gives.
QDateTime DateFromSQLUtf8(QUtf8StringView text);
}  // namespace Conversion

// Builds one entry of a hand-written property table from a data member.
template <class T>
struct PropertyTypeName;
template <>
struct PropertyTypeName<int> {
  static constexpr const char* kName = "Int32";
};
template <>
struct PropertyTypeName<bool> {
  static constexpr const char* kName = "Boolean";
};
template <>
struct PropertyTypeName<QString> {
  static constexpr const char* kName = "String";
};
template <>
struct PropertyTypeName<QDateTime> {
  static constexpr const char* kName = "Date";
};
template <>
struct PropertyTypeName<double> {
  static constexpr const char* kName = "Double";
};
template <>
struct PropertyTypeName<QVariant> {
  static constexpr const char* kName = "Variant";
};

template <class C, class T>
PropertyInfo Property(const char* name, T C::*member) {
  return PropertyInfo{
      QString::fromLatin1(name), QString::fromLatin1(PropertyTypeName<T>::kName),
      [member](const Base& object) {
        return QVariant::fromValue(static_cast<const C&>(object).*member);
      },
      [member](Base& object, const QVariant& value) {
        static_cast<C&>(object).*member = value.value<T>();
      }};
}

}  // namespace ZNT_ActiveRecord
