/*
 * Builds the one message that tells the user what the start's recovery settled, from a Settled
 * record. Tell goes through each cut-off run first (TellRun), then the loose imports, the kept
 * copies, the files in doubt, the renames, and the put-back, repaired, changed, non-file and
 * unrecorded files. Each part that has names adds one sentence to a Message and one heading with
 * its full list to the message's details. Named carries a part's joined names and whether there is
 * only one, so each sentence picks its singular or plural words. The text is logged, then handed
 * to the user with the details as a note.
 */
#include "library/RecoveryWords.h"

#include <QStringView>

#include <algorithm>
#include <numeric>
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
  // Two indices are needed because a run of digits can have a different length in each name, so
  // the positions drift apart.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Only where both names have a digit at their position is a whole run read as a number; a
    // digit against a letter is compared as a character.
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // By value: without leading zeros, the longer is the greater.
      QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      // For example, "gen10" and "gen2" give runs "10" and "2"; "2" is shorter, so "gen2" comes
      // first. "007" is trimmed to "7" first, and a run of zeros keeps one "0".
      if (da.size() != db.size()) return da.size() < db.size();
      // The runs have the same length, so comparing their digits as text orders them by value.
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    // Comparing case-folded characters makes "Report" and "report" tie here, so letter case alone
    // never decides the order at this step.
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // When one name ends first, the name with less left over comes first. If both end together,
  // plain comparison breaks the tie so the order stays strict, for example "a01" before "a1".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}


// The names, in quotes, a handful by name and the rest counted.
struct Named {
  // The names joined with commas, at most kNamed of them, and an "and N more" tail when there are
  // more.
  QString names;
  // True only when the list counts exactly one name. Of uses it to choose between the singular and
  // plural wording.
  bool one;
  QString Of(const char* single, const char* plural) const { return QString::fromUtf8(one ? single : plural); }
};

// The sentences of the message and the lists of its details.
class Message {
 public:
  // A handful of the list's names, sorted as a person reads them and each
  // with what it is told with in parentheses (`told` and its note, where
  // it has one), the rest counted; the list goes to the details under its
  // heading.
  Named List(const QString& heading, const NameList& list, const char* told = "") {
    // The list's indices are sorted instead of the names themselves, so each name keeps its note
    // at the same index.
    std::vector<qsizetype> order(std::size_t(list.names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return ReadsBefore(list.names[a], list.names[b]); });
    QStringList shown, listed;
    for (const qsizetype i : order) {
      // Each name is put between curly quotes, both in the sentence and in the noted detail
      // entries.
      const QString quoted = QStringLiteral("\u201c%1\u201d").arg(list.names[i]);
      // An empty note means the name is shown without the parenthesis and without `told`.
      const bool noted = !list.notes[i].isEmpty();
      const QString entry =
          noted ? QStringLiteral("%1 (%2 \u201c%3\u201d)").arg(quoted, QString::fromUtf8(told), list.notes[i]) : quoted;
      shown << entry;
      // The details hold the bare name unless it has a note. In that case they hold the same
      // quoted entry as the sentence.
      listed << (noted ? entry : list.names[i]);
    }
    // Every name goes to the details, whether or not the sentence names it.
    m_aoDetails.push_back({heading, listed, list.count});
    QString names = shown.mid(0, kNamed).join(QStringLiteral(", "));
    // The tail is counted from list.count, not from the names shown. With a count of 7, five names
    // are shown, then " and 2 more".
    if (list.count > kNamed) names += QStringLiteral(" and %1 more").arg(list.count - kNamed);
    return {names, list.count == 1};
  }
  Named List(const QString& heading, const QStringList& names, const QStringList& notes = {}, const char* told = "") {
    NameList list;
    // QStringList::value gives an empty string past the end of the list, so names without a note,
    // or a shorter notes list, get no note.
    for (qsizetype i = 0; i < names.size(); ++i) list.Add(names[i], notes.value(i));
    return List(heading, list, told);
  }
  void operator<<(const QString& sentence) { m_arsTold << sentence; }
  // The sentences are joined with single spaces, in the order they were added.
  QString Text() const { return m_arsTold.join(QLatin1Char(' ')); }
  QString Details() const { return RunStop::Details(m_aoDetails); }

 private:
  QStringList m_arsTold;
  std::vector<RunStop::DetailList> m_aoDetails;
};

// The words of copies kept, their sources gone: each with the file it was
// imported from.
void TellKept(Message& told, const NameList& kept) {
  // An empty list adds no sentence and no detail heading. The same holds for every Tell function
  // and block below.
  if (kept.isEmpty()) return;
  const Named files = told.List(QStringLiteral("Kept, their sources gone"), kept, "from");
  // The same %5 fills three places, so the sentence says "it" or "them" throughout.
  told << QStringLiteral("%1 %2 kept in the library folder: %3 cut off and %4 gone; import %5 to have %5 in the "
                         "library, or delete %5.")
              .arg(files.names, files.Of("was", "were"), files.Of("its import was", "their imports were"),
                   files.Of("its source is", "their sources are"), files.Of("it", "them"));
}

// The files in doubt that were imported after all.
void TellAfterAll(Message& told, const NameList& files) {
  if (files.isEmpty()) return;
  const Named named = told.List(QStringLiteral("Imported after all"), files);
  told << QStringLiteral("%1 %2 imported after all: %3 in the library.")
              .arg(named.names, named.Of("was", "were"), named.Of("it is", "they are"));
}

// The files in doubt that were not imported after all.
void TellNotAfterAll(Message& told, const NameList& files) {
  if (files.isEmpty()) return;
  const Named named = told.List(QStringLiteral("Not imported after all"), files);
  told << QStringLiteral("%1 %2 not imported after all: import %3 again.")
              .arg(named.names, named.Of("was", "were"), named.Of("it", "them"));
}

// A run of many files cut off, as the library in place holds it.
void TellRun(Message& told, const Settled::Run& run) {
  // When the run's notes were lost, no per-file lists are told. Only the count of documents the
  // library holds from that run and the run's date are given.
  if (!run.known) {
    // The zero and one cases are written out so the sentence never reads "1 documents".
    const QString rows = run.imported == 0   ? QStringLiteral("no document")
                         : run.imported == 1 ? QStringLiteral("1 document")
                                             : QStringLiteral("%1 documents").arg(run.imported);
    told << QStringLiteral("Sheafwell cannot tell which of the PDF files of an import that was cut off were "
                           "imported, as what it noted of them was lost or cut short: the library holds %1 imported "
                           "by it (import date %2).")
                .arg(rows, run.date);
  } else if (!run.boxTold) {
    // A run whose account was told elsewhere (boxTold) skips this count and its lists, but the
    // in-doubt, lost and kept parts below are still told.
    told << (run.imported == 1 ? QStringLiteral("1 of the %1 PDF files of an import that was cut off was imported.")
                                     .arg(run.files)
                               : QStringLiteral("%1 of the %2 PDF files of an import that was cut off were imported.")
                                     .arg(run.imported)
                                     .arg(run.files));
    if (!run.toImport.isEmpty()) {
      const Named files = told.List(QStringLiteral("Not imported"), run.toImport);
      // Example: 3 to import again, 2 kept and 1 unknown make "Of the other 6, these 3 are the
      // only ones to import again".
      const qint64 others = run.toImport.count + run.kept.count + run.unknown.count;
      // The shorter wording is used only when the files to import again are the only other files
      // of the run.
      told << (run.kept.isEmpty() && run.unknown.isEmpty()
                   ? (files.one ? QStringLiteral("This one was not, and is the only one to import again: %1.")
                                : QStringLiteral("These %2 were not, and are the only ones to import again: %1."))
                         .arg(files.names)
                         .arg(run.toImport.count)
                   : (files.one ? QStringLiteral("Of the other %2, this one is the only one to import again: %1.")
                                : QStringLiteral("Of the other %2, these %3 are the only ones to import again: %1."))
                         .arg(files.names)
                         .arg(others)
                         .arg(run.toImport.count));
      // Removal is told as "them" only when every file to import again was removed. Otherwise it
      // gives the count, such as "2 of them".
      if (run.removed > 0) {
        told << QStringLiteral("Sheafwell removed what was copied of %1 into the library folder.")
                    .arg(run.removed == run.toImport.count ? files.Of("it", "them")
                                                           : QStringLiteral("%1 of them").arg(run.removed));
      }
    }
    if (!run.unknown.isEmpty()) {
      const Named files = told.List(QStringLiteral("Cannot be told"), run.unknown);
      told << QStringLiteral("Sheafwell cannot tell whether %1 %2 imported, as what it noted of %3 was lost and %4 no "
                             "longer where %5 imported from: look for %3 in the library before you import %3 again.")
                  .arg(files.names, files.Of("was", "were"), files.Of("it", "them"),
                       files.Of("the file is", "the files are"), files.Of("it was", "they were"));
    }
  }
  // These parts are told for every run, including a run with lost notes or one told elsewhere.
  TellAfterAll(told, run.afterAll);
  TellNotAfterAll(told, run.notAfterAll);
  // These imports are noted as committed, but the library in place has no row for them.
  if (!run.lost.isEmpty()) {
    const Named files = told.List(QStringLiteral("Told as imported, not in the library"), run.lost);
    told << QStringLiteral("%1 %2 told as imported, but the library does not hold %3: the disk may have lost %3, or a "
                           "library file from before was put back. Import %3 again.")
                .arg(files.names, files.Of("was", "were"), files.Of("it", "them"));
  }
  TellKept(told, run.kept);
}

}  // namespace

// Runs are told first, then the parts that no run holds. The order of the blocks below is the
// order of the sentences in the message.
void Tell(const Settled& settled) {
  Message told;
  const auto list = [&](const QString& heading, const QStringList& names) { return told.List(heading, names); };
  for (const Settled::Run& run : settled.runs) TellRun(told, run);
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
  NameList kept, afterAll, notAfterAll;
  // importsKeptFrom is read at each index of importsKept, so the two lists must be parallel and at
  // least as long. Each kept copy is told with its source.
  for (qsizetype i = 0; i < settled.importsKept.size(); ++i) kept.Add(settled.importsKept[i], settled.importsKeptFrom[i]);
  for (const QString& name : settled.importedAfterAll) afterAll.Add(name);
  for (const QString& name : settled.notImportedAfterAll) notAfterAll.Add(name);
  TellKept(told, kept);
  TellAfterAll(told, afterAll);
  TellNotAfterAll(told, notAfterAll);
  // Renames finished or undone: what became of the names, and what
  // Sheafwell did to the renames.
  const auto renames = [&](const QStringList& names, const QString& heading, const char* one, const char* many,
                           const QString& did) {
    // Renames that finished and renames that were undone share this wording, and differ only in
    // their verb phrases and heading.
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
    // The verb agrees with "record"/"records": "its record calls" versus "their records call".
    told << QStringLiteral("%1 had lost what was written to %2, and Sheafwell put back the PDF %3 %4 for.")
                .arg(files.names, files.Of("it", "them"), files.Of("its record", "their records"),
                     files.Of("calls", "call"));
  }
  // changedKeptAs runs parallel to changed. An empty entry means no earlier PDF was kept for that
  // file.
  if (!settled.changed.isEmpty()) {
    // Each changed file with the name its earlier PDF is kept under.
    if (settled.changed.size() == 1) {
      // A single changed file gets a sentence of its own, naming the kept copy where there is one,
      // instead of going through List.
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
      // Here changedKeptAs serves as the notes, so only files with a kept copy get "(the PDF it
      // held before kept as …)".
      const Named files = told.List(QStringLiteral("Changed since, left as they are"), settled.changed,
                                    settled.changedKeptAs, "the PDF it held before kept as");
      told << QStringLiteral("These files had changed since the import or rename that was cut off, and Sheafwell "
                             "left them as they are: %1. No record names the PDFs they held before: import them to "
                             "have them in the library, or delete them if they are not needed.")
                  .arg(files.names);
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
  // The log gets only the settled sentences, without the opening line about why the run was cut
  // off.
  qCInfo(lcLibrary).noquote() << "Settled at the start:" << told.Text();
  // The details come from all the lists gathered while the sentences were built, so they are read
  // only after every part has been told.
  AppServices::TellUser(
      QStringLiteral("Sheafwell settled an import or a rename that was cut off"),
      ZNT::WithDetails(QStringLiteral("An import or a rename of this library was cut off before it ended (Sheafwell "
                                      "was stopped, the computer lost power, or the disk failed). ") +
                           told.Text(),
                       told.Details()),
      ZNT::kAlertNote);
}

}  // namespace RecoveryWords
