#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Database files found damaged: SQLite answered SQLITE_CORRUPT on them, or
// their check after opening failed. No connection of this process writes to
// such a file again (see SQLiteDatabase). Any thread.
namespace DamagedFiles {

// Records the file as damaged. The first report of a file goes to the
// observer, with its cause; later ones change nothing.
void Report(const QString& path, const QString& cause);
bool IsDamaged(const QString& path);
// Changes with every file newly reported, so that a connection can keep its
// own answer until it does.
uint64_t Generation();

// Receives the first report of each file, on the reporting thread. The
// database layer sets it when it opens a library.
using Observer = std::function<void(const QString& path, const QString& cause)>;
void SetObserver(Observer observer);

// The name under which a file is known here, the same for every spelling of
// its path.
QString Key(const QString& path);

}  // namespace DamagedFiles
