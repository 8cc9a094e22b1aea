// Lists every document of a library of 10,000 documents (500 journals, an
// import date each and a last-read date on half of them) with the joined
// author and journal names, once with two authors a document ("authors:2")
// and once without authors ("authors:0"), as a library of imported PDFs is:
// - BM_ListAllDocuments, with TZ unset (as on most desktops, where the C
//   library would look the time zone up anew for every date it converts).
//   Target: a median under 30 ms for either (bench_growth lists 50,000 too).
// - BM_ListBesideAWriter, with authors: the same list on the main connection
//   while another connection holds a write transaction for 2 s. Target:
//   under 50 ms, as the list does not wait for the writer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/SQLiteDatabase.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kAuthors = 6000;
constexpr int kJournals = 500;
constexpr int kDocumentsPerImport = 40;

void FillLibrary() {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  // Imports in batches over six years; reading on any day since, at any hour.
  const QDateTime first(QDate(2015, 1, 5), QTime(9, 30));
  for (int i = 0; i < kDocuments; ++i) {
    DataFile::Document doc;
    doc.setsTitle(QStringLiteral("A study of item %1").arg(i));
    doc.setsFileName(QStringLiteral("file%1.pdf").arg(i));
    doc.setiYear(1990 + i % 30);
    doc.setJournal(journals[static_cast<size_t>(i % kJournals)]);
    const QDateTime imported = first.addDays(i / kDocumentsPerImport * 9).addSecs(i % 7 * 3600);
    doc.setdtImported(imported);
    if (i % 2 == 0) doc.setdtLastRead(imported.addDays(i % 400).addSecs(i * 37 % 86400));
    doc.Save();
    for (int k = 0; k < bench::kAuthorsEach; ++k) {
      doc.AppendAuthor(authors[static_cast<size_t>((i * 7 + k * 1013) % kAuthors)]);
    }
  }
  DataFile::Commit();
}

bench::TwoLibraries g_libraries;

void BM_ListAllDocuments(benchmark::State& state) {
  if (!g_libraries.Open(state)) return;
  size_t listed = 0;
  for (auto _ : state) {
    const auto documents = DataFile::Document::List(QString(), QString());
    listed = documents.size();
    benchmark::DoNotOptimize(documents.data());
  }
  state.counters["documents"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListAllDocuments)
    ->Apply(bench::OnBothKinds)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Another connection writes a document and holds its transaction for 2 s.
class Writer {
 public:
  Writer() : m_thread([this] { Run(); }) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bHolding; });
  }
  ~Writer() { m_thread.join(); }
  bool Failed() const { return m_bFailed; }

 private:
  void Run() {
    SQLiteDatabase db(DataFile::LibraryFile());
    bool ok = db.Connect();
    if (ok) db.SQLExecute(QStringLiteral("BEGIN IMMEDIATE"));
    ok = ok && !db.Error();
    if (ok) {
      db.SQLExecute(QStringLiteral("INSERT INTO tblDocument(sFileName, sTitle) VALUES ('w.pdf', 'written')"));
      ok = !db.Error();
    }
    {
      std::lock_guard lock(m_mutex);
      m_bHolding = true;
      m_bFailed = !ok;
    }
    m_changed.notify_all();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    db.SQLExecute(QStringLiteral("ROLLBACK"));
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_bHolding = false;
  bool m_bFailed = false;
  std::thread m_thread;
};

void BM_ListBesideAWriter(benchmark::State& state) {
  if (!g_libraries.Open(state)) return;
  for (auto _ : state) {
    Writer writer;
    if (writer.Failed()) {
      state.SkipWithError("the writer could not begin its transaction");
      break;
    }
    QElapsedTimer clock;
    clock.start();
    try {
      const auto documents = DataFile::Document::List(QString(), QString());
      benchmark::DoNotOptimize(documents.data());
    } catch (...) {
      state.SkipWithError("the list failed");
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_ListBesideAWriter)
    ->ArgName("authors")
    ->Arg(bench::kAuthorsEach)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

std::vector<bench::Target> Targets() {
  const std::string with = "/authors:" + std::to_string(bench::kAuthorsEach);
  using bench::Figure;
  return {{"list of 10,000 documents with authors (median, CPU)", {"BM_ListAllDocuments" + with, Figure::kCpu}, "ms",
           bench::Below(30)},
          {"list of 10,000 documents without authors (median, CPU)", {"BM_ListAllDocuments/authors:0", Figure::kCpu},
           "ms", bench::Below(30)},
          {"list beside a writer (mean of 3, by the clock)", {"BM_ListBesideAWriter" + with}, "ms", bench::Below(50)}};
}

}  // namespace

int main(int argc, char** argv) {
  // The time zone as most desktops leave it: unset, so /etc/localtime rules.
  unsetenv("TZ");
  QTemporaryDir folder;
  if (!folder.isValid() || !g_libraries.Build(folder.path(), FillLibrary)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  bench::RunBenchmarks(Targets());
  benchmark::Shutdown();
  DataFile::Close();
  return 0;
}
