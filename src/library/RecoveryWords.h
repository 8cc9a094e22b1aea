#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the start's recovery of cut-off imports and renames (PendingRecovery)
// settled, and how it tells the user: one message, in which each file is
// told once, its name in quotes, a handful of names in each sentence and
// the rest counted, every list whole in the details.
namespace RecoveryWords {

// The names of files to tell, each perhaps with a word of what it is told
// with (the file a kept copy was imported from), as many as a message's
// details can show (the rest are counted).
struct NameList {
  static constexpr qsizetype kMost = 10000;
  QStringList names;
  QStringList notes;
  qint64 count = 0;
  bool isEmpty() const { return count == 0; }
  void Add(const QString& name, const QString& note = QString()) {
    if (names.size() < kMost) {
      names << name;
      notes << note;
    }
    ++count;
  }
  // The same of a name made only where it is kept.
  void Add(const std::function<QString()>& name) {
    if (names.size() < kMost) {
      names << name();
      notes << QString();
    }
    ++count;
  }
};

// What the recovery settled, to be told.
struct Settled {
  // A run of many files cut off, checked against the library in place.
  struct Run {
    // Whether its notes tell which of its files were imported; where they
    // were lost or cut short they do not, and the run is told by the rows
    // of its import date.
    bool known = true;
    qint64 files = 0;     // known: the run's files
    qint64 imported = 0;  // known: those whose bytes a row holds; else the rows of its import date
    QString date;         // its import date, as the library stores it
    // Its box told its end: only what became of its files otherwise than
    // told is told.
    bool boxTold = false;
    NameList toImport;     // not imported, the only ones to import again ...
    qint64 removed = 0;    // ... what was copied of some of them removed
    NameList kept;         // not imported, their copies kept as their sources are gone (with the files)
    NameList unknown;      // their import lines lost and their sources gone: cannot be told
    NameList afterAll;     // told as in doubt, imported after all
    NameList notAfterAll;  // told as in doubt, not imported
    NameList lost;         // told as imported, which the library does not hold
  };
  std::vector<Run> runs;
  QStringList notImported;       // imports that did not finish: the files imported, else their copies' names
  QStringList inLibrary;         // imports that did not finish, whose bytes a row holds
  QStringList importsKept;       // copies of imports that did not finish, kept as their sources are gone ...
  QStringList importsKeptFrom;   // ... and the files they were imported from
  QStringList importedAfterAll;  // imports whose commit stood after all
  QStringList notImportedAfterAll;  // imports told in doubt whose commit did not stand
  QStringList renamed;           // renames finished: the new names
  QStringList notRenamed;        // renames undone: the names kept
  QStringList putBack;           // rows' files that were missing, put back
  QStringList repaired;          // rows' files that a cut-off write had left, put right
  QStringList kept;              // files no row names, kept in the library folder
  QStringList changed;           // rows' files changed since, left as they are ...
  QStringList changedKeptAs;     // ... with the name of the PDF they held before
  QStringList notFiles;          // rows' names that are links or other items, left as they are
  bool Any() const {
    return !(runs.empty() && notImported.isEmpty() && inLibrary.isEmpty() && importsKept.isEmpty() &&
             importedAfterAll.isEmpty() && notImportedAfterAll.isEmpty() && renamed.isEmpty() && notRenamed.isEmpty() && putBack.isEmpty() &&
             repaired.isEmpty() && kept.isEmpty() && changed.isEmpty() && notFiles.isEmpty());
  }
};

// Tells the user, in one message, what was settled.
void Tell(const Settled& settled);

}  // namespace RecoveryWords
