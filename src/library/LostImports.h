#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "library/RunNotes.h"

// The files of a run of many whose import lines its notes do not hold,
// though the run may have imported them or placed their copies: a power cut
// loses the lines of the group in hand while the disk keeps its copies and
// marks, and notes cut by hand lose those of groups committed too. Such a
// file is told neither as imported nor as not imported on the notes' word.
//
// The run places its files in the order it lists them and notes each
// import before its mark, and notes are read only as far as they hold: only
// the files after the last one noted may have lost their lines. Where the
// run left something its notes do not account for (a mark without a note,
// a row of the run's import date whose bytes no import noted), those files
// are looked for by their sources as the notes list them, in order, until
// all of it is: a mark that holds a source's bytes is that file's copy, and
// a file whose bytes a row holds is imported. While something stays
// unaccounted for, a file whose source is gone cannot be told; the others
// were not imported. A source is read only where its size is that of a
// mark or of a row's file still unaccounted for; and no more than
// kMostLooked files are looked for (a power cut loses the lines of a group
// or two): while something stays unaccounted for, those after them cannot
// be told either.
class LostImports {
 public:
  // A mark without a note: its name and size, and the hash of its bytes,
  // read where it is wanted.
  struct Mark {
    QString name;
    qint64 size = 0;
    std::function<QString()> hash;
  };
  using RowHolds = std::function<bool(QByteArrayView hash)>;
  // The hashes of the rows of that import date whose ids are above
  // `after`, each with its row's file name; the id of the row of that date
  // and hash (-1: none); and the size of the library folder's file of that
  // name (-1 where there is none).
  using RowsOfDate = std::function<QHash<QByteArray, QString>(const QString& date, qint64 after)>;
  using RowOf = std::function<qint64(QByteArrayView hash, const QString& date)>;
  using FileSize = std::function<qint64(const QString& name)>;
  static constexpr qint64 kMostLooked = 1024;
  // The files noted, before the first looked for, whose rows are looked up
  // for the last row the run committed.
  static constexpr qint64 kMostBefore = 64;

  // Looks for the files of the run whose notes list them all.
  void Look(const RunNotes::Notes& notes, std::vector<Mark> marks, const RowHolds& rowHolds,
            const RowsOfDate& rowsOfDate, const RowOf& rowOf, const FileSize& fileSize);

  // The import of which the mark of that name is the copy, as the notes
  // would have noted it.
  std::optional<RunNotes::Import> CopyOf(const QString& mark) const;
  // The hash of the run's file of that index where a row holds it; empty
  // otherwise.
  QByteArray RowHash(qint64 index) const { return m_dictRowHashes.value(index); }
  // Whether it cannot be told whether the run's file of that index was
  // imported.
  bool Unknown(qint64 index) const;

 private:
  QHash<QString, RunNotes::Import> m_dictCopies;
  QHash<qint64, QByteArray> m_dictRowHashes;
  // The files that cannot be told: those from m_iLooked whose sources are
  // gone, and all from m_iUnknownFrom.
  qint64 m_iLooked = 0;
  std::vector<bool> m_abGone;
  qint64 m_iUnknownFrom = -1;
};
