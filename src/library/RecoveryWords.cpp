#include "library/RecoveryWords.h"

#include <QStringView>

#include <algorithm>
#include <utility>

#include "foundation/AlertCodes.h"
#include "foundation/AlertDetails.h"
#include "foundation/AppServices.h"
#include "library/LibraryLog.h"
#include "library/RunStop.h"

namespace RecoveryWords {
namespace {

// Names told by the handful, the rest counted; all of them in the details.
constexpr qsizetype kNamed = 5;

// Whether `a` goes before `b` as a person reads them: letter case aside,
// and a run of digits by its value ("gen2" before "gen10").
bool ReadsBefore(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // By value: without leading zeros, the longer is the greater.
      QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      if (da.size() != db.size()) return da.size() < db.size();
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

QStringList Sorted(QStringList names) {
  std::stable_sort(names.begin(), names.end(), ReadsBefore);
  return names;
}

// The names, in quotes, a handful by name and the rest counted.
struct Named {
  QString names;
  bool one;
  QString Of(const char* single, const char* plural) const { return QString::fromUtf8(one ? single : plural); }
};
Named NamesOf(const QStringList& names) { return {RunStop::QuotedNames(names, kNamed), names.size() == 1}; }

// Each name with what is told of it in parentheses (none where that is
// empty), sorted: a handful shown, the rest counted; the whole list goes to
// the details under its heading.
QString ShownPairs(const QString& heading, const QStringList& names, const QStringList& of, const char* told,
                   std::vector<std::pair<QString, QStringList>>& details) {
  QStringList pairs, listed;
  for (qsizetype i = 0; i < names.size(); ++i) {
    pairs << (of[i].isEmpty() ? QStringLiteral("\u201c%1\u201d").arg(names[i])
                              : QStringLiteral("\u201c%1\u201d (%2 \u201c%3\u201d)")
                                    .arg(names[i], QString::fromUtf8(told), of[i]));
  }
  pairs = Sorted(pairs);
  details.emplace_back(heading, pairs);
  QString shown = pairs.mid(0, kNamed).join(QStringLiteral(", "));
  if (pairs.size() > kNamed) shown += QStringLiteral(" and %1 more").arg(pairs.size() - kNamed);
  return shown;
}

}  // namespace

void Tell(const Settled& settled) {
  QStringList told;
  std::vector<std::pair<QString, QStringList>> details;
  const auto list = [&](const QString& heading, const QStringList& names) {
    const QStringList sorted = Sorted(names);
    details.emplace_back(heading, sorted);
    return NamesOf(sorted);
  };
  for (const Settled::Run& run : settled.runs) {
    QString count = run.imported == 1
                        ? QStringLiteral("1 of the %1 PDF files of an import that was cut off was imported.")
                              .arg(run.files)
                        : QStringLiteral("%1 of the %2 PDF files of an import that was cut off were imported.")
                              .arg(run.imported)
                              .arg(run.files);
    if (!run.notImported.isEmpty()) {
      const Named files = list(QStringLiteral("Not imported"), run.notImported);
      count += QLatin1Char(' ') + (files.one ? QStringLiteral("This one was not, and is the only one to import "
                                                              "again: %1.")
                                             : QStringLiteral("These %2 were not, and are the only ones to import "
                                                              "again: %1."))
                                      .arg(files.names)
                                      .arg(run.notImported.size());
    }
    told << count;
  }
  if (!settled.notImported.isEmpty()) {
    const Named files = list(QStringLiteral("Not imported"), settled.notImported);
    told << QStringLiteral("The import of %1 did not finish, and Sheafwell removed what was copied of %2 into the "
                           "library folder: import %2 again.")
                .arg(files.names, files.Of("it", "them"));
  }
  if (!settled.inLibrary.isEmpty()) {
    const Named files = list(QStringLiteral("In the library already"), settled.inLibrary);
    told << QStringLiteral("The import of %1 did not finish, but the library holds the same %2 already: there is no "
                           "need to import %3 again.")
                .arg(files.names, files.Of("PDF", "PDFs"), files.Of("it", "them"));
  }
  if (!settled.importsKept.isEmpty()) {
    const bool one = settled.importsKept.size() == 1;
    const QString shown = ShownPairs(QStringLiteral("Kept, their sources gone"), settled.importsKept,
                                     settled.importsKeptFrom, "from", details);
    told << (one ? QStringLiteral("%1 was kept in the library folder: its import was cut off and its source is "
                                  "gone; import it to have it in the library, or delete it.")
                 : QStringLiteral("%1 were kept in the library folder: their imports were cut off and their "
                                  "sources are gone; import them to have them in the library, or delete them."))
                .arg(shown);
  }
  if (!settled.importedAfterAll.isEmpty()) {
    const Named files = list(QStringLiteral("Imported after all"), settled.importedAfterAll);
    told << QStringLiteral("%1 %2 imported after all: %3 in the library.")
                .arg(files.names, files.Of("was", "were"), files.Of("it is", "they are"));
  }
  // Renames finished or undone: what became of the names, and what
  // Sheafwell did to the renames.
  const auto renames = [&](const QStringList& names, const QString& heading, const char* one, const char* many,
                           const QString& did) {
    if (names.isEmpty()) return;
    const Named files = list(heading, names);
    told << QStringLiteral("%1 %2: Sheafwell %3 %4.")
                .arg(files.names, files.Of(one, many), did,
                     files.Of("the rename that was cut off", "the renames that were cut off"));
  };
  renames(settled.renamed, QStringLiteral("Have their new names"), "has its new name", "have their new names",
          QStringLiteral("finished"));
  renames(settled.notRenamed, QStringLiteral("Keep their old names"), "keeps its old name", "keep their old names",
          QStringLiteral("undid"));
  if (!settled.putBack.isEmpty()) {
    const Named files = list(QStringLiteral("Put back"), settled.putBack);
    told << QStringLiteral("%1 %2 missing, and Sheafwell put %3 back.")
                .arg(files.names, files.Of("was", "were"), files.Of("it", "them"));
  }
  if (!settled.repaired.isEmpty()) {
    const Named files = list(QStringLiteral("Put right"), settled.repaired);
    told << QStringLiteral("%1 had lost what was written to %2, and Sheafwell put back the PDF %3 %4 for.")
                .arg(files.names, files.Of("it", "them"), files.Of("its record", "their records"),
                     files.Of("calls", "call"));
  }
  if (!settled.changed.isEmpty()) {
    // Each changed file with the name its earlier PDF is kept under.
    if (settled.changed.size() == 1) {
      told << (settled.changedKeptAs.front().isEmpty()
                   ? QStringLiteral("\u201c%1\u201d had changed since the import or rename that was cut off: "
                                    "Sheafwell left it as it is.")
                         .arg(settled.changed.front())
                   : QStringLiteral("\u201c%1\u201d had changed since the import or rename that was cut off: "
                                    "Sheafwell left it as it is, and kept the PDF it held before as \u201c%2\u201d, "
                                    "which no record names: import it to have it in the library, or delete it if "
                                    "it is not needed.")
                         .arg(settled.changed.front(), settled.changedKeptAs.front()));
    } else {
      const QString shown = ShownPairs(QStringLiteral("Changed since, left as they are"), settled.changed,
                                       settled.changedKeptAs, "the PDF it held before kept as", details);
      told << QStringLiteral("These files had changed since the import or rename that was cut off, and Sheafwell "
                             "left them as they are: %1. No record names the PDFs they held before: import them to "
                             "have them in the library, or delete them if they are not needed.")
                  .arg(shown);
    }
  }
  if (!settled.notFiles.isEmpty()) {
    const Named files = list(QStringLiteral("Links or other items, left as they are"), settled.notFiles);
    told << QStringLiteral("%1 %2, not %3 in the library folder: Sheafwell left %4 as %5.")
                .arg(files.names, files.Of("is a link or another item", "are links or other items"),
                     files.Of("a PDF file", "PDF files"), files.Of("it", "them"), files.Of("it is", "they are"));
  }
  if (!settled.kept.isEmpty()) {
    const Named files = list(QStringLiteral("Kept, with no record"), settled.kept);
    told << QStringLiteral("No record of this library names %1, which an import or a rename that was cut off left: "
                           "Sheafwell kept %2 in the library folder, as %3 may hold the only copy of a PDF. Import "
                           "%2 to have %2 in the library, or delete %2 if %3 %4 not needed.")
                .arg(files.names, files.Of("it", "them"), files.Of("it", "they"), files.Of("is", "are"));
  }
  qCInfo(lcLibrary).noquote() << "Settled at the start:" << told.join(QLatin1Char(' '));
  AppServices::TellUser(
      QStringLiteral("Sheafwell settled an import or a rename that was cut off"),
      ZNT::WithDetails(QStringLiteral("An import or a rename of this library was cut off before it ended (Sheafwell "
                                      "was stopped, the computer lost power, or the disk failed). ") +
                           told.join(QLatin1Char(' ')),
                       RunStop::Details(details)),
      ZNT::kAlertNote);
}


}  // namespace RecoveryWords
