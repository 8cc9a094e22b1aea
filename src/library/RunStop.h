#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class RuntimeException;

// What a run of imports or renames had done when a failure stopped it
// part-way, told in the failure's outcome (RuntimeException::setOutcome) in
// place of the raiser's, which knows only the import or rename in hand.
namespace RunStop {

// The names, each in quotes, a handful of them by name and the rest (those
// that follow in the user's order) counted: the first five (or `named`),
// then "and 2 more".
QString QuotedNames(const QStringList& names, qsizetype named = 5);

// The lists of names, each whole, under its heading with its count, for a
// message's details (ZNT::WithDetails); empty when the message names every
// file already. A list may show fewer names than it has (`count`, where it
// is not -1): the rest are counted after them.
struct DetailList {
  QString heading;
  QStringList names;
  qint64 count = -1;
};
QString Details(const std::vector<DetailList>& lists);

// "1 of the 3 PDF files was imported", "2 of the 3 search results were
// imported": `imported` of `n` things, `plural` naming them.
QString ImportedCount(qsizetype imported, qsizetype n, const QString& plural);

// A run of `n` imports stopped part-way, with `imported` of them imported
// and kept; `inDoubt`, the names of those whose commit failed at the disk
// and may be on it after all (the next start settles them, and tells);
// `notImported`, the names of the rest from the one the run stopped at,
// that one first. On a full disk, one that can only be read, one that
// failed (kDiskError; kDiskReadFailed, to read the library) or a library kept busy: how many were imported, which
// may have been and which were not, and that what was imported before is
// kept, unless the disk lost the last of it, when it went bad while the
// run went on (it failed, or it turned read-only after the run had
// imported something: one read-only before the run refuses its first
// write); by something in the way, once anything was imported, how many,
// whether the file in hand was undone, and which were never tried. Other failures, and a run that had imported nothing,
// keep the raiser's words. Lists cut short in the message are given whole
// in its details (ZNT::WithDetails).
void TellImportsStopped(RuntimeException& failure, int n, int imported, const QStringList& inDoubt,
                        const QStringList& notImported);

// A run of imports that a damaged library file refused: a sentence that
// tells how many files were imported (`imported`) and names those that were
// not (`notImported`, in order), out of the run's files, which are those two.
QString ImportsRefused(const QStringList& notImported, int imported);

// A run of renames that follows a change already saved, stopped by
// something in the way, or by a full disk, one that can only be read or one
// that failed, after `renamed` files got their new names: the change was
// saved, how many of the run's files got their new names, and which keep
// their old ones (`kept`, their names in the run's order: those that failed
// on their own before, the file in hand, and those never tried), and which
// may have got their new names (`inDoubt`: a commit that failed at the
// disk); and, when the disk failed or turned read-only after files got
// their new names, that it may have lost the last of them. Other failures
// keep the raiser's words.
void TellRenamesStopped(RuntimeException& failure, int renamed, const QStringList& kept,
                        const QStringList& inDoubt = {});

}  // namespace RunStop
