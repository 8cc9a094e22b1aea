#pragma once

#include <QString>

#include "database/DataFile.h"
#include "database/Savepoint.h"
#include "views/document/DamagedWrite.h"

class QWidget;

namespace RecordChange {

inline void Nothing() {}

// Runs a change of the library all or nothing, and commits it: on failure
// the database is rolled back and `undo` gives the records and the views
// their old values again; a refusal of the damaged library file is told as
// `notDone`, and false returned; any other error goes on. Main thread only.
template <class Change, class Undo = void (*)()>
bool Commit(QWidget* window, const QString& notDone, Change change, Undo undo = &Nothing) {
  return WriteOrTellRefusal(window, notDone, [&] {
    try {
      DataFile::Savepoint savepoint;
      change();
      savepoint.Release();
      DataFile::Commit();
    } catch (...) {
      DataFile::Rollback();
      undo();
      throw;
    }
  });
}

}  // namespace RecordChange
