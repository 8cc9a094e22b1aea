// How the library's everyday work grows with the library, and what indexing
// costs in a full library. Prints two tables, each figure beside its target.
//
// Growth, on libraries of 1,000, 10,000 and 50,000 documents (three authors
// each, 500 journals, three pages of text each), through the document list as
// the library view loads it:
// - list: every library document, with author and journal names. Targets:
//   under 30 ms at 10,000 documents, under 150 ms at 50,000;
// - full-text search of two words with a third excluded (a few per cent of
//   the documents), and title search of one word (one title in forty);
// - full-text search of a text of 1,600 words pasted into the search field.
//   Target: under 50 ms at 10,000 documents;
// - start-up: from the application object to the library view listing every
//   document, as the user starts the program.
// Each is the median and 95th percentile of the CPU time of the thread that
// does the work (the main thread; start-up also by the clock). Nothing may grow
// faster than the library: the last column gives the exponent of the growth
// from 10,000 to 50,000 documents (1 is linear), target at most 1.1.
//
// Indexing: the CPU time of the process while the index thread indexes 100
// PDF files of ten pages each into a library of 10,000 indexed documents of
// ten pages each, next to the same into an empty library, each the median of
// five rounds. Target: at most 1.1 times.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <sys/resource.h>

#include "app/App.h"
#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Preferences.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"

#include "BenchLibrary.h"
#include "BenchWindow.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 50000};
constexpr int kAuthorsPerDocument = 3;
constexpr int kJournals = 500;
constexpr int kPagesPerDocument = 3;
constexpr int kWordsPerPage = 80;
constexpr int kTitleWords = 8;
constexpr int kRuns = 15;
constexpr int kStartUps = 3;

constexpr int kIndexedFiles = 100;
constexpr int kIndexPages = 10;
constexpr int kFullLibrary = 10000;
constexpr int kFullLibraryPageWords = 30;
constexpr int kIndexRounds = 5;

const QString kFullTextSearch = QStringLiteral("w60 w90 -w555");
const QString kTitleSearch = QStringLiteral("w30");

using bench::ListCount;
using bench::ListedRows;
using bench::WordSource;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Figure {
  double median = 0;
  double p95 = 0;
};

Figure Summary(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(std::ceil(q * double(samples.size())) - 1))];
  };
  return {at(0.5), at(0.95)};
}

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

QString LibraryFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Sheafwell");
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
    for (int k = 0; k < kAuthorsPerDocument; ++k) {
      Exec(db, QStringLiteral("INSERT INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (?, ?, ?)"),
           {1 + (d * 7 + k * 1013) % authors, d, k + 1});
    }
    page = bench::AddPages(db, d, page, pagesPerDocument, wordsPerPage, words);
  }
  Exec(db, QStringLiteral("COMMIT"));
}

// A page of text pasted into the search field: 1,600 words with commas.
QString PastedText() {
  WordSource words(11);
  QStringList text;
  for (int i = 0; i < 1600; ++i) text << words.Word() + (i % 9 == 8 ? QStringLiteral(",") : QString());
  return text.join(QLatin1Char(' '));
}

struct Row {
  const char* name;
  const char* target;
  std::vector<Figure> figures;  // by size
};

// Wall and main-thread CPU time of starting the program on the library in
// the library folder, to its view listing `documents` rows.
bool StartUp(int documents, Figure& wall, Figure& cpu) {
  std::vector<double> walls, cpus;
  for (int i = 0; i < kStartUps; ++i) {
    QElapsedTimer clock;
    clock.start();
    const double start = ThreadCpuMs();
    App app;
    if (!app.Event_Open()) return false;
    if (!QTest::qWaitFor([&] { return ListedRows(*app.MainWindow()) == documents; }, 120000)) return false;
    cpus.push_back(ThreadCpuMs() - start);
    walls.push_back(double(clock.nsecsElapsed()) / 1e6);
    app.MainWindow()->close();
    app.Event_Close();
  }
  wall = Summary(walls);
  cpu = Summary(cpus);
  return true;
}

void PrintGrowth(const std::vector<Row>& rows) {
  std::printf("\nGrowth with the library (ms; CPU of the working thread unless marked wall)\n");
  std::printf("%-34s", "");
  for (int size : kSizes) std::printf(" %16d", size);
  std::printf("  %8s  %s\n", "exponent", "target");
  for (const Row& row : rows) {
    for (int p95 = 0; p95 < 2; ++p95) {
      std::printf("%-26s %-7s", p95 ? "" : row.name, p95 ? "p95" : "median");
      for (const Figure& f : row.figures) std::printf(" %16.1f", p95 ? f.p95 : f.median);
      const double last = p95 ? row.figures[2].p95 : row.figures[2].median;
      const double before = p95 ? row.figures[1].p95 : row.figures[1].median;
      const double exponent = before > 0 ? std::log(last / before) / std::log(5.0) : 0;
      std::printf("  %8.2f  %s%s\n", exponent, exponent <= 1.1 ? "growth <= 1.1 met" : "growth <= 1.1 NOT MET",
                  p95 ? "" : (row.target[0] ? (QByteArray("; ") + row.target).constData() : ""));
    }
  }
}

void CheckTarget(const char* what, double figure, double target) {
  std::printf("%-62s %9.1f ms   target < %.0f ms: %s\n", what, figure, target, figure < target ? "met" : "NOT MET");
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
  std::printf("%-62s %9.0f ms\n", "into an empty library", emptyMs);
  std::printf("%-62s %9.0f ms\n", "into a library of 10,000 documents", fullMs);
  std::printf("%-62s %9.2f      target <= 1.10: %s\n", "full to empty", fullMs / emptyMs,
              fullMs / emptyMs <= 1.1 ? "met" : "NOT MET");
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

  if (!onlyIndexing) {
    const QString pasted = PastedText();
    std::vector<Row> rows = {{"list", "under 30 ms at 10,000, 150 ms at 50,000", {}},
                             {"full-text search", "", {}},
                             {"title search", "", {}},
                             {"full-text search, 1,600 words", "under 50 ms at 10,000", {}},
                             {"start-up (wall)", "", {}},
                             {"start-up (main thread CPU)", "", {}}};
    for (int size : kSizes) {
      QElapsedTimer clock;
      clock.start();
      if (!OpenNewLibrary(LibraryFolder())) {
        std::printf("cannot create the library\n");
        return 1;
      }
      FillLibrary(size, kPagesPerDocument, kWordsPerPage);
      std::fprintf(stderr, "Library of %d documents built in %.1f s\n", size, double(clock.elapsed()) / 1e3);
      int found[3] = {};
      rows[0].figures.push_back(Measure(kRuns, [&] { found[0] = ListCount(QString(), QString()); }));
      rows[1].figures.push_back(Measure(kRuns, [&] { found[1] = ListCount(QStringLiteral("Document"), kFullTextSearch); }));
      rows[2].figures.push_back(Measure(kRuns, [&] { found[2] = ListCount(QStringLiteral("Title"), kTitleSearch); }));
      rows[3].figures.push_back(Measure(kRuns, [&] { ListCount(QStringLiteral("Document"), pasted); }));
      std::fprintf(stderr, "  listed %d, full-text search found %d, title search %d\n", found[0], found[1], found[2]);
      DataFile::Close();
      Figure wall, cpu;
      if (!StartUp(size, wall, cpu)) {
        std::printf("start-up on %d documents failed\n", size);
        return 1;
      }
      rows[4].figures.push_back(wall);
      rows[5].figures.push_back(cpu);
    }
    PrintGrowth(rows);
    std::printf("\n");
    CheckTarget("list of 10,000 documents (median)", rows[0].figures[1].median, 30);
    CheckTarget("list of 50,000 documents (median)", rows[0].figures[2].median, 150);
    CheckTarget("full-text search of 1,600 pasted words, 10,000 documents", rows[3].figures[1].median, 50);
  }
  if (!onlyGrowth) MeasureIndexing();
  return 0;
}
