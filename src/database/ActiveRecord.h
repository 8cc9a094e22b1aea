#pragma once

#include "database/ZNT_ActiveRecordBase.h"

namespace DataFile {

// The base of the library's record classes: every database call of a record
// runs on the calling thread's connection to the library file (DataFile::Db()).
class ActiveRecord : public ZNT_ActiveRecord::Base {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }
  SQLiteDatabase& Db() const override;

 protected:
  int GetLastInsertID() override;
};

}  // namespace DataFile
