// The library view's document list over a library of 10,000 documents (500
// journals, an import date, a rating and, on every other one, a last-read
// date and a flag), shown offscreen, once with two authors a document
// ("authors:2") and once without authors ("authors:0"), as a library of
// imported PDFs is:
// - BM_RefillShowingAll: every document shown, as when a search is cleared:
//   the library's document list read anew and the view refilled from its
//   new records. Targets: a median of 250 ms or less, and without authors at
//   most 1.2 times the same with authors.
// - BM_MirrorSelection: the library's selection of 500 documents copied into
//   the list's rows (and the inspector told). Target: a median of 50 ms or
//   less.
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
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kAuthors = 6000;
constexpr int kJournals = 500;
constexpr int kSelected = 500;

void FillLibrary() {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  const QDateTime imported(QDate(2020, 5, 1), QTime(10, 0));
  for (int i = 0; i < kDocuments; ++i) {
    DataFile::Document document;
    document.setsTitle(QStringLiteral("On the matter of item %1").arg(i));
    document.setiYear(1980 + i % 40);
    document.setiRating(i % 6);
    document.setbFlag(i % 2 == 0);
    document.setdtImported(imported.addSecs(i));
    if (i % 2 == 0) document.setdtLastRead(imported.addDays(1 + i % 300));
    document.setJournal(journals[size_t(i % kJournals)]);
    document.Save();
    for (int k = 0; k < bench::kAuthorsEach; ++k)
      document.AppendAuthor(authors[size_t((i * 11 + k * 977) % kAuthors)]);
  }
  DataFile::Commit();
}

// The library of one kind shown in a library view.
class Shown {
 public:
  Shown(const QString& folder) : m_oLibrary(std::make_shared<clsDocumentLibrary>(folder)) {
    m_view.resize(900, 700);
    m_view.setDocumentLibrary(m_oLibrary);
    m_view.show();
    m_view.ActivateView();
  }
  ~Shown() { m_view.setDocumentLibrary(nullptr); }
  clsDocumentLibrary& Library() { return *m_oLibrary; }
  clsDocumentListbox& List() { return *m_view.lbDocuments(); }

 private:
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
  ccLibraryView m_view;
};

QString g_folder;
bench::TwoLibraries g_libraries;
std::unique_ptr<Shown> g_shown;
int g_shownKind = -1;

// The library of the benchmark's kind (its argument: authors a document) in
// the view; nullptr when it cannot be opened.
Shown* Show(const benchmark::State& state) {
  const int authors = static_cast<int>(state.range(0));
  if (g_shown && g_shownKind == authors) return g_shown.get();
  g_shown.reset();
  g_shownKind = -1;
  if (!g_libraries.Open(authors)) return nullptr;
  g_shown = std::make_unique<Shown>(g_folder);
  g_shownKind = authors;
  return g_shown.get();
}

void BM_RefillShowingAll(benchmark::State& state) {
  Shown* shown = Show(state);
  if (!shown) {
    state.SkipWithError("cannot open the library");
    return;
  }
  for (auto _ : state) {
    shown->Library().Load();
    benchmark::DoNotOptimize(shown->List().ListCount());
  }
  state.counters["rows"] = shown->List().ListCount();
}
BENCHMARK(BM_RefillShowingAll)
    ->Apply(bench::OnBothKinds)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_MirrorSelection(benchmark::State& state) {
  Shown* shown = Show(state);
  if (!shown) {
    state.SkipWithError("cannot open the library");
    return;
  }
  clsDocumentLibrary& library = shown->Library();
  library.Load();
  std::vector<clsDocumentLibrary::DocumentPtr> even, odd;
  const auto records = library.Documents()->Records();
  // Spread over the list: every 20th row from two different starts.
  for (size_t i = 0; i + 10 < records.size() && odd.size() < kSelected; i += 20) {
    even.push_back(std::static_pointer_cast<DataFile::Document>(records[i]));
    odd.push_back(std::static_pointer_cast<DataFile::Document>(records[i + 10]));
  }
  bool flip = false;
  for (auto _ : state) {
    library.SelectedDocuments()->setDocuments(flip ? odd : even);
    flip = !flip;
  }
  state.counters["selected"] = library.SelectedDocuments()->Count();
}
BENCHMARK(BM_MirrorSelection)
    ->ArgName("authors")
    ->Arg(bench::kAuthorsEach)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

std::vector<bench::Target> Targets() {
  const std::string with = "BM_RefillShowingAll/authors:" + std::to_string(bench::kAuthorsEach);
  const std::string without = "BM_RefillShowingAll/authors:0";
  using bench::Figure;
  return {
      {"refill showing all of 10,000 documents with authors (median, CPU)", {with, Figure::kCpu}, "ms",
       bench::AtMost(250)},
      {"refill showing all of 10,000 documents without authors (median, CPU)", {without, Figure::kCpu}, "ms",
       bench::AtMost(250)},
      {"refill without authors to refill with authors", {without, Figure::kCpu}, "x", bench::AtMost(1.2),
       Figure{with, Figure::kCpu}},
      {"mirror a selection of 500 documents (median, CPU)",
       {"BM_MirrorSelection/authors:" + std::to_string(bench::kAuthorsEach), Figure::kCpu},
       "ms",
       bench::AtMost(50)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  g_folder = folder.path();
  if (!folder.isValid() || !g_libraries.Build(g_folder, FillLibrary)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  bench::RunBenchmarks(Targets());
  benchmark::Shutdown();
  g_shown.reset();
  DataFile::Close();
  return 0;
}
