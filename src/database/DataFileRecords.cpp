#include "database/DataFileRecords.h"

#include <utility>

#include "database/ZNT_ActiveRecord.h"

namespace DataFile {

namespace {

struct RecordTable {
  const ZNT_ActiveRecord::ClassInfo& (*type)();
  const char* table;
};

// The library's record classes, in registration order.
const RecordTable kRecordTables[] = {{nullptr, nullptr}};

}  // namespace

void RegisterRecordClasses(SQLiteDatabase& db) {
  for (const RecordTable& entry : kRecordTables) {
    if (entry.type) ZNT_ActiveRecord::Table(db, QString::fromLatin1(entry.table), entry.type());
  }
}

}  // namespace DataFile
