// The main window as the user meets it, through the application's start-up
// and its own event loop. Prints each figure beside its target.
//
// Start-up (--startup): from the application object to the library view
// listing every document, on a library of 50,000 documents (three pages of
// text each, 500 journals, 200 collections: 50 top-level ones with three
// below each, and 100 saved searches), once with two authors a document and
// once without authors, as a library of imported PDFs is. Three start-ups of
// each, taking turns, by the clock (median); the main thread's CPU time is
// shown beside. Targets: with authors under 3 s; without authors under 2 s
// and at most 1.2 times the start-up with authors.
//
// Import (--import): the longest turn of the main thread's event loop, in
// CPU time of the main thread, while 200 ten-page PDFs (no DOI, so no
// lookups) are imported through the window and then indexed in the
// background, into a library that holds 0, 1,000, 10,000 or 50,000
// documents already (10,000 also with the list sorted by title, 50,000 also
// without authors). The import phase runs from the command to the new rows
// being listed, so it holds the end of the import. Targets: under 100 ms a
// turn in either phase; the import into 50,000 documents under 20 ms.
// Beside each, the same meter on the idle loop just before, as a control: it
// shows what the meter reads when the program does nothing, which the
// machine's load does not change. Its target, under 10 ms (half the smallest
// target above), says whether the figures beside it can be trusted.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/App.h"
#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Preferences.h"
#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"
#include "BenchWindow.h"

namespace {

using bench::Ask;
using bench::ListedRows;
using bench::RunLoopUntil;

constexpr int kDocuments = 50000;
constexpr int kAuthors = 8000;
constexpr int kJournals = 500;
constexpr int kTopCollections = 50;
constexpr int kSubCollections = 3;
constexpr int kSavedSearches = 100;
constexpr int kPagesPerDocument = 3;
constexpr int kWordsPerPage = 80;
constexpr int kStartUps = 3;
constexpr int kFiles = 200;
constexpr int kPagesPerFile = 10;
constexpr int kSettleMs = 1000;
constexpr int kIdleMs = 2000;

// `count` indexed documents with two authors and three pages of text each,
// spread over the journals.
void FillDocuments(int count) {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  const QDateTime imported = QDateTime::currentDateTime().addDays(-1);
  bench::WordSource words(7);
  int page = 0;
  for (int i = 0; i < count; ++i) {
    DataFile::Document doc;
    doc.setsTitle(QStringLiteral("A study of item %1").arg(i));
    doc.setsFileName(QStringLiteral("file%1.pdf").arg(i));
    doc.setiYear(1990 + i % 30);
    doc.setdtImported(imported);
    doc.setJournal(journals[static_cast<size_t>(i % kJournals)]);
    doc.Save();
    for (int k = 0; k < bench::kAuthorsEach; ++k) {
      doc.AppendAuthor(authors[static_cast<size_t>((i * 7 + k * 1013) % kAuthors)]);
    }
    page = bench::AddPages(DataFile::Db(), doc.ID(), page, kPagesPerDocument, kWordsPerPage, words);
  }
  // An indexed library: the index thread has nothing to do.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("UPDATE tblDocument SET bIndexed=1"));
  DataFile::Commit();
}

void FillCollections() {
  DataFile::BeginTransaction();
  for (int i = 0; i < kTopCollections; ++i) {
    auto top = std::make_shared<DataFile::DocumentCollection>();
    top->setsName(QStringLiteral("Collection %1").arg(i));
    top->Save();
    for (int k = 0; k < kSubCollections; ++k) {
      DataFile::DocumentCollection sub;
      sub.setsName(QStringLiteral("Part %1.%2").arg(i).arg(k));
      sub.SetParent(top);
      sub.Save();
    }
  }
  for (int i = 0; i < kSavedSearches; ++i) {
    DataFile::DocumentCollection search;
    search.setsName(QStringLiteral("query %1").arg(i));
    search.setbSearch(true);
    search.setsCollectionSource(i % 2 ? QStringLiteral("PubMed") : QStringLiteral("Google Scholar"));
    search.Save();
  }
  DataFile::Commit();
}

// A new library file of `documents` documents with two authors each.
bool MakeLibrary(const QString& file, int documents) {
  DataFile::Close();
  QFile::remove(file);
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  if (documents > 0) FillDocuments(documents);
  DataFile::Close();
  return true;
}

bool CopyLibrary(const QString& from, const QString& file) {
  DataFile::Close();
  QFile::remove(file);
  return QFile::copy(from, file);
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// ---------------------------------------------------------------- start-up

void MeasureStartUp(bench::TwoLibraries& libraries) {
  std::vector<double> wall[2], cpu[2];  // [with authors?]
  for (int round = 0; round < kStartUps; ++round) {
    // The two kinds take turns, so that a change of the machine's load
    // touches both alike.
    for (int authors : {bench::kAuthorsEach, 0}) {
      DataFile::Close();
      const bench::LibraryLoan loan(libraries.File(authors));
      const std::optional<bench::StartUpTimes> times = loan.Lent() ? bench::StartUp(kDocuments) : std::nullopt;
      if (!times) {
        std::printf("start-up on %d documents failed\n", kDocuments);
        return;
      }
      wall[authors > 0].push_back(times->wallMs);
      cpu[authors > 0].push_back(times->cpuMs);
    }
  }
  const double with = Median(wall[1]), without = Median(wall[0]);
  std::printf("\nStart-up to a filled window, 50,000 documents (median of %d, by the clock)\n", kStartUps);
  std::printf("%-68s %10.2f ms   (main thread CPU %.2f ms)\n", "with two authors each", with, Median(cpu[1]));
  std::printf("%-68s %10.2f ms   (main thread CPU %.2f ms)\n", "without authors", without, Median(cpu[0]));
  bench::Check("start-up, 50,000 documents with authors", with, "ms", bench::Below(3000));
  bench::Check("start-up, 50,000 documents without authors", without, "ms", bench::Below(2000));
  bench::Check("start-up without authors to start-up with authors", without / with, "x", bench::AtMost(1.2));
}

// ------------------------------------------------------------------ import

// The main thread's own CPU time in each turn of its event loop. A turn
// ends whenever the loop, or a loop nested in it, is about to wait for events
// or wakes to run them; what the thread did in between is one turn. Time the
// thread spends waiting or queued for a processor is not its CPU time, so a
// loaded machine does not lengthen the turns.
class TurnMeter {
 public:
  TurnMeter() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    m_aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { EndTurn(); });
    m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { EndTurn(); });
    m_start = bench::ThreadCpuNs();
  }
  ~TurnMeter() {
    QObject::disconnect(m_aboutToBlock);
    QObject::disconnect(m_awake);
  }
  TurnMeter(const TurnMeter&) = delete;
  TurnMeter& operator=(const TurnMeter&) = delete;

  // The longest turn since the last call, in ms; the turn in hand counts up
  // to now.
  double TakeLongestMs() {
    EndTurn();
    const double longest = double(m_longest) / 1e6;
    m_longest = 0;
    return longest;
  }

 private:
  void EndTurn() {
    const qint64 now = bench::ThreadCpuNs();
    m_longest = std::max(m_longest, now - m_start);
    m_start = now;
  }

  QMetaObject::Connection m_aboutToBlock;
  QMetaObject::Connection m_awake;
  qint64 m_start = 0;
  qint64 m_longest = 0;
};

int LastDocumentId() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT IFNULL(MAX(id), 0) FROM tblDocument"));
  return rs.IdxField(1).toInt();
}

// The documents after the given id that are not indexed yet. Asked on the
// main thread while its turns are measured, so it reads only those rows.
int DocumentsLeft(int afterId) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id>? AND bIndexed=0"), {afterId});
  return rs.IdxField(1).toInt();
}

struct ImportTurns {
  double idleMs = NAN;
  double importMs = NAN;
  double indexMs = NAN;
};

// Imports the files through the window of the program started on its
// library, which holds `documents` documents, and waits for their indexing.
std::optional<ImportTurns> ImportAndIndex(const QStringList& files, int documents, bool sorted) {
  App app;
  if (!app.Event_Open()) return std::nullopt;
  winManager& window = *app.MainWindow();
  const auto end = [&] {
    window.close();
    app.Event_Close();
  };
  if (!RunLoopUntil([&] { return ListedRows(window) == documents; }, 120000)) {
    end();
    return std::nullopt;
  }
  // The user's sort, when there is one, places the new rows.
  if (sorted) window.ctlLibraryView()->lbDocuments()->setSortedColumn(1, Qt::AscendingOrder);
  // What start-up left to do (the first paint, a sort) is done before the
  // idle loop is measured.
  RunLoopUntil([] { return false; }, kSettleMs);
  ImportTurns turns;
  TurnMeter meter;
  RunLoopUntil([] { return false; }, kIdleMs);
  turns.idleMs = meter.TakeLongestMs();

  const int lastBefore = LastDocumentId();
  // The command comes from the event loop, as the menu item's would.
  bool imported = false;
  QTimer::singleShot(0, &window, [&] {
    window.ImportPdfAction(files);
    imported = true;
  });
  const bool shown = RunLoopUntil([&] { return imported && ListedRows(window) == documents + kFiles; }, 600000);
  turns.importMs = meter.TakeLongestMs();
  const bool indexed = shown && RunLoopUntil([&] { return DocumentsLeft(lastBefore) == 0; }, 600000, Ask::kEvery50Ms);
  turns.indexMs = meter.TakeLongestMs();
  end();
  if (!indexed) return std::nullopt;
  return turns;
}

struct ImportCase {
  int documents;
  bool sorted;
  bool withoutAuthors;
};

void MeasureImports(bench::TwoLibraries& large) {
  const QStringList files = bench::WriteArticles(kFiles, kPagesPerFile, 44);
  const QString scratch = testsupport::MakeTempFolder(QStringLiteral("library")) + QStringLiteral("/Library.rsd");
  std::printf("\nLongest turn of the main thread's event loop (its CPU time) while %d PDFs are imported, then "
              "indexed\n",
              kFiles);
  for (const ImportCase& run : {ImportCase{0, false, false}, ImportCase{1000, false, false},
                                ImportCase{10000, false, false}, ImportCase{10000, true, false},
                                ImportCase{kDocuments, false, false}, ImportCase{kDocuments, false, true}}) {
    // The large library is copied, as the import changes it.
    const bool made = run.documents == kDocuments
                          ? CopyLibrary(large.File(run.withoutAuthors ? 0 : bench::kAuthorsEach), scratch)
                          : MakeLibrary(scratch, run.documents);
    const QString library = QLocale(QLocale::English).toString(run.documents) + QStringLiteral(" documents") +
                            (run.sorted ? QStringLiteral(", sorted by title") : QString()) +
                            (run.withoutAuthors ? QStringLiteral(" without authors") : QString());
    std::optional<ImportTurns> turns;
    if (made) {
      const bench::LibraryLoan loan(scratch);
      if (loan.Lent()) turns = ImportAndIndex(files, run.documents, run.sorted);
    }
    if (!turns) {
      std::printf("import into %s failed\n", qPrintable(library));
      continue;
    }
    bench::Check(("import into " + library + ", longest turn").toStdString(), turns->importMs, "ms",
                 bench::Below(run.documents >= kDocuments ? 20 : 100));
    bench::Check("  indexing after it, longest turn", turns->indexMs, "ms", bench::Below(100));
    bench::Check("  idle loop before it (control), longest turn", turns->idleMs, "ms", bench::Below(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The assistant is not offered at start-up.
  ZNT_Preferences::setBooleanValue(QStringLiteral("DoNotShowGettingStarted"), true);
  QDir().mkpath(ZNT_Preferences::Folder());
  ZNT_Preferences::Save(ZNT_Preferences::kFileName);
  const bool onlyStartUp = application.arguments().contains(QStringLiteral("--startup"));
  const bool onlyImport = application.arguments().contains(QStringLiteral("--import"));

  std::fprintf(stderr, "Building two libraries of %d documents...\n", kDocuments);
  bench::TwoLibraries large;
  if (!large.Build(testsupport::MakeTempFolder(QStringLiteral("large")), [] {
        FillDocuments(kDocuments);
        FillCollections();
      })) {
    std::printf("cannot create the library\n");
    return 1;
  }
  if (!onlyImport) MeasureStartUp(large);
  if (!onlyStartUp) MeasureImports(large);
  return 0;
}
