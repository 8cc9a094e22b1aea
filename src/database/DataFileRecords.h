#pragma once

#include "database/SQLiteDatabase.h"

namespace DataFile {

// Registers the library's record classes with their tables.
void RegisterRecordClasses(SQLiteDatabase& db);

}  // namespace DataFile
