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
// earlier program had the same id). A process that has the id a lock names
// is not its writer when it started after the lock was written, or runs
// another program: the writer ended, and the id went to it. A lock file
// that a live process holds open is never taken over.
//
// A file system without file locks (some network and FUSE ones) keeps other
// programs out by the lock file alone, as it did before there was a guard
// (below): a lock there is taken over by what it says.
//
// The lock file is outside input: only a regular file at that name (no link,
// no pipe, no folder, no device) is opened, and only its first few lines are
// read. Anything else there, and a file this user may not open, is in the
// way: the library is refused, with a message that says what it is, until
// the user moves it away.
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

  // Why TryLock refused the library.
  enum class Refusal {
    kNone,
    // Another program holds the lock or is taking it: a live process of this
    // computer, or one on another computer, that the lock names, or one that
    // holds the lock or its guard locked.
    kInUse,
    // What stands at the lock's name or its guard's is no lock that this
    // program may take over: it is no regular file, or this user may not
    // open or delete it.
    kInTheWay,
    // The lock cannot be made: the library folder is missing or cannot be
    // written, the disk is full, or the system refuses it otherwise.
    kNotMade,
  };

  // Takes the lock. False when it is refused (Refused() says why); Error()
  // then says so in words for the user, naming the file in the way and
  // saying when it may be deleted or where to move it.
  bool TryLock();
  Refusal Refused() const { return m_eRefused; }
  bool InUse() const { return m_eRefused == Refusal::kInUse; }
  const QString& Error() const { return m_sError; }

  // Whether a LibraryLock of this process holds the folder's lock. Any thread.
  static bool IsHeld(const QString& libraryFolder);

  // Called by TryLock between making its lock file and locking it; tests
  // hold a program there. Unset in the program.
  using MadeHook = void (*)();
  static void setMadeHook(MadeHook hook);

 private:
  // What came of a try, with the file it is about and the error met.
  enum class Taken { kHeld, kInUse, kNoFile, kNotOpened, kNotRemoved, kNotMade, kLookAgain };

  // With the guard held: makes the lock file and locks it, taking over a
  // dead lock in its place.
  Taken MakeLock(int* error);
  // Removes a lock file that names no live process of this computer and
  // that no process holds locked (kLookAgain, also when it went meanwhile).
  Taken RemoveDeadLock(const QByteArray& path, bool* waited, int* error);
  QString LockFile() const;
  QString GuardFile() const;
  // What the file is to the user: "guard file" or "lock file".
  QString WhatFile(const QString& file) const;
  // Whether this user may make and delete files in the library folder.
  bool FolderWritable() const;
  // Sets the refusal and its words for what stopped the try at the file.
  void Refuse(Taken taken, const QString& file, int error);
  QString WhyInUse(const QString& file) const;
  QString WhyInTheWay(Taken taken, const QString& file, int error) const;
  QString WhyNotMade(const QString& file, int error) const;

  const QString m_fLibrary;
  int m_fdLock = -1;
  bool m_bHeld = false;
  Refusal m_eRefused = Refusal::kNone;
  QString m_sError;
};
