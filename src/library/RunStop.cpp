#include "library/RunStop.h"

#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"

namespace RunStop {
namespace {

using Cause = RuntimeException::FailureCause;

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
              QStringLiteral("There is no room left on the disk that holds your library, or your share of it is "
                             "used up, and %1 stopped.")
                  .arg(stopped),
              QStringLiteral("Make room on the disk, then ")};
    case Cause::kReadOnlyDisk:
      return {QStringLiteral("The disk is read-only: "),
              QStringLiteral("%1, and %2 stopped.").arg(ReadOnlyDiskAccount(QStringLiteral("your library")), stopped),
              QStringLiteral("Once the disk can be written again, ")};
    case Cause::kDiskError:
      return {QStringLiteral("The disk failed: "),
              QStringLiteral("%1, and %2 stopped.").arg(DiskErrorAccount(QStringLiteral("your library")), stopped),
              DiskErrorTodo()};
    default:
      return {};
  }
}

}  // namespace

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

void TellImportsStopped(RuntimeException& failure, const QStringList& files, int stoppedAt, int imported) {
  const qsizetype n = files.size();
  const QString count = ImportedCount(imported, n, QStringLiteral("PDF files")) + QLatin1Char('.');
  const DiskStop disk = StoppedByTheDisk(failure.Cause(), QStringLiteral("the import"));
  if (!disk.headline.isEmpty()) {
    failure.setOutcome(disk.headline + count,
                       disk.account +
                           QStringLiteral(" These files were not imported: %1. What was imported before is kept. "
                                          "%2import the files that were not imported.")
                               .arg(QuotedNames(files.mid(stoppedAt)), disk.todo));
    return;
  }
  // With nothing imported, the raiser's words ("nothing was imported") are true.
  if (failure.Cause() != Cause::kItemInTheWay || failure.StopHeadline().isEmpty() || imported == 0) return;
  QStringList told;
  told << (failure.StopUndidWorkInHand() ? QStringLiteral("The import stopped at %1, which was undone.")
                                         : QStringLiteral("The import stopped at %1, which was not imported."))
              .arg(Quoted(files.value(stoppedAt)));
  const QStringList untried = files.mid(stoppedAt + 1);
  if (untried.size() == 1) {
    told << QStringLiteral("The file after it was not tried: %1.").arg(QuotedNames(untried));
  } else if (!untried.isEmpty()) {
    told << QStringLiteral("The %1 files after it were not tried: %2.").arg(untried.size()).arg(QuotedNames(untried));
  }
  told << QStringLiteral("What was imported before is kept.") << failure.StopAccount();
  failure.setOutcome(failure.StopHeadline() + QStringLiteral(": ") + count, told.join(QLatin1Char(' ')));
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

void TellRenamesStopped(RuntimeException& failure, int renamed, const QStringList& kept) {
  const DiskStop disk = StoppedByTheDisk(failure.Cause(), QStringLiteral("the renames"));
  const bool inTheWay = failure.Cause() == Cause::kItemInTheWay && !failure.StopHeadline().isEmpty();
  if ((disk.headline.isEmpty() && !inTheWay) || kept.isEmpty()) return;
  const qsizetype files = renamed + kept.size();
  const QString count =
      files == 1     ? QStringLiteral("the PDF file keeps its old name.")
      : renamed == 0 ? QStringLiteral("the %1 PDF files keep their old names.").arg(files)
      : renamed == 1 ? QStringLiteral("1 of the %1 PDF files got its new name.").arg(files)
                     : QStringLiteral("%1 of the %2 PDF files got their new names.").arg(renamed).arg(files);
  const QString keeping =
      kept.size() == 1
          ? QStringLiteral("Your changes were saved, but the PDF file %1 keeps its old name.").arg(QuotedNames(kept))
          : QStringLiteral("Your changes were saved, but these PDF files keep their old names: %1.")
                .arg(QuotedNames(kept));
  if (!disk.headline.isEmpty()) {
    failure.setOutcome(disk.headline + count,
                       disk.account + QLatin1Char(' ') + keeping + QLatin1Char(' ') + disk.todo +
                           QStringLiteral("try again."));
    return;
  }
  failure.setOutcome(failure.StopHeadline() + QStringLiteral(": ") + count,
                     keeping + QLatin1Char(' ') + failure.StopAccount());
}

}  // namespace RunStop
