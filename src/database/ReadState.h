#pragma once

#include <QtGlobal>

class SQLiteDatabase;

namespace DataFile {

// The state of the library as a connection reads it: it is the same while
// neither this connection changed anything nor another committed a change.
// A rollback to a savepoint leaves it as it was, though what it undid is
// gone: what is kept for a state within a transaction may outlive what it
// was read from.
struct ReadState {
  quint64 connection = 0;
  qint64 dataVersion = 0;
  qint64 changes = 0;
  bool operator==(const ReadState&) const = default;
};

// The connection's state now; DatabaseException when it cannot be read.
ReadState StateOf(SQLiteDatabase& db);

}  // namespace DataFile
