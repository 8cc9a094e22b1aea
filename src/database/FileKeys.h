#pragma once

#include <QString>

#include "database/SQLiteDatabase.h"

// The key of each copy's name in any letter case (LetterCase::Folded),
// stored beside the name in tblDocument.sFileKey and indexed, so that a
// name is looked up through an index whatever its letters. Document writes
// the key with the name in the same statement. The library file stays open
// to other SQLite programs: the column, its index and its trigger need
// nothing but SQLite itself. A row another program writes without the key
// has none (NULL), and one whose name another program changes without its
// key loses its key to the trigger; those rows are looked up by their NULL
// key until the next Open gives them theirs.
namespace DataFile {

// The key the row of a copy of that name holds.
QString FileKeyOf(const QString& fileName);
// Whether the file lacks the column of the keys or the trigger that keeps
// them, still has the index the names were looked up through before, or
// has rows without their key.
bool FileKeysDue(SQLiteDatabase& db);
// Adds what FileKeysDue finds missing and gives every row without a key
// its key; DatabaseException when it cannot. The key's index is one of the
// later indexes (AddMissingIndexes), added after the keys are filled.
void AddFileKeys(SQLiteDatabase& db);

}  // namespace DataFile
