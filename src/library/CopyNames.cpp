/*
 * Builds and recognises the file names used in the library folder: numbered PDF copy names, their
 * stems, and the names of the run folders that hold pending marks.
 */
#include "library/CopyNames.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

#include "foundation/LetterCase.h"

namespace CopyNames {

const QLatin1String kPdfExtension(".pdf");
const QLatin1String kPendingFolder(".sheafwell-pending");
const QLatin1String kRunFolderPrefix("run-");

namespace {

QString WithoutExtension(const QString& name) {
  return name.endsWith(kPdfExtension, Qt::CaseInsensitive) ? name.chopped(kPdfExtension.size()) : name;
}

bool IsLettersAndDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    // ASCII letters and digits only; an empty text fails.
    if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
  }
  return true;
}

}  // namespace

bool IsItemName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

bool IsCopyName(const QString& name) { return IsItemName(name) && name.endsWith(kPdfExtension, Qt::CaseInsensitive); }

QString NameInSequence(const QString& base, qint64 n) {
  // For example, base "scan" gives scan.pdf for 0 and scan-2.pdf for 2.
  return n == 0 ? base + kPdfExtension : base + QLatin1Char('-') + QString::number(n) + kPdfExtension;
}

QString StemOfCopyName(const QString& copyName) {
  if (!copyName.endsWith(kPdfExtension, Qt::CaseInsensitive)) return copyName;
  QString name = WithoutExtension(copyName);
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1) >= QLatin1Char('0') && name.at(end - 1) <= QLatin1Char('9')) --end;
  // The loop walks back over trailing ASCII digits, and the name is cut only when a "-" comes
  // before them: report-12.pdf gives report, but report12.pdf stays report12.
  if (end > 0 && name.at(end - 1) == QLatin1Char('-')) name.truncate(end - 1);
  return name;
}

bool NameFollowsBase(const QString& copyName, const QString& base) {
  // A base that itself ends in "-" and digits matches before the suffix is cut.
  for (const QString& stem : {WithoutExtension(copyName), StemOfCopyName(copyName)}) {
    // For base scan-2, scan-2.pdf matches on the first stem, and scan-2-1.pdf matches on the
    // second, which is scan-2.
    if (LetterCase::Same(stem, base)) return true;
  }
  return false;
}

bool IsRunFolderName(const QString& name, QString* libraryId) {
  if (!name.startsWith(kRunFolderPrefix)) return false;
  const QStringList parts = name.mid(kRunFolderPrefix.size()).split(QLatin1Char('-'));
  // At most two parts, each made of letters and digits and not empty: run-a1 gives an empty id,
  // run-a1-lib7 gives lib7, and run-a-b-c and run-a- fail.
  if (parts.size() > 2 || !std::all_of(parts.begin(), parts.end(), IsLettersAndDigits)) return false;
  *libraryId = parts.value(1);
  return true;
}

}  // namespace CopyNames
