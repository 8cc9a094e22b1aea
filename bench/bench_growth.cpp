// How the library's everyday work grows with the library, and what indexing
// costs in a full library. Prints two tables and each figure beside its
// target.
//
// Growth (--growth), on libraries of 1,000, 10,000 and 50,000 documents
// (500 journals, three pages of text each), each once with two authors a
// document and once without authors, as a library of imported PDFs is:
// - list: every library document, with author and journal names, through
//   the document list as the library view loads it. Targets: under 30 ms
//   at 10,000 documents, under 150 ms at 50,000;
// - full-text search of two words with a third excluded, and title search
//   of one word, through the same list;
// - full-text search of a passage of 1,600 words copied from a document and
//   pasted into the search field (it finds that document). Target: under
//   50 ms at 10,000 documents;
// - showing every document: the library's list read anew and the library
//   view refilled, as when a search is cleared;
// - start-up: from the application object to the library view listing every
//   document, as the user starts the program.
// Each is the CPU time of the thread that does the work (the main thread;
// start-up also by the clock), the median and 95th percentile of several
// runs. Nothing may grow faster than the library: the exponents of the
// growth from 1,000 to 10,000 and from 10,000 to 50,000 documents (1 is
// linear) are at most 1.1. The whole is measured in three rounds; the table
// gives the medians of the rounds' figures and exponents.
//
// Indexing (--indexing): the CPU time of the process while the index thread
// indexes 100 PDF files of ten pages each into a library of 10,000 indexed
// documents of ten pages each, next to the same into an empty library, each
// the median of five rounds. Target: at most 1.1 times.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <sys/resource.h>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Preferences.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsIndexUpdateThread.h"
#include "support/TestEnvironment.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"
#include "BenchWindow.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 50000};
constexpr int kSizeCount = 3;
constexpr int kKinds[] = {bench::kAuthorsEach, 0};
constexpr int kJournals = 500;
constexpr int kPagesPerDocument = 3;
constexpr int kWordsPerPage = 80;
constexpr int kTitleWords = 8;
constexpr int kPastedWords = 1600;
constexpr int kRuns = 15;
constexpr int kRefills = 9;
constexpr int kRounds = 3;

constexpr int kIndexedFiles = 100;
constexpr int kIndexPages = 10;
constexpr int kFullLibrary = 10000;
constexpr int kFullLibraryPageWords = 30;
constexpr int kIndexRounds = 5;

using bench::ListCount;
using bench::ThreadCpuMs;
using bench::WordSource;

// Two words of middle frequency with a third excluded: a few per cent of
// the documents.
QString FullTextSearch() {
  return WordSource::Ranked(60) + QLatin1Char(' ') + WordSource::Ranked(90) + QStringLiteral(" -") +
         WordSource::Ranked(555);
}
const QString& TitleSearch() { return WordSource::Ranked(30); }

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Figure {
  double median = NAN;
  double p95 = NAN;
};

Figure Summary(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(std::ceil(q * double(samples.size())) - 1))];
  };
  return {at(0.5), at(0.95)};
}

double Median(std::vector<double> values) { return Summary(std::move(values)).median; }

// The thread CPU time of each of `runs` calls.
Figure Measure(int runs, const std::function<void()>& work) {
  work();  // warm up
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const double start = ThreadCpuMs();
    work();
    samples.push_back(ThreadCpuMs() - start);
  }
  return Summary(samples);
}

void Exec(SQLiteDatabase& db, const QString& sql, const QVariantList& values = {}) {
  ZNT_Database::SQLExecuteRaiseOnError(db, sql, values);
}

// A new library file open as DataFile::gDb in an empty folder.
bool OpenNewLibrary(const QString& folder) {
  DataFile::Close();
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/Library.rsd");
  return DataFile::Create(file) && DataFile::Open(file);
}

// `documents` indexed documents with their authors, journals and pages, in
// one transaction.
void FillLibrary(int documents, int pagesPerDocument, int wordsPerPage) {
  SQLiteDatabase& db = DataFile::Db();
  WordSource words(7);
  const int authors = std::max(100, documents * 6 / 10);
  Exec(db, QStringLiteral("BEGIN"));
  for (int j = 1; j <= kJournals; ++j) {
    Exec(db, QStringLiteral("INSERT INTO tblJournal(id, sName, bSearch) VALUES (?, ?, 0)"),
         {j, QStringLiteral("Journal of ") + words.Words(2)});
  }
  for (int a = 1; a <= authors; ++a) {
    Exec(db, QStringLiteral("INSERT INTO tblAuthor(id, sFirstname, sLastname, bSearch) VALUES (?, ?, ?, 0)"),
         {a, QStringLiteral("Given%1").arg(a), QStringLiteral("Family%1").arg(a)});
  }
  const QDateTime first(QDate(2015, 1, 5), QTime(9, 30));
  int page = 0;
  for (int d = 1; d <= documents; ++d) {
    const QDateTime imported = first.addDays(d / 40 * 9);
    Exec(db,
         QStringLiteral("INSERT INTO tblDocument(id, sFileName, sTitle, idJournal, iYear, dtImported, dtLastRead, "
                        "bFlag, bSearch, bTrash, bIndexed) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1)"),
         {d, QStringLiteral("%1.pdf").arg(d), words.Words(kTitleWords), 1 + d % kJournals, 1990 + d % 30,
          imported.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          d % 2 ? QVariant() : QVariant(imported.addDays(d % 400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))});
    for (int k = 0; k < bench::kAuthorsEach; ++k) {
      Exec(db, QStringLiteral("INSERT INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (?, ?, ?)"),
           {1 + (d * 7 + k * 1013) % authors, d, k + 1});
    }
    page = bench::AddPages(db, d, page, pagesPerDocument, wordsPerPage, words);
  }
  Exec(db, QStringLiteral("COMMIT"));
}

// ----------------------------------------------------------------- growth

enum RowId { kList, kFullText, kTitle, kPasted, kShowAll, kStartUpWall, kStartUpCpu, kRowCount };

struct RowInfo {
  const char* name;
  bool p95;  // a row of many runs shows its 95th percentile too
};
constexpr RowInfo kRows[kRowCount] = {{"list", true},
                                      {"full-text search", true},
                                      {"title search", true},
                                      {"full-text search, 1,600 words", true},
                                      {"show every document", true},
                                      {"start-up (wall)", false},
                                      {"start-up (main thread CPU)", false}};

// The index of a kind of library in the tables: 0 with authors, 1 without.
int KindIndex(int authors) { return authors > 0 ? 0 : 1; }
const char* KindName(int k) { return k == 0 ? "with authors" : "without authors"; }

// One round's figures: [row][kind index][size].
using RoundFigures = std::array<std::array<std::array<Figure, kSizeCount>, 2>, kRowCount>;

// What each search and list found, by kind and size.
struct Found {
  int list = 0, fullText = 0, title = 0, pasted = 0, shown = 0;
};

// CPU of showing every document in the library view: the library's list
// read anew and the view refilled, as when a search is cleared. `shown`
// gets the rows listed.
Figure MeasureShowAll(const QString& folder, int& shown) {
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  ccLibraryView view;
  view.resize(900, 700);
  view.setDocumentLibrary(library);
  view.show();
  view.ActivateView();
  const Figure figure = Measure(kRefills, [&] { library->Load(); });
  shown = view.lbDocuments()->ListCount();
  view.setDocumentLibrary(nullptr);
  return figure;
}

// Measures every row on the library of the kind, of kSizes[s] documents;
// false when the library cannot be opened or the program not started on it.
bool MeasureLibrary(bench::TwoLibraries& libraries, const QString& folder, size_t s, int kind, const QString& pasted,
                    RoundFigures& figures, Found& found) {
  const int k = KindIndex(kind);
  if (!libraries.Open(kind)) return false;
  figures[kList][k][s] = Measure(kRuns, [&] { found.list = ListCount(QString(), QString()); });
  figures[kFullText][k][s] =
      Measure(kRuns, [&] { found.fullText = ListCount(QStringLiteral("Document"), FullTextSearch()); });
  figures[kTitle][k][s] = Measure(kRuns, [&] { found.title = ListCount(QStringLiteral("Title"), TitleSearch()); });
  figures[kPasted][k][s] = Measure(kRuns, [&] { found.pasted = ListCount(QStringLiteral("Document"), pasted); });
  figures[kShowAll][k][s] = MeasureShowAll(folder, found.shown);
  DataFile::Close();
  const bench::LibraryLoan loan(libraries.File(kind));
  const std::optional<bench::StartUpTimes> times = loan.Lent() ? bench::StartUp(kSizes[s]) : std::nullopt;
  if (!times) return false;
  figures[kStartUpWall][k][s] = {times->wallMs, NAN};
  figures[kStartUpCpu][k][s] = {times->cpuMs, NAN};
  return true;
}

void PrintGrowth(const std::vector<RoundFigures>& rounds) {
  std::printf("\nGrowth with the library (ms; CPU of the working thread unless marked wall; medians of %d rounds)\n",
              kRounds);
  std::printf("%-46s %-6s", "", "");
  for (int size : kSizes) std::printf(" %10s", qPrintable(QLocale(QLocale::English).toString(size)));
  std::printf("  %11s %11s\n", "exp 1k-10k", "exp 10k-50k");
  for (int row = 0; row < kRowCount; ++row) {
    for (int k = 0; k < 2; ++k) {
      for (int p95 = 0; p95 <= int(kRows[row].p95); ++p95) {
        const auto value = [&](const RoundFigures& r, int s) {
          const Figure& f = r[row][k][s];
          return p95 ? f.p95 : f.median;
        };
        const std::string name = std::string(kRows[row].name) + ", " + KindName(k);
        std::printf("%-46s %-6s", p95 ? "" : name.c_str(), p95 ? "p95" : "median");
        for (int s = 0; s < kSizeCount; ++s) {
          std::vector<double> values;
          for (const RoundFigures& r : rounds) values.push_back(value(r, s));
          std::printf(" %10.1f", Median(values));
        }
        bool met = true;
        for (int step = 0; step + 1 < kSizeCount; ++step) {
          std::vector<double> exponents;
          for (const RoundFigures& r : rounds) {
            exponents.push_back(bench::GrowthExponent(value(r, step), value(r, step + 1),
                                                      double(kSizes[step + 1]) / kSizes[step]));
          }
          const double exponent = Median(exponents);
          met = met && !std::isnan(exponent) && exponent <= 1.1;
          std::printf(" %11.2f", exponent);
        }
        std::printf("  target <= 1.1: %s\n", met ? "met" : "NOT met");
      }
    }
  }
}

bool MeasureGrowth() {
  bench::TwoLibraries libraries[kSizeCount];
  QString folders[kSizeCount];
  QString passages[kSizeCount];
  for (int s = 0; s < kSizeCount; ++s) {
    QElapsedTimer clock;
    clock.start();
    folders[s] = testsupport::MakeTempFolder(QStringLiteral("growth"));
    if (!libraries[s].Build(folders[s], [&] { FillLibrary(kSizes[s], kPagesPerDocument, kWordsPerPage); }) ||
        !libraries[s].Open(bench::kAuthorsEach)) {
      std::printf("cannot create the library\n");
      return false;
    }
    // Copied from the middle of the library.
    passages[s] = bench::PassageOf(DataFile::Db(), kSizes[s] / 2, kPastedWords);
    std::fprintf(stderr, "Libraries of %d documents built in %.1f s\n", kSizes[s], double(clock.elapsed()) / 1e3);
  }
  std::vector<RoundFigures> rounds(kRounds);
  Found found[2][kSizeCount];
  for (int round = 0; round < kRounds; ++round) {
    std::fprintf(stderr, "Round %d of %d\n", round + 1, kRounds);
    for (int s = 0; s < kSizeCount; ++s) {
      for (int kind : kKinds) {
        if (!MeasureLibrary(libraries[s], folders[s], size_t(s), kind, passages[s], rounds[size_t(round)],
                            found[KindIndex(kind)][s])) {
          std::printf("measuring the library of %d documents failed\n", kSizes[s]);
          return false;
        }
      }
    }
  }
  std::printf("\nDocuments found (list and searches) and rows shown\n");
  for (int k = 0; k < 2; ++k) {
    for (int s = 0; s < kSizeCount; ++s) {
      const Found& f = found[k][s];
      std::printf("%6d documents %-16s list %6d  full-text %5d  title %5d  1,600 words %3d  shown %6d\n", kSizes[s],
                  KindName(k), f.list, f.fullText, f.title, f.pasted, f.shown);
    }
  }
  PrintGrowth(rounds);
  std::printf("\n");
  for (int k = 0; k < 2; ++k) {
    const auto median = [&](RowId row, int s) {
      std::vector<double> values;
      for (const RoundFigures& r : rounds) values.push_back(r[row][k][s].median);
      return Median(values);
    };
    const std::string kind = std::string(", ") + KindName(k);
    bench::Check("list of 10,000 documents" + kind, median(kList, 1), "ms", bench::Below(30));
    bench::Check("list of 50,000 documents" + kind, median(kList, 2), "ms", bench::Below(150));
    bench::Check("1,600 pasted words, 10,000 documents" + kind, median(kPasted, 1), "ms",
                 bench::Below(50));
  }
  return true;
}

// --------------------------------------------------------------- indexing

int DocumentsLeft(int after) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id>? AND bIndexed=0"), {after});
  return rs.IdxField(1).toInt();
}

// Process CPU ms the index thread takes for the files, added as documents
// after those the open library holds; negative when it fails.
double IndexCpuMs(const QString& folder, const QStringList& files) {
  SQLiteDatabase& db = DataFile::Db();
  const int last = ZNT_Database::SQLSelectRaiseOnError(db, QStringLiteral("SELECT COALESCE(max(id), 0) FROM tblDocument"))
                       .IdxField(1)
                       .toInt();
  Exec(db, QStringLiteral("BEGIN"));
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString name = QStringLiteral("new%1.pdf").arg(i);
    QFile::copy(files[i], folder + QLatin1Char('/') + name);
    Exec(db, QStringLiteral("INSERT INTO tblDocument(sFileName, sTitle, bSearch, bTrash, bIndexed) VALUES (?, ?, 0, 0, 0)"),
         {name, QStringLiteral("new %1").arg(i)});
  }
  Exec(db, QStringLiteral("COMMIT"));
  DataFile::WaitForLibraryCheck();

  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  clsIndexUpdateThread indexer;
  indexer.setSettings(bench::IndexWithoutRests());
  indexer.Initialize(library, DataFile::LibraryFile());
  const double start = ProcessCpuMs();
  indexer.Run();
  bool done = false;
  for (int waited = 0; waited < 600000 && !done; waited += 20) {
    QThread::msleep(20);
    done = DocumentsLeft(last) == 0;
  }
  indexer.Stop();
  const double cpu = ProcessCpuMs() - start;
  return done ? cpu : -1;
}

void MeasureIndexing() {
  const QStringList files = bench::WriteArticles(kIndexedFiles, kIndexPages, 40);
  // The full library is built once and copied for each round.
  const QString full = testsupport::MakeTempFolder(QStringLiteral("full"));
  if (!OpenNewLibrary(full)) {
    std::printf("cannot create the library\n");
    return;
  }
  std::fprintf(stderr, "Building a library of %d documents of %d pages to index into...\n", kFullLibrary, kIndexPages);
  FillLibrary(kFullLibrary, kIndexPages, kFullLibraryPageWords);
  DataFile::Close();
  // Empty and full rounds take turns, so that a change of the machine's load
  // touches both alike.
  std::vector<double> intoEmpty, intoFull;
  for (int round = 0; round < kIndexRounds; ++round) {
    const QString empty = testsupport::MakeTempFolder(QStringLiteral("empty"));
    if (!OpenNewLibrary(empty)) return;
    intoEmpty.push_back(IndexCpuMs(empty, files));
    const QString copy = testsupport::MakeTempFolder(QStringLiteral("copy"));
    if (!QFile::copy(full + QStringLiteral("/Library.rsd"), copy + QStringLiteral("/Library.rsd")) ||
        !DataFile::Open(copy + QStringLiteral("/Library.rsd"))) {
      std::printf("cannot copy the library\n");
      return;
    }
    intoFull.push_back(IndexCpuMs(copy, files));
    DataFile::Close();
  }
  if (*std::min_element(intoEmpty.begin(), intoEmpty.end()) < 0 ||
      *std::min_element(intoFull.begin(), intoFull.end()) < 0) {
    std::printf("indexing did not finish\n");
    return;
  }
  const double emptyMs = Summary(intoEmpty).median;
  const double fullMs = Summary(intoFull).median;
  std::printf("\nIndexing %d PDF files of %d pages (CPU of the process, median of %d)\n", kIndexedFiles, kIndexPages,
              kIndexRounds);
  std::printf("%-68s %10.0f ms\n", "into an empty library", emptyMs);
  std::printf("%-68s %10.0f ms\n", "into a library of 10,000 documents", fullMs);
  bench::Check("indexing into the full library to indexing into the empty one", fullMs / emptyMs, "x",
               bench::AtMost(1.1));
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ZNT_Preferences::setBooleanValue(QStringLiteral("DoNotShowGettingStarted"), true);
  QDir().mkpath(ZNT_Preferences::Folder());
  ZNT_Preferences::Save(ZNT_Preferences::kFileName);
  const bool onlyGrowth = application.arguments().contains(QStringLiteral("--growth"));
  const bool onlyIndexing = application.arguments().contains(QStringLiteral("--indexing"));

  if (!onlyIndexing && !MeasureGrowth()) return 1;
  if (!onlyGrowth) MeasureIndexing();
  return 0;
}
