#pragma once

#include <QString>

#include "database/SQLiteDatabase.h"

// The key of each copy's name in any letter case (LetterCase::Folded),
// stored beside the name in tblDocument.sFileKey and indexed together with
// the name, so that a name is looked up through an index whatever its
// letters, and every key checked against its name from the index alone.
// Document writes the key with the name in the same statement. The library
// file stays open to other SQLite programs: the column, its index and its
// trigger need nothing but SQLite itself. A row another program writes
// without the key has none (NULL), and one whose name another program
// changes without its key loses its key to the trigger; such rows are
// looked up by their NULL key (RowsNaming) until the next Open gives them
// their keys. A key that another program sets to what is not its name's
// folding, or that a rename leaves while the trigger is missing, is put
// right by the next Open too.
namespace DataFile {

// The key the row of a copy of that name holds.
QString FileKeyOf(const QString& fileName);
// Whether the file lacks the column of the keys, the trigger that keeps
// them or their index with the names, still has the index the names were
// looked up through before, or has a row whose key is not its name's
// (none among them). Reads every key and name, from the index when the
// file has it.
bool FileKeysDue(SQLiteDatabase& db);
// Adds what FileKeysDue finds missing and gives every row whose key is not
// its name's the key of its name; DatabaseException when it cannot. The
// key's index is one of the later indexes (AddMissingIndexes), added after
// the keys are put right.
void AddFileKeys(SQLiteDatabase& db);

}  // namespace DataFile
