#pragma once

#include <QByteArray>
#include <QString>

// One program per library. The lock file ".sheafwell-lock" in the library
// folder is taken at start-up, before the library is opened, and held until
// the program ends; a second program on the same library finds it taken and
// stops. A lock that names no live process of this computer is taken over:
// one left by a program that has ended (it crashed, or was killed), one whose
// file names no process at all (emptied, or cut short before it was
// written), and one that names this very process without its holding it (an
// earlier program had the same id). A lock file that a live process holds
// open is never taken over.
//
// The lock file is outside input: only a regular file at that name (no link,
// no pipe, no folder, no device) is opened, and only its first few lines are
// read. Anything else there is a lock that cannot be read, and the library
// is refused until the user removes it.
//
// Programs take the lock one at a time: each holds the side file
// ".sheafwell-lock.guard" locked while it looks at the lock, removes a dead
// one and makes its own, and removes the side file again. A program holds
// the lock only once its own file, locked, is the one at the lock's name.
//
// Only the holder may put right what an interrupted import left in the
// folder (clsDocumentLibrary), since another program's import may be in hand
// there.
class LibraryLock {
 public:
  static constexpr char kFileName[] = ".sheafwell-lock";
  static constexpr char kGuardFileName[] = ".sheafwell-lock.guard";

  explicit LibraryLock(QString libraryFolder);
  // Releases the lock when it is held.
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;

  // Takes the lock. False when another program holds it, or something that
  // cannot be read is in its place (InUse()), or the lock file cannot be
  // made; Error() then says why, in words for the user, naming the lock file
  // when it is kept and saying when it may be deleted.
  bool TryLock();
  bool InUse() const { return m_bInUse; }
  const QString& Error() const { return m_sError; }

  // Whether a LibraryLock of this process holds the folder's lock. Any thread.
  static bool IsHeld(const QString& libraryFolder);

  // Called by TryLock between making its lock file and locking it; tests
  // hold a program there. Unset in the program.
  using MadeHook = void (*)();
  static void setMadeHook(MadeHook hook);

 private:
  enum class Taken { kHeld, kInUse, kNotMade, kLookAgain };

  // With the guard held: makes the lock file and locks it, taking over a
  // dead lock in its place.
  Taken MakeLock(int* error);
  // Removes a lock file that names no live process of this computer and
  // that no process holds locked (kLookAgain, also when it went meanwhile).
  Taken RemoveDeadLock(const QByteArray& path, bool* waited);
  QString LockFile() const;
  QString WhyInUse(const QString& inTheWay) const;
  QString WhyNotMade(int error) const;

  const QString m_fLibrary;
  int m_fdLock = -1;
  bool m_bHeld = false;
  bool m_bInUse = false;
  QString m_sError;
};
