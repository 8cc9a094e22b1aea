#pragma once

#include <QString>

class SQLiteDatabase;

// Each library made by Create is given an id of its own, kept in the
// library file (tblDatabaseConfig, "LibraryId"): letters and digits. What
// the library leaves in its folder for later (the folders of pending marks
// of its imports and renames) carries the id, so that a library never takes
// another library's leftovers for its own. A library made before ids were
// given has none.
namespace DataFile {

// Gives the library being made in that file its id.
void WriteNewLibraryId(SQLiteDatabase& db);
// The id of the open library, read on the calling thread's connection;
// empty for a library that has none. DatabaseException when it cannot be
// read.
QString LibraryId();

}  // namespace DataFile
