#pragma once

// Putting on disk what the system holds in memory, before a step that must
// not outlive it (a commit that names a file): a file's data, and a
// folder's entries (the names made or removed in it).
//
// Each returns 0 or the errno value of the failure (EIO, ENOSPC, EROFS ...),
// which the caller takes as the failure of its file step. A file system that
// cannot sync that kind of item (EINVAL, ENOTSUP) is taken as having done
// all it can.
namespace DiskSync {

// The data of the open file, and what is needed to read it back (its size).
int FileData(int fd);
// The entries of the open folder.
int Folder(int fd);
// Starts putting the open file's data on disk, without waiting for it, so
// that a FileData of it later waits less (and the writes of several files
// overlap). Only a hint: a failure shows at FileData.
void StartFileData(int fd);

// Tests stand in here to see the order of the syncs, or to make one fail:
// the hook is called before each sync with its kind and descriptor, and a
// non-zero answer is taken as the sync's failure (the sync itself is then
// not made). Unset in the program.
enum class Kind { kFileData, kFolder };
using Hook = int (*)(Kind kind, int fd);
void setHook(Hook hook);

}  // namespace DiskSync
