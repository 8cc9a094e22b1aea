#include "library/RunStop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/AlertDetails.h"
#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"

namespace RunStop {
namespace {

using Cause = RuntimeException::FailureCause;

// How many names a message gives before it counts the rest (QuotedNames).
constexpr qsizetype kNamed = 5;

QString Quoted(const QString& name) { return QStringLiteral("\u201c%1\u201d").arg(name); }

// How a run stopped by the disk is told: the start of the headline, what
// the disk did to the run (`stopped`: the import or the renames) and the
// start of what to do; an empty headline for a failure that is not the
// disk's.
struct DiskStop {
  QString headline, account, todo;
};

DiskStop StoppedByTheDisk(Cause cause, const QString& stopped) {
  switch (cause) {
    case Cause::kDiskFull:
      return {QStringLiteral("The disk is full: "),
              QStringLiteral("%1, and %2 stopped.").arg(DiskFullAccount(QStringLiteral("your library")), stopped),
              QStringLiteral("Make room on the disk, then ")};
    case Cause::kReadOnlyDisk:
      return {QStringLiteral("The disk is read-only: "),
              QStringLiteral("%1, and %2 stopped.").arg(ReadOnlyDiskAccount(QStringLiteral("your library")), stopped),
              QStringLiteral("Once the disk can be written again, ")};
    case Cause::kDiskError:
      return {QStringLiteral("The disk failed: "),
              QStringLiteral("%1, and %2 stopped.").arg(DiskErrorAccount(QStringLiteral("your library")), stopped),
              DiskErrorTodo()};
    case Cause::kDiskReadFailed:
      return {QStringLiteral("The disk failed: "),
              QStringLiteral("%1, and %2 stopped. %3")
                  .arg(DiskReadErrorAccount(QStringLiteral("your library")), stopped, DiskReadErrorKept()),
              DiskReadErrorTodo() + QStringLiteral(" and ")};
    case Cause::kLibraryBusy:
      return {QStringLiteral("The library is busy: "),
              QStringLiteral("%1 %2 stopped.").arg(LibraryBusyAccount(), stopped.front().toUpper() + stopped.mid(1)),
              QStringLiteral("Wait a moment, then ")};
    default:
      return {};
  }
}


// The files whose commit failed at the disk: `done` ("been imported") may
// or may not be on it; the next start finds out.
QString InDoubtWords(const QStringList& inDoubt, const QString& doneOne, const QString& doneMany) {
  return (inDoubt.size() == 1 ? QStringLiteral("The file %1 may have %2 all the same, as the disk failed while it "
                                               "was being stored.")
                                    .arg(QuotedNames(inDoubt), doneOne)
                              : QStringLiteral("These files may have %2 all the same, as the disk failed while "
                                               "they were being stored: %1.")
                                    .arg(QuotedNames(inDoubt), doneMany)) +
         QStringLiteral(" The next start of Sheafwell finds out, and tells which did.");
}

// Whether the disk that stopped a run, which had committed `committed`
// files before, went bad while the run went on: it failed (an I/O error),
// or it turned read-only since the run committed what it had. Such a disk
// may have lost the last of what it said it had stored (a disk made
// read-only by the system after an error among them). One that was
// read-only before the run refused the run's first write, and the run
// committed nothing.
bool WentBadDuringTheRun(Cause cause, qsizetype committed) {
  return cause == Cause::kDiskError || cause == Cause::kDiskReadFailed ||
         (cause == Cause::kReadOnlyDisk && committed > 0);
}

// What became of what the run did before it stopped. A disk that went bad
// while the run went on may have lost even what it said it had stored: the
// start tells of it then.
QString KeptBefore(bool wentBad, const QString& done) {
  return wentBad ? QStringLiteral("What was %1 before is kept, unless the failing disk lost the last of it: the "
                                  "next start of Sheafwell tells of anything it finds unfinished.")
                       .arg(done)
                 : QStringLiteral("What was %1 before is kept.").arg(done);
}

}  // namespace

QString Details(const std::vector<DetailList>& lists) {
  const auto count = [](const DetailList& list) { return list.count < 0 ? qint64(list.names.size()) : list.count; };
  if (std::none_of(lists.begin(), lists.end(), [&](const DetailList& list) { return count(list) > kNamed; })) {
    return QString();
  }
  QStringList parts;
  for (const DetailList& list : lists) {
    if (count(list) == 0) continue;
    QString names = list.names.join(QLatin1Char('\n'));
    if (count(list) > list.names.size()) names += QStringLiteral("\nand %1 more").arg(count(list) - list.names.size());
    parts << QStringLiteral("%1 (%2):\n%3").arg(list.heading).arg(count(list)).arg(names);
  }
  return parts.join(QStringLiteral("\n\n"));
}

QString QuotedNames(const QStringList& names, qsizetype named) {
  QStringList quoted;
  for (const QString& name : names.mid(0, named)) quoted << Quoted(name);
  QString text = quoted.join(QStringLiteral(", "));
  if (names.size() > named) text += QStringLiteral(" and %1 more").arg(names.size() - named);
  return text;
}

QString ImportedCount(qsizetype imported, qsizetype n, const QString& plural) {
  return imported == 1 ? QStringLiteral("1 of the %1 %2 was imported").arg(n).arg(plural)
                       : QStringLiteral("%1 of the %2 %3 were imported").arg(imported).arg(n).arg(plural);
}

void TellImportsStopped(RuntimeException& failure, int n, int imported, const QStringList& inDoubt,
                        const QStringList& notImported) {
  QString count = imported == 0 && !inDoubt.isEmpty()
                      ? (inDoubt.size() == 1 ? QStringLiteral("1 of the %1 PDF files may have been imported").arg(n)
                                             : QStringLiteral("%1 of the %2 PDF files may have been imported")
                                                   .arg(inDoubt.size())
                                                   .arg(n))
                      : ImportedCount(imported, n, QStringLiteral("PDF files"));
  if (imported > 0 && !inDoubt.isEmpty()) count += QStringLiteral(", and %1 may have been").arg(inDoubt.size());
  count += QLatin1Char('.');
  const QString details = Details({{QStringLiteral("May have been imported"), inDoubt},
                                   {QStringLiteral("Not imported"), notImported}});
  const DiskStop disk = StoppedByTheDisk(failure.Cause(), QStringLiteral("the import"));
  if (!disk.headline.isEmpty()) {
    QStringList told{disk.account};
    if (!inDoubt.isEmpty()) told << InDoubtWords(inDoubt, QStringLiteral("been imported"), QStringLiteral("been imported"));
    if (!notImported.isEmpty()) {
      told << QStringLiteral("These files were not imported: %1.").arg(QuotedNames(notImported));
    }
    told << KeptBefore(WentBadDuringTheRun(failure.Cause(), imported), QStringLiteral("imported"));
    if (!notImported.isEmpty()) told << disk.todo + QStringLiteral("import the files that were not imported.");
    failure.setOutcome(disk.headline + count, ZNT::WithDetails(told.join(QLatin1Char(' ')), details));
    return;
  }
  // With nothing imported, the raiser's words ("nothing was imported") are true.
  if (failure.Cause() != Cause::kItemInTheWay || failure.StopHeadline().isEmpty() || imported == 0) return;
  QStringList told;
  told << (failure.StopUndidWorkInHand() ? QStringLiteral("The import stopped at %1, which was undone.")
                                         : QStringLiteral("The import stopped at %1, which was not imported."))
              .arg(Quoted(notImported.value(0)));
  const QStringList untried = notImported.mid(1);
  if (untried.size() == 1) {
    told << QStringLiteral("The file after it was not tried: %1.").arg(QuotedNames(untried));
  } else if (!untried.isEmpty()) {
    told << QStringLiteral("The %1 files after it were not tried: %2.").arg(untried.size()).arg(QuotedNames(untried));
  }
  told << QStringLiteral("What was imported before is kept.") << failure.StopAccount();
  failure.setOutcome(failure.StopHeadline() + QStringLiteral(": ") + count,
                     ZNT::WithDetails(told.join(QLatin1Char(' ')), details));
}

QString ImportsRefused(const QStringList& notImported, int imported) {
  const qsizetype files = imported + notImported.size();
  if (files == 1 && notImported.size() == 1) {
    return QStringLiteral("The PDF file %1 was not imported.").arg(Quoted(notImported.front()));
  }
  if (imported == 0) {
    return QStringLiteral("None of the %1 PDF files was imported: %2.").arg(files).arg(QuotedNames(notImported));
  }
  return ImportedCount(imported, files, QStringLiteral("PDF files")) +
         QStringLiteral("; these were not: %1.").arg(QuotedNames(notImported));
}

void TellRenamesStopped(RuntimeException& failure, int renamed, const QStringList& kept,
                        const QStringList& inDoubt) {
  const DiskStop disk = StoppedByTheDisk(failure.Cause(), QStringLiteral("the renames"));
  const bool inTheWay = failure.Cause() == Cause::kItemInTheWay && !failure.StopHeadline().isEmpty();
  if ((disk.headline.isEmpty() && !inTheWay) || (kept.isEmpty() && inDoubt.isEmpty())) return;
  const qsizetype files = renamed + kept.size() + inDoubt.size();
  const QString details = Details({{QStringLiteral("May have got their new names"), inDoubt},
                                   {QStringLiteral("Keep their old names"), kept}});
  const QString doubtWords = inDoubt.isEmpty() ? QString()
                                          : QLatin1Char(' ') + InDoubtWords(inDoubt, QStringLiteral("got its new name"), QStringLiteral("got their new names"));
  const qsizetype doubt = inDoubt.size();
  QString count =
      doubt == 0 && files == 1 ? QStringLiteral("the PDF file keeps its old name")
      : doubt == 0 && renamed == 0 ? QStringLiteral("the %1 PDF files keep their old names").arg(files)
      : renamed == 0 && files == 1 ? QStringLiteral("the PDF file may have got its new name")
      : renamed == 0 && doubt == 1 ? QStringLiteral("1 of the %1 PDF files may have got its new name").arg(files)
      : renamed == 0 ? QStringLiteral("%1 of the %2 PDF files may have got their new names").arg(doubt).arg(files)
      : renamed == 1 ? QStringLiteral("1 of the %1 PDF files got its new name").arg(files)
                     : QStringLiteral("%1 of the %2 PDF files got their new names").arg(renamed).arg(files);
  if (renamed > 0 && doubt > 0) count += QStringLiteral(", and %1 may have").arg(doubt);
  count += QLatin1Char('.');
  const QString keeping =
      kept.isEmpty() ? QStringLiteral("Your changes were saved.")
      : kept.size() == 1
          ? QStringLiteral("Your changes were saved, but the PDF file %1 keeps its old name.").arg(QuotedNames(kept))
          : QStringLiteral("Your changes were saved, but these PDF files keep their old names: %1.")
                .arg(QuotedNames(kept));
  if (!disk.headline.isEmpty()) {
    // The renames the run committed are told only when the disk may have
    // lost the last of them.
    const QString lost = renamed > 0 && WentBadDuringTheRun(failure.Cause(), renamed)
                             ? QLatin1Char(' ') + KeptBefore(true, QStringLiteral("renamed"))
                             : QString();
    failure.setOutcome(disk.headline + count,
                       ZNT::WithDetails(disk.account + QLatin1Char(' ') + keeping + doubtWords + lost +
                                            QLatin1Char(' ') + disk.todo + QStringLiteral("try again."),
                                        details));
    return;
  }
  failure.setOutcome(failure.StopHeadline() + QStringLiteral(": ") + count,
                     ZNT::WithDetails(keeping + doubtWords + QLatin1Char(' ') + failure.StopAccount(), details));
}

}  // namespace RunStop
