#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What the start's recovery of cut-off imports and renames (PendingRecovery)
// settled, and how it tells the user: one message, in which each file is
// told once, its name in quotes, a handful of names in each sentence and
// the rest counted, every list whole in the details.
namespace RecoveryWords {

// What the recovery settled, to be told.
struct Settled {
  // A run of many files cut off: how many were imported, and the names of
  // those that were not (cut off in hand, or never tried).
  struct Run {
    qsizetype files = 0;
    qsizetype imported = 0;
    QStringList notImported;
  };
  std::vector<Run> runs;
  QStringList notImported;       // imports that did not finish: the files imported, else their copies' names
  QStringList inLibrary;         // imports that did not finish, whose bytes a row holds
  QStringList importsKept;       // copies of imports that did not finish, kept as their sources are gone ...
  QStringList importsKeptFrom;   // ... and the files they were imported from
  QStringList importedAfterAll;  // imports whose commit stood after all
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
             importedAfterAll.isEmpty() && renamed.isEmpty() &&
             notRenamed.isEmpty() && putBack.isEmpty() && repaired.isEmpty() && kept.isEmpty() &&
             changed.isEmpty() && notFiles.isEmpty());
  }
};


// Tells the user, in one message, what was settled.
void Tell(const Settled& settled);

}  // namespace RecoveryWords
