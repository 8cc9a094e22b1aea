#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

#include "library/LostImports.h"
#include "library/RecoveryWords.h"
#include "library/RunNotes.h"

// What the start tells of the imports a run's notes speak of
// (PendingRecovery), checked against the library in place rather than
// taken from the notes: a run's file is told as imported only where a row
// of this library holds its bytes (the hash the run noted of its copy), and
// as not imported otherwise, each once, so that the imported and the not
// imported are the run's files. What the run's own box told is not told
// again; what it told in doubt, and what it told as imported that the
// library does not hold (a library file put back from before, a commit the
// disk lost), is. A file whose import line the notes lost is told as it
// was found by its source (LostImports), or as one that cannot be told.
// Where the notes do not list the run's files (lost, cut short within its
// list, or of programs before, which never put them on the disk), the start
// cannot tell which were imported, and says so with the number of rows of
// the run's import date.
class RunAccount {
 public:
  // What became of an import's copy.
  enum class Copy { kNone, kRemoved, kKept };
  // Whether a row of the library holds bytes of that hash.
  using RowHolds = std::function<bool(QByteArrayView hash)>;
  // The import noted of a copy, read where it is wanted.
  using NotedImport = std::function<RunNotes::Import()>;
  // Settles the copy, of that mark's name, of an import that no mark marks
  // any more, by the rule its mark would have met; what became of it, and
  // the name a kept copy is kept under. The import is read only where its
  // mark's name leaves the copy in question, as notes may speak of many.
  using LoneCopy = std::function<Copy(const QString& mark, const NotedImport& import, QString* keptAs)>;
  // Whether the library folder may hold an item of that name: asked
  // first, as notes may speak of many copies.
  using MayHoldCopy = std::function<bool(const QString& name)>;
  // The rows of that import date.
  using RowsOfDate = std::function<qint64(const QString& date)>;

  RunAccount(const RunNotes::Notes& notes, RowHolds rowHolds, MayHoldCopy mayHoldCopy, LoneCopy loneCopy,
             RowsOfDate rowsOfDate)
      : m_oNotes(notes),
        m_fnRowHolds(std::move(rowHolds)),
        m_fnMayHoldCopy(std::move(mayHoldCopy)),
        m_fnLoneCopy(std::move(loneCopy)),
        m_fnRowsOfDate(std::move(rowsOfDate)) {}

  // Whether the notes tell which files the run has: of a run of many, of
  // this version, and listing them all.
  bool Known() const;
  // What was found of the files whose import lines the notes lost.
  void SetLost(const LostImports* lost) { m_pLost = lost; }
  // Whether the account tells the import (a file of a run of many whose
  // notes list them all), rather than the settlement of its mark.
  bool Tells(const RunNotes::Import& import) const;
  // What became of the copy of an import, at its mark.
  void Marked(const RunNotes::Import& import, Copy copy, const QString& keptAs = QString());
  // Adds what it tells to `settled`.
  void Tell(RecoveryWords::Settled& settled);

 private:
  // What became of the copy of the import: at its mark, or, where its
  // mark is gone and its row is not in the library, without one (the run
  // committed it or told it in doubt, or a start that settled its mark
  // was cut off before it was done with the notes).
  Copy CopyOf(const QString& mark, const NotedImport& import, QString* keptAs);
  void TellRun(RecoveryWords::Settled& settled);

  const RunNotes::Notes& m_oNotes;
  RowHolds m_fnRowHolds;
  MayHoldCopy m_fnMayHoldCopy;
  LoneCopy m_fnLoneCopy;
  RowsOfDate m_fnRowsOfDate;
  // By the mark's name; and the marks of the run's files that were met.
  QHash<QString, std::pair<Copy, QString>> m_dictMarked;
  QHash<qint64, QString> m_dictMarkedFiles;
  const LostImports* m_pLost = nullptr;
};
