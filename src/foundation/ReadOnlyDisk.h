#pragma once

#include <QString>

#include "foundation/Exceptions.h"

// A disk that can only be read: mounted so (a write-protected stick), or
// made so by the system after a disk error; and a disk that failed to read
// or write (EIO), which may still take writes. Writes on it fail with EROFS
// (IsReadOnlyDiskError), or, through a layer that hides the system's error
// (SQLite), with another error or none; the write check of access() may
// still pass on it.

// Whether the item at that path (links followed) lies on a file system
// that can only be read now; false when that cannot be told.
bool OnReadOnlyFileSystem(const QString& path);

// In words for the user, as the start of a sentence: the disk that holds
// `what` ("your library") can only be read now, and why that may be.
QString ReadOnlyDiskAccount(const QString& what);

// Why the program cannot start on a library whose disk can only be read,
// and what to do: `what` as for ReadOnlyDiskAccount.
QString ReadOnlyDiskAtStart(const QString& what);

// In words for the user, as the start of a sentence: the disk that holds
// `what` failed to read or write.
QString DiskErrorAccount(const QString& what);
// In words for the user, as the start of a sentence: the disk that holds
// `what` failed to read it.
QString DiskReadErrorAccount(const QString& what);
// What became of the library whose disk failed to read it, whole
// sentences: nothing was found damaged in it, and nothing more is written
// to it until the program starts again.
QString DiskReadErrorKept();
// What to do about it, as a sentence without its full stop, which may go
// on with what to do then ("… and import the files …").
QString DiskReadErrorTodo();
// In words for the user, as the start of a sentence: the disk that holds
// `what` is full, or the user's share of it used up.
QString DiskFullAccount(const QString& what);
// A failure of the disk that holds `what`, told in words: a headline
// without its full stop ("The disk is full") and the account, whole
// sentences; a disk that is full, one that can only be read, one that
// failed to read the library (with what became of it), and any other cause
// as one that failed.
struct DiskWords {
  QString headline, account;
};
DiskWords DiskWordsFor(RuntimeException::FailureCause cause, const QString& what);
// In words for the user, whole sentences: the library file was kept busy
// for longer than a change waits for it, by whom is not said.
QString LibraryBusyAccount();

// What to do about a disk that failed, as the start of a sentence that
// ends in what to try again.
QString DiskErrorTodo();

// The system's error number behind a failed step on a file at that path:
// an I/O error (EIO) where the file system can only be read now (the
// system made it so after that error) is the read-only disk's, EROFS; any
// other number stays as given.
int ReadOnlyOrGiven(int systemError, const QString& path);

// Tests, which cannot mount a file system, stand a probe in for the
// system's here; nullptr gives the system's back. Unset in the program.
using ReadOnlyProbe = bool (*)(const QString& path);
void setReadOnlyProbe(ReadOnlyProbe probe);
