#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "database/AllOrNothing.h"
#include "foundation/Exceptions.h"

class QWidget;

// A write of the library that was refused for a cause that is no fault of
// the program: the library file was found damaged, or its disk failed to
// read it, and it takes no more writes (kDamagedFile, kDiskReadFailed), or
// the disk that holds it can only be read, is full, or failed
// (kReadOnlyDisk, kDiskFull, kDiskError), or another writer
// (one of the program's tasks, or another program) kept the library file
// busy too long (kLibraryBusy). An edit saved, a flag or a rating set, a
// document moved to the Trash, a file imported: each is told as a stop
// message within the window that says what was not done (`notDone`, a
// sentence: "The rating of “Paper 1” was not changed.") and why, in the
// cause's own words, with no bug report; and logged once with that
// sentence. The main window, the lists and the online views tell them all
// here. Main thread only.

// What the refused write was: a change asked for at once; the save of an
// edit form, whose typed text stays in the form for a Save once the disk
// can be written again; or the save of text typed in a window that closes
// all the same (kLost), which is told as lost with it.
enum class RefusedWrite { kChange, kEdit, kLost };

// Whether the failure is such a refusal.
bool IsRefusedWrite(const RuntimeException& failure);

// True when the failure was such a refusal and has been told (or gathered:
// RefusalsTogether); false, with nothing done, for any other failure,
// which the caller passes on.
bool TellWriteRefused(QWidget* window, const QString& notDone, const RuntimeException& failure,
                      RefusedWrite what = RefusedWrite::kChange);

// How these sentences name a document: its title in quotes, or "the
// untitled document"; and a sentence that begins with such a name.
QString DocumentNamed(const QString& title);
QString Sentence(const QString& text);

// Runs the change. True when it was made; false when it was refused and
// that has been told (TellWriteRefused). Any other failure goes on to the
// caller.
bool WriteOrTellRefusal(QWidget* window, const QString& notDone, const std::function<void()>& change);

// Runs a change of the library all or nothing and commits it
// (DataFile::ChangeAllOrNothing): on failure the database is rolled back
// and `undo` gives the records and the views their old values again. True
// when it was stored; false when it was refused and that has been told.
// Any other failure goes on to the caller.
template <class Change, class Undo = void (*)()>
bool CommitOrTellRefusal(QWidget* window, const QString& notDone, Change&& change,
                         Undo&& undo = &DataFile::NothingToUndo) {
  return WriteOrTellRefusal(window, notDone, [&] { DataFile::ChangeAllOrNothing(change, undo); });
}

// One action of the user's that tries several writes (the Delete key on
// several rows, closing the window, which saves every edit in progress) is
// told once: while an object of this class lives, the refusals told on the
// main thread are gathered, and at its end they are told in one message
// within its window that names each of them. At the close of the window
// (kClose) that message says that what was not saved is lost, and that the
// program closes all the same, or, once StaysOpen was called, that it stays
// open. Nested ones leave the gathering to the outermost.
class RefusalsTogether {
 public:
  enum class At { kAction, kClose };

  explicit RefusalsTogether(QWidget* window, At at = At::kAction);
  ~RefusalsTogether();
  RefusalsTogether(const RefusalsTogether&) = delete;
  RefusalsTogether& operator=(const RefusalsTogether&) = delete;

  // Tells what has been gathered so far, if anything, and starts afresh.
  void Tell();
  // At a close: the window refused to close after all, and stays open.
  void StaysOpen();

  struct Refusal {
    QString notDone;
    RuntimeException::FailureCause cause;
    RefusedWrite what;
    QString reason;
  };

 private:
  friend bool TellWriteRefused(QWidget*, const QString&, const RuntimeException&, RefusedWrite);

  QWidget* m_window;
  At m_at;
  bool m_bStaysOpen = false;
  RefusalsTogether* m_outer;
  std::vector<Refusal> m_arRefused;
};
