/*
 * Ties the record base to the library file: class info chained to ZNT_ActiveRecord::Base,
 * DataFile::Db() as the connection, and the last row id narrowed to int.
 */
#include "database/ActiveRecord.h"

#include "database/DataFile.h"

namespace DataFile {

const ZNT_ActiveRecord::ClassInfo& ActiveRecord::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{QStringLiteral("DataFile.ActiveRecord"),
                                                &ZNT_ActiveRecord::Base::StaticClassInfo(), {}, nullptr};
  return info;
}

SQLiteDatabase& ActiveRecord::Db() const { return DataFile::Db(); }

int ActiveRecord::GetLastInsertID() { return static_cast<int>(Db().LastRowID()); }

}  // namespace DataFile
