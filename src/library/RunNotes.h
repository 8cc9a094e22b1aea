#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// What an import run notes beside its pending marks, in a small file of
// its run's folder: the run's files and their import date (for a run of
// many), each copy it places with the file it was imported from and the
// copy it replaces, how far its commits got, and whether it ended and told
// what became of it. The start reads it after the run was cut off: an
// import's copy is told apart from a rename's names on every file system
// (also where there are no extended attributes), every file is named by
// the name the user chose, and a run of many tells how many of its files
// were imported and which were not.
//
// The notes are never synced on their own: they ride with the marks'
// syncs, and a note lost in a power cut leaves the start with less to go
// by, never with a wrong guide (a mark without its note is never taken
// for an import's copy, so its bytes are kept).
namespace RunNotes {

// The notes' file name in a run's folder: no copy's name.
extern const char kFileName[];

// The notes of a run, written through its open folder. Never fails the
// run: a note that cannot be written is logged once.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The run's files (their names) and the date they are imported with,
  // noted with the first copy the run places.
  void setRun(const QStringList& files, const QDateTime& importDate);
  // Notes, in the open run's folder, that the mark `mark` is the copy of
  // the run's file of that index (-1: a run of one) imported with that
  // date from `source`, replacing the copy named `replaces` (empty: none).
  void NoteImport(int runFolder, const QString& mark, int index, const QDateTime& importDate, const QString& source,
                  const QString& replaces);
  // The run's files up to that index are committed.
  void NoteCommitted(int index);
  // The run ended and told the user what became of its files: what the
  // start finds of it is only what was left in doubt.
  void NoteEnded();
  // Whether a note file was made.
  bool Written() const { return m_iFile >= 0; }
  // Removes the note file from the open run's folder.
  void Remove(int runFolder);

 private:
  void Append(const QByteArray& lines);
  int m_iFile = -1;
  QStringList m_arsRunFiles;
  QDateTime m_dtRun;
  bool m_bRunNoted = false;
  bool m_bFailed = false;
};

// Notes in the open run's folder, as Writer::NoteEnded does, that what is
// left of the run was told: for a start that settles some of a run's marks
// and leaves the others for the next.
void NoteEndedIn(int runFolder);

// The notes of a run's folder, as the start reads them.
struct Import {
  int index = -1;
  QString date;      // "yyyy-MM-dd HH:mm:ss", as the library stores it
  QString source;    // the file's name, printable
  QString replaces;  // the copy it replaces, or empty
};
struct Notes {
  QStringList runFiles;     // the run's files by index; empty for a run of one
  QString runDate;          // their import date, as the library stores it
  QHash<QString, Import> imports;  // by the mark's name
  int committed = -1;       // the last index whose file's commit was noted
  bool ended = false;
};
// The notes in the open run's folder; none when there are none or they
// cannot be read.
Notes Read(int runFolder);

// An import date as the library stores it.
QString StoredDate(const QDateTime& date);

}  // namespace RunNotes
