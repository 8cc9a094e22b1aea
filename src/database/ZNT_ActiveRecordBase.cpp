/*
 * Implements the record base class and the conversions between property values and stored column
 * values. Save, Delete and Load all look up the registered TableInfo for the record's runtime
 * Type(), so the class must have been registered with Table before any of them runs. The primary
 * key property gives a record its identity, and an ID of zero or less marks a record that has not
 * been stored yet. Writes turn each property into a storable value through
 * Conversion::ColumnValue, and reads turn it back through Conversion::PropertyValue, with dates
 * kept as "yyyy-MM-dd HH:mm:ss" text. Subclasses supply Db, GetLastInsertID and the hooks that run
 * around each write.
 */
#include "database/ZNT_ActiveRecordBase.h"

#include <QStringList>

#include "database/LocalDateTime.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

namespace ZNT_ActiveRecord {

namespace Conversion {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QVariant IntegerValue(const QString& column, qint64 value) {
  // On a key-like column, zero or a negative value is stored as NULL. An Int32 of 0 goes to
  // "idFolder" as NULL, but to "iCount" as 0.
  if (value <= 0 && IsKeyLike(column)) return QVariant();
  return QVariant(static_cast<qlonglong>(value));
}

QVariant DateValue(const QVariant& value) {
  const QDateTime date = value.toDateTime();
  // An invalid date, such as a default QDateTime, is stored as NULL.
  if (!date.isValid()) return QVariant();
  return SQLDateTime(date);
}
}  // namespace

bool IsKeyLike(const QString& column) {
  // The test is case-sensitive and covers any name with these starts: "idFolder" and "m_idFolder"
  // match, "IDFolder" does not.
  return column.startsWith(QLatin1String("id")) || column.startsWith(QLatin1String("m_id"));
}

QString SQLDateTime(const QDateTime& date) { return date.toString(kDateFormat); }

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss", read by hand: the general parser
// costs a hundred times more, which a list of thousands of documents feels.
// Invalid when the text has another form.
template <typename Text>
QDateTime StoredDateTime(const Text& text, qsizetype size) {
  // The text may be UTF-16 units or UTF-8 bytes; every character the format accepts is ASCII, so
  // both compare the same way.
  const auto at = [&](qsizetype i) { return static_cast<char16_t>(text[i]); };
  // The length check comes first, so every index below, up to 18, is in range.
  if (size != 19 || at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' || at(16) != u':') {
    return QDateTime();
  }
  bool ok = true;
  auto number = [&](int from, int length) {
    int value = 0;
    for (int i = from; i < from + length; ++i) {
      const char16_t c = at(i);
      // A non-digit clears ok but the loop still finishes; the meaningless value it builds is
      // thrown away at the end.
      if (c < u'0' || c > u'9') ok = false;
      value = value * 10 + (c - u'0');
    }
    return value;
  };
  const QDate day(number(0, 4), number(5, 2), number(8, 2));
  const QTime time(number(11, 2), number(14, 2), number(17, 2));
  // QDate and QTime validity rejects fields that are in range as digits but not as a date or time,
  // such as month 13 or minute 61.
  return ok && day.isValid() && time.isValid() ? LocalDateTime(day, time) : QDateTime();
}

}  // namespace

QDateTime DateFromSQL(const QString& text) {
  const QDateTime stored = StoredDateTime(text.utf16(), text.size());
  if (stored.isValid()) return stored;
  // Text the fast path rejects goes to Qt's parser, first in the stored format and then as ISO
  // 8601 (for instance with a T between day and time). When neither accepts it, the result is an
  // invalid QDateTime.
  QDateTime date = QDateTime::fromString(text, kDateFormat);
  if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate);
  return date;
}

QDateTime DateFromSQLUtf8(QUtf8StringView text) {
  // The bytes are read as unsigned, so a byte above 127 cannot wrap to a digit; it simply fails
  // the digit test. The text is only converted to a QString when the fast path fails.
  const QDateTime stored = StoredDateTime(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return stored.isValid() ? stored : DateFromSQL(text.toString());
}

// handled starts out true and turns false only for an unknown type name; ColumnValues then drops
// that field. Booleans are stored as the integers 1 and 0.
QVariant ColumnValue(const QString& column, const QString& typeName, const QVariant& value,
                     bool* handled) {
  *handled = true;
  if (typeName == QLatin1String("Int32")) return IntegerValue(column, value.toLongLong());
  if (typeName == QLatin1String("Date")) return DateValue(value);
  if (typeName == QLatin1String("Double")) return QVariant(value.toDouble());
  if (typeName == QLatin1String("Boolean")) return QVariant(qlonglong(value.toBool() ? 1 : 0));
  if (typeName == QLatin1String("String")) return QVariant(value.toString());
  // A Variant property is converted by the type it currently holds: integers are treated as Int32
  // (so key columns still get NULL for zero or less), and strings or any other type are stored as
  // text.
  if (typeName == QLatin1String("Variant")) {
    if (!value.isValid()) return QVariant();
    switch (value.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        return IntegerValue(column, value.toLongLong());
      case QMetaType::QDateTime:
      case QMetaType::QDate:
        return DateValue(value);
      case QMetaType::Double:
      case QMetaType::Float:
        return QVariant(value.toDouble());
      case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
      default:
        return QVariant(value.toString());
    }
  }
  *handled = false;
  ZNT_Debug::Assert(false, QStringLiteral("Unhandled type"));
  return QVariant();
}

// Turns a stored value back into a property value. A NULL column gives a neutral default: 0,
// false, an empty string, 0.0 or an invalid date. Int32 cuts the stored 64-bit integer down to
// int. A Variant property, or any other type name, gets the column value unchanged.
QVariant PropertyValue(const QString& typeName, const QVariant& columnValue) {
  const bool isNull = !columnValue.isValid();
  if (typeName == QLatin1String("Date")) {
    const QString text = isNull ? QString() : columnValue.toString();
    return QVariant(text.isEmpty() ? QDateTime() : DateFromSQL(text));
  }
  if (typeName == QLatin1String("Int32")) {
    return QVariant(isNull ? 0 : static_cast<int>(columnValue.toLongLong()));
  }
  if (typeName == QLatin1String("Boolean")) {
    return QVariant(!isNull && columnValue.toLongLong() != 0);
  }
  if (typeName == QLatin1String("String")) {
    return QVariant(isNull ? QString(QLatin1String("")) : columnValue.toString());
  }
  if (typeName == QLatin1String("Double")) return QVariant(isNull ? 0.0 : columnValue.toDouble());
  return columnValue;
}

}  // namespace Conversion

Base::~Base() = default;

const ClassInfo& Base::StaticClassInfo() {
  // Base's own ClassInfo has no super class, no properties and no constructor; every DerivesFrom
  // chain of a record class ends here.
  static const ClassInfo info{QStringLiteral("ZNT_ActiveRecord.Base"), nullptr, {}, nullptr};
  return info;
}

const ClassInfo& Base::Type() const { return StaticClassInfo(); }

SQLiteDatabase& Base::Db() const {
  ZNT_Debug::Assert(false, QStringLiteral("This needs to be implemented in a subclass"));
  throw NilObjectException(QStringLiteral("The record has no database connection"));
}

int Base::GetLastInsertID() {
  ZNT_Debug::Assert(false, QStringLiteral("This needs to be implemented in a subclass"));
  return 0;
}

// The ID is whatever the primary key property's getter returns, read as int; a table without a key
// property gives 0.
int Base::ID() const {
  const auto info = GetTableInfo(Type());
  if (!info->piPrimaryKey) return 0;
  return info->piPrimaryKey->Get(*this).toInt();
}

void Base::setID(int id) {
  const auto info = GetTableInfo(Type());
  if (info->piPrimaryKey) info->piPrimaryKey->Set(*this, QVariant(id));
}

bool Base::IsNew() const { return ID() <= 0; }

// BeforeSave runs first either way. On insert, setID runs before AfterSave and AfterCreate, so
// those hooks already see the new key.
void Base::Save() {
  BeforeSave();
  if (IsNew()) {
    BeforeCreate();
    setID(InsertRecord());
    AfterSave();
    AfterCreate();
  } else {
    BeforeUpdate();
    UpdateRecord();
    AfterSave();
    AfterUpdate();
  }
}

// The primary key column is left out, since the database assigns it on insert and it appears only
// in the WHERE clause on update. Fields of a type the mapper does not know are dropped.
std::vector<std::pair<QString, QVariant>> Base::ColumnValues(const TableInfo& info) const {
  std::vector<std::pair<QString, QVariant>> values;
  for (const FieldInfo& field : info.aroField) {
    if (field.sFieldName == info.sPrimaryKey) continue;
    const PropertyInfo& property = *field.piFieldProperty;
    bool handled = false;
    QVariant value =
        Conversion::ColumnValue(field.sFieldName, property.sTypeName, property.Get(*this), &handled);
    if (handled) values.emplace_back(field.sFieldName, std::move(value));
  }
  return values;
}

int Base::InsertRecord() {
  const auto info = GetTableInfo(Type());
  DatabaseRecord record;
  for (const auto& [column, value] : ColumnValues(*info)) {
    // A NULL value is left out, so the column takes its default.
    if (value.isValid()) record.setColumn(column, value);
  }
  SQLiteDatabase& db = Db();
  db.InsertRecord(info->sTableName, record);
  if (db.Error()) throw ZNT_Database::Failure(db, QStringLiteral("Insert"));
  // The new key comes from the subclass's GetLastInsertID, because InsertRecord reports only an
  // error.
  return GetLastInsertID();
}

void Base::UpdateRecord() {
  const auto info = GetTableInfo(Type());
  QStringList assignments;
  QVariantList values;
  // Fields of a type the mapper does not know are left unchanged.
  for (const auto& [column, value] : ColumnValues(*info)) {
    // For fields Name and idFolder on table Docs with key DocID, this builds "UPDATE Docs SET
    // Name=?,idFolder=? WHERE DocID=?".
    assignments << column + QStringLiteral("=?");
    values << value;
  }
  SQLiteDatabase& db = Db();
  if (assignments.isEmpty()) return;
  const QString sql = QStringLiteral("UPDATE ") + info->sTableName + QStringLiteral(" SET ") +
                      assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") +
                      info->sPrimaryKey + QStringLiteral("=?");
  // The key value goes last, to match the final "?" in the WHERE clause.
  values << ID();
  // Prepared afresh, so that a table or column gone missing shows here.
  Statement stmt = db.PrepareOnce(sql);
  if (!stmt.IsValid()) {
    // The row cannot be reached at all (the table or a column is missing).
    throw ZNT_Database::Failure(
        db, QStringLiteral("SELECT * FROM ") + info->sTableName +
                               QStringLiteral(" WHERE ") + info->sPrimaryKey +
                               QStringLiteral(" = ") + QString::number(ID()) + QLatin1Char(';'));
  }
  stmt.BindAll(values);
  // The step result is turned into the connection's error state, so the Error() check below sees
  // it.
  db.SetErrorFromResult(stmt.Step());
  if (db.Error()) throw ZNT_Database::Failure(db, QStringLiteral("Update"));
}

void Base::Delete() {
  // Only a negative ID returns early; every other ID, 0 included, runs BeforeDelete, the DELETE
  // and AfterDelete.
  if (ID() < 0) return;
  BeforeDelete();
  DeleteRecord();
  AfterDelete();
}

void Base::DeleteRecord() {
  const auto info = GetTableInfo(Type());
  const QString sql = QStringLiteral("DELETE FROM ") + info->sTableName + QStringLiteral(" WHERE ") +
                      info->sPrimaryKey + QStringLiteral(" = ") + QString::number(ID()) +
                      QLatin1Char(';');
  SQLiteDatabase& db = Db();
  db.SQLExecute(sql);
  if (db.Error()) throw ZNT_Database::Failure(db, sql);
}

RecordSet Base::SelectRecord(int id) {
  const auto info = GetTableInfo(Type());
  // The key is written into the SQL as a number rather than bound, and Load uses only the first
  // row.
  return ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT * FROM ") + info->sTableName + QStringLiteral(" WHERE ") +
                info->sPrimaryKey + QStringLiteral(" = ") + QString::number(id));
}

bool Base::Load(int id) {
  RecordSet rs = SelectRecord(id);
  // When no row matches, the record's properties are left as they were.
  if (rs.AtEnd()) return false;
  ReadRecord(rs);
  return true;
}

void Base::ReadRecord(const RecordSet& rs) { ReadRecordFields(rs, *GetTableInfo(Type())); }

// Each field is looked up by name in the result, so neither column order nor extra columns matter.
// FieldIndex counts from 0, hence the +1 for IdxField.
void Base::ReadRecordFields(const RecordSet& rs, const TableInfo& info) {
  for (const FieldInfo& field : info.aroField) {
    const int index = rs.FieldIndex(field.sFieldName);
    if (index < 0) {
      ZNT_Debug::Assert(false,
                        QStringLiteral("A field needed to populate this record wasn't provided: ") +
                            field.sFieldName);
      continue;
    }
    const PropertyInfo& property = *field.piFieldProperty;
    property.Set(*this, Conversion::PropertyValue(property.sTypeName, rs.IdxField(index + 1)));
  }
}

// A null other sorts before this record. Two records are equal only when they are the same object,
// or have the same Type(), the same ID and are already stored. Every other tie gives 1 both ways,
// so two new records with ID 0 never compare equal.
int Base::Operator_Compare(const Base* other) const {
  if (!other) return 1;
  if (other == this) return 0;
  const int mine = ID();
  const int theirs = other->ID();
  if (&Type() == &other->Type() && mine == theirs && !IsNew()) return 0;
  return mine < theirs ? -1 : 1;
}

// Errors already in the collection count too, so the result is false if errors holds entries from
// before.
bool Base::Validate(ZNT_clsValidationErrors& errors) {
  ValidateEvent(errors);
  return errors.Count() == 0;
}

std::vector<std::shared_ptr<Base>> Base::List(SQLiteDatabase& db, const ClassInfo& type,
                                              const QString& where, const QString& order,
                                              const QVariantList& values) {
  std::vector<std::shared_ptr<Base>> result;
  // DerivesFrom walks the pSuper chain, so the type must reach Base through its ClassInfo links.
  if (!type.DerivesFrom(StaticClassInfo())) throw RuntimeException(QStringLiteral("Invalid type"));
  const auto info = GetTableInfo(type);
  if (!type.Create) {
    ZNT_Debug::Assert(false, QStringLiteral("Class does not have a default constructor"));
    return result;
  }
  RecordSet rs = SelectList(db, info->sTableName, where, order, values);
  result.reserve(static_cast<size_t>(rs.RowCount()));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    // Each row becomes a new object, filled using the TableInfo of the requested type rather than
    // the created object's own Type().
    std::shared_ptr<Base> record = type.Create();
    record->ReadRecordFields(rs, *info);
    result.push_back(std::move(record));
  }
  return result;
}

}  // namespace ZNT_ActiveRecord
