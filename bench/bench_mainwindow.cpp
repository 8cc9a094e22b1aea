// The main window as the user meets it, through the application's start-up:
// - start-up: from the application object to the library view listing every
//   document, on a library of 50,000 documents (two authors each, 500
//   journals), 200 collections (50 top-level ones with three below each) and
//   100 saved searches. Target: under 3 s.
// - import: the longest time the main thread does not get to turn its event
//   loop while 200 ten-page PDFs (no DOI, so no lookups) are imported through
//   the window and then indexed in the background, into a library that holds
//   0, 1,000, 2,000 or 10,000 documents already (the last also with the list
//   sorted by title). Target: under 100 ms at every size; the stall while the
//   import runs and ends and the stall while the new documents are indexed
//   are shown apart, and so is the most CPU time the main thread spent
//   between two turns of its loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>

#include "app/App.h"
#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Preferences.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"

#include "BenchLibrary.h"
#include "BenchWindow.h"

namespace {

using bench::ListedRows;

constexpr int kDocuments = 50000;
constexpr int kAuthors = 8000;
constexpr int kJournals = 500;
constexpr int kTopCollections = 50;
constexpr int kSubCollections = 3;
constexpr int kSavedSearches = 100;
constexpr int kFiles = 200;
constexpr int kPagesPerFile = 10;

QString LibraryFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Sheafwell";
}

// A fresh library where the application looks for it.
bool NewLibrary() {
  QDir(LibraryFolder()).removeRecursively();
  QDir().mkpath(LibraryFolder());
  const QString file = LibraryFolder() + "/Library.rsd";
  return DataFile::Create(file) && DataFile::Open(file);
}

// `count` indexed documents with two authors each, spread over the journals.
void FillDocuments(int count) {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  const QDateTime imported = QDateTime::currentDateTime().addDays(-1);
  for (int i = 0; i < count; ++i) {
    DataFile::Document doc;
    doc.setsTitle(QStringLiteral("A study of item %1").arg(i));
    doc.setsFileName(QStringLiteral("file%1.pdf").arg(i));
    doc.setiYear(1990 + i % 30);
    doc.setdtImported(imported);
    doc.setJournal(journals[static_cast<size_t>(i % kJournals)]);
    doc.Save();
    doc.AppendAuthor(authors[static_cast<size_t>((i * 7) % kAuthors)]);
    doc.AppendAuthor(authors[static_cast<size_t>((i * 7 + 1013) % kAuthors)]);
  }
  // An indexed library: the index thread has nothing to do.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("UPDATE tblDocument SET bIndexed=1"));
  DataFile::Commit();
}

void FillLibrary() {
  FillDocuments(kDocuments);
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

void BM_StartUpToAFilledDocumentList(benchmark::State& state) {
  if (!NewLibrary()) {
    state.SkipWithError("cannot create the library");
    return;
  }
  FillLibrary();
  DataFile::Close();
  QElapsedTimer clock;
  int listed = 0;
  for (auto _ : state) {
    clock.start();
    App app;
    if (!app.Event_Open()) {
      state.SkipWithError("start-up failed");
      break;
    }
    if (!QTest::qWaitFor([&] { return ListedRows(*app.MainWindow()) == kDocuments; }, 60000)) {
      state.SkipWithError("the document list was not filled");
      break;
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    listed = ListedRows(*app.MainWindow());
    app.MainWindow()->close();
    app.Event_Close();
  }
  state.counters["documents_listed"] = listed;
  state.counters["target_ms"] = 3000;
}
BENCHMARK(BM_StartUpToAFilledDocumentList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);


int LastDocumentId() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT IFNULL(MAX(id), 0) FROM tblDocument"));
  return rs.IdxField(1).toInt();
}

// The documents after the given id that are not indexed yet. Asked on the
// main thread while its stalls are measured, so it reads only those rows.
int DocumentsLeft(int afterId) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE id>? AND bIndexed=0"),
      {afterId});
  return rs.IdxField(1).toInt();
}

// The main thread's own CPU time, in nanoseconds.
qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Measures the gaps between the turns of the main thread's event loop: how
// long each lasted, and how much of it the main thread spent working (on a
// loaded machine a gap also holds time the thread waited for a processor).
class StallMeter {
 public:
  struct Stalls {
    double longestMs = 0;
    double mostCpuMs = 0;
  };

  StallMeter() {
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { EndGap(); });
    StartGap();
    m_ticker.start();
  }
  // The stalls since the last call; the gap in hand counts up to now.
  Stalls Take() {
    EndGap();
    const Stalls stalls{double(m_longest) / 1e6, double(m_mostCpu) / 1e6};
    m_longest = 0;
    m_mostCpu = 0;
    return stalls;
  }

 private:
  void StartGap() {
    m_gap.start();
    m_gapCpu = ThreadCpuNs();
  }
  void EndGap() {
    m_longest = std::max(m_longest, m_gap.nsecsElapsed());
    m_mostCpu = std::max(m_mostCpu, ThreadCpuNs() - m_gapCpu);
    StartGap();
  }

  QTimer m_ticker;
  QElapsedTimer m_gap;
  qint64 m_gapCpu = 0;
  qint64 m_longest = 0;
  qint64 m_mostCpu = 0;
};

void BM_LongestStallWhileImportingAndIndexing(benchmark::State& state) {
  const auto libraryDocuments = static_cast<int>(state.range(0));
  const bool sorted = state.range(1) != 0;
  const QStringList files = bench::WriteArticles(kFiles, kPagesPerFile, 44);
  StallMeter::Stalls import;
  StallMeter::Stalls index;
  const auto keepWorst = [](StallMeter::Stalls& worst, const StallMeter::Stalls& stalls) {
    worst.longestMs = std::max(worst.longestMs, stalls.longestMs);
    worst.mostCpuMs = std::max(worst.mostCpuMs, stalls.mostCpuMs);
  };
  QElapsedTimer clock;
  for (auto _ : state) {
    if (!NewLibrary()) {
      state.SkipWithError("cannot create the library");
      break;
    }
    if (libraryDocuments > 0) FillDocuments(libraryDocuments);
    DataFile::Close();
    App app;
    if (!app.Event_Open()) {
      state.SkipWithError("start-up failed");
      break;
    }
    winManager& window = *app.MainWindow();
    if (!QTest::qWaitFor([&] { return ListedRows(window) == libraryDocuments; }, 60000)) {
      state.SkipWithError("the document list was not filled");
      break;
    }
    // The user's sort, when there is one, places the new rows.
    if (sorted) window.ctlLibraryView()->lbDocuments()->setSortedColumn(1, Qt::AscendingOrder);
    const int lastBefore = LastDocumentId();
    clock.start();
    StallMeter stalls;
    window.ImportPdfAction(files);
    keepWorst(import, stalls.Take());
    const bool indexed = QTest::qWaitFor([&] { return DocumentsLeft(lastBefore) == 0; }, 600000);
    keepWorst(index, stalls.Take());
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (!indexed) {
      state.SkipWithError("indexing did not finish");
      break;
    }
    if (ListedRows(window) != libraryDocuments + kFiles) {
      state.SkipWithError("the imported documents are not listed");
      break;
    }
    window.close();
    app.Event_Close();
  }
  state.counters["library_documents"] = libraryDocuments;
  state.counters["import_stall_ms"] = import.longestMs;
  state.counters["index_stall_ms"] = index.longestMs;
  // The most CPU time the main thread spent between two turns of its loop.
  state.counters["stall_cpu_ms"] = std::max(import.mostCpuMs, index.mostCpuMs);
  state.counters["longest_stall_ms"] = std::max(import.longestMs, index.longestMs);
  state.counters["target_ms"] = 100;
}
BENCHMARK(BM_LongestStallWhileImportingAndIndexing)
    ->ArgNames({"library", "sorted"})
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The assistant is not offered at start-up.
  ZNT_Preferences::setBooleanValue(QStringLiteral("DoNotShowGettingStarted"), true);
  QDir().mkpath(ZNT_Preferences::Folder());
  ZNT_Preferences::Save(ZNT_Preferences::kFileName);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
