#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Database files that take no more writes in this process: found damaged
// (SQLite answered SQLITE_CORRUPT on bytes it read, or their check after
// opening failed), or met on a disk that failed to read them (a read that
// the system failed, which SQLite gives as SQLITE_CORRUPT too, or a page
// that the check could not read). No connection of this process writes to
// such a file again (see SQLiteDatabase). Any thread.
namespace DamagedFiles {

// Why a file takes no more writes: none; it is damaged; its disk failed to
// read it.
enum class Refusal { kNone, kDamaged, kDiskFailed };

// Records the file as damaged, or as one its disk failed to read. The
// first report of a file goes to the observer, with its cause, and says
// why the file is refused from then on; later ones change nothing.
void Report(const QString& path, const QString& cause);
void ReportDiskFailure(const QString& path, const QString& cause);
bool IsDamaged(const QString& path);
Refusal RefusalOf(const QString& path);
// Changes with every file newly reported, so that a connection can keep its
// own answer until it does.
uint64_t Generation();

// Receives the first report of each file, on the reporting thread. The
// database layer sets it when it opens a library.
using Observer = std::function<void(const QString& path, const QString& cause, Refusal why)>;
void SetObserver(Observer observer);

// The name under which a file is known here, the same for every spelling of
// its path.
QString Key(const QString& path);

}  // namespace DamagedFiles
