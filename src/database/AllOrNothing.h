#pragma once

#include "database/DataFile.h"
#include "database/Savepoint.h"

namespace DataFile {

inline void NothingToUndo() {}

// Runs a change of the library all or nothing on the calling thread's
// connection, and commits it. When any part of it fails, the database is
// rolled back, `undo` gives the records (and whatever shows them) their
// stored values again, and the failure goes on to the caller. `undo` must
// not raise.
template <class Change, class Undo = void (*)()>
void ChangeAllOrNothing(Change&& change, Undo&& undo = &NothingToUndo) {
  try {
    Savepoint savepoint;
    change();
    savepoint.Release();
    Commit();
  } catch (...) {
    Rollback();
    undo();
    throw;
  }
}

}  // namespace DataFile
