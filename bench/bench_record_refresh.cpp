// What the main window does on its main thread after one author or journal
// was saved, on a library of 50,000 documents shown in the library view, as
// a library of imported PDFs is: most documents have neither authors nor a
// journal; 10,000 have two authors each (of 3,000) and a journal (of 100),
// and among them one journal holds 1,000 documents and one author comes
// second on 495 and first on 100. Every PDF file is named after its
// document already, so no file gets a new name. Each figure is the main
// thread's CPU time for one save, its follow-up included (median of the
// repetitions):
// - BM_ReloadAfterSearch: a search cleared, the library's document list read
//   anew and the view refilled with every document: the reference.
// - BM_JournalRename: the journal of 1,000 documents renamed after its colon.
// - BM_JournalFlag: that journal flagged and unflagged by turns.
// - BM_AuthorRename: the author of 595 documents given another first name.
// - BM_ReloadAll: the library's three lists read anew and the view refilled,
//   for comparison: what a follow-up that reloads everything would cost.
// Targets: each follow-up at most the reload after a search.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/winManager.h"
#include "views/lists/ccRecordView.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"
#include "BenchWindow.h"

namespace {

constexpr int kDocuments = 50000;
constexpr int kWithMetadata = 10000;
constexpr int kJournals = 100;
constexpr int kAuthors = 3000;
constexpr int kBigJournalDocuments = 1000;
constexpr int kAuthorSecond = 500;
constexpr int kAuthorFirst = 100;

// The window with its follow-ups within reach.
class Window : public winManager {
 public:
  using winManager::AuthorUpdate;
  using winManager::JournalUpdate;
  using winManager::winManager;
};

std::shared_ptr<DataFile::Journal> g_journal;
std::shared_ptr<DataFile::Author> g_author;

void FillLibrary() {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  g_journal = std::make_shared<DataFile::Journal>();
  g_journal->setsName(QStringLiteral("Annals of Moss"));
  g_journal->Save();
  g_author = std::make_shared<DataFile::Author>();
  g_author->setsFirstname(QStringLiteral("Ann"));
  g_author->setsLastname(QStringLiteral("Lee"));
  g_author->Save();
  const QDateTime imported(QDate(2021, 3, 1), QTime(9, 0));
  for (int i = 0; i < kDocuments; ++i) {
    DataFile::Document document;
    document.setsTitle(QStringLiteral("scan%1").arg(i));
    document.setdtImported(imported.addSecs(i));
    document.setbIndexed(true);
    const bool metadata = i % (kDocuments / kWithMetadata) == 0;
    const int k = i / (kDocuments / kWithMetadata);
    if (metadata) {
      document.setsTitle(QStringLiteral("On the matter of item %1").arg(i));
      document.setiYear(1980 + i % 40);
      document.setJournal(k < kBigJournalDocuments ? g_journal : journals[size_t(k % kJournals)]);
    }
    document.Save();
    if (metadata) {
      const bool first = k >= kWithMetadata - kAuthorFirst;
      const bool second = !first && k % (kWithMetadata / kAuthorSecond) == 1;
      document.AppendAuthor(first ? g_author : authors[size_t((k * 11) % kAuthors)]);
      document.AppendAuthor(second ? g_author : authors[size_t((k * 11 + 977) % kAuthors)]);
    }
    // Each file is named after its document already.
    document.setsFileName(document.BaseFileName() + QStringLiteral("-%1.pdf").arg(i));
    document.Save();
  }
  DataFile::Commit();
}

Window* g_window = nullptr;

// One save and its follow-up, timed in the main thread's CPU time.
template <class Step>
void TimeSteps(benchmark::State& state, Step step) {
  if (!g_window) {
    state.SkipWithError("no window");
    return;
  }
  int turn = 0;
  for (auto _ : state) {
    const qint64 start = bench::ThreadCpuNs();
    step(turn++);
    state.SetIterationTime(double(bench::ThreadCpuNs() - start) / 1e9);
  }
  state.counters["rows"] = bench::ListedRows(*g_window);
}

void BM_ReloadAfterSearch(benchmark::State& state) {
  TimeSteps(state, [](int) {
    clsDocumentLibrary& library = *g_window->DocumentLibrary();
    library.setsSearchTerm(QString());
    library.Load();
  });
}

void BM_JournalRename(benchmark::State& state) {
  TimeSteps(state, [](int turn) {
    g_journal->setsName(turn % 2 ? QStringLiteral("Annals of Moss: Series A") : QStringLiteral("Annals of Moss: Series B"));
    g_journal->Save();
    DataFile::Commit();
    g_window->JournalUpdate(g_journal);
  });
}

void BM_JournalFlag(benchmark::State& state) {
  TimeSteps(state, [](int) { emit g_window->ctlJournalView()->JournalFlagAction(g_journal); });
}

void BM_AuthorRename(benchmark::State& state) {
  TimeSteps(state, [](int turn) {
    g_author->setsFirstname(turn % 2 ? QStringLiteral("Anne") : QStringLiteral("Ann"));
    g_author->Save();
    DataFile::Commit();
    g_window->AuthorUpdate(g_author);
  });
}

void BM_ReloadAll(benchmark::State& state) {
  TimeSteps(state, [](int) { g_window->DocumentLibrary()->ReloadAll(); });
}

void Options(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ReloadAfterSearch)->Apply(Options);
BENCHMARK(BM_JournalRename)->Apply(Options);
BENCHMARK(BM_JournalFlag)->Apply(Options);
BENCHMARK(BM_AuthorRename)->Apply(Options);
BENCHMARK(BM_ReloadAll)->Apply(Options);

std::vector<bench::Target> Targets() {
  const bench::Figure reload{"BM_ReloadAfterSearch"};
  return {
      {"journal of 1,000 documents renamed, to the reload after a search", {"BM_JournalRename"}, "x",
       bench::AtMost(1), reload},
      {"journal of 1,000 documents flagged, to the reload after a search", {"BM_JournalFlag"}, "x", bench::AtMost(1),
       reload},
      {"author of 595 documents renamed, to the reload after a search", {"BM_AuthorRename"}, "x", bench::AtMost(1),
       reload},
  };
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  const QString file = folder.path() + QStringLiteral("/Library.rsd");
  if (!folder.isValid() || !DataFile::Create(file) || !DataFile::Open(file)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  FillLibrary();
  DataFile::WaitForLibraryCheck();
  benchmark::Initialize(&argc, argv);
  {
    Window window(folder.path());
    clsIndexUpdateThread::Settings settings = bench::IndexWithoutRests();
    window.thUpdateIndex()->setSettings(settings);
    window.resize(1200, 800);
    window.show();
    if (!bench::RunLoopUntil([&] { return bench::ListedRows(window) == kDocuments; }, 120000)) {
      std::fprintf(stderr, "the library view did not list the library\n");
      return 1;
    }
    g_window = &window;
    bench::RunBenchmarks(Targets());
    g_window = nullptr;
    window.close();
  }
  benchmark::Shutdown();
  g_journal.reset();
  g_author.reset();
  DataFile::Close();
  return 0;
}
