// The library view's document list over a library of 10,000 documents (three
// authors each, 500 journals, an import date, a rating and, on every other
// one, a last-read date and a flag), shown offscreen:
// - BM_RefillList: the view's refill of its list from the library's document
//   list, loaded already. Target: a median of 250 ms or less.
// - BM_MirrorSelection: the library's selection of 500 documents copied into
//   the list's rows (and the inspector told). Target: a median of 50 ms or less.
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
#include "views/lists/DocumentListViews.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

#include "BenchLibrary.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kAuthorsPerDocument = 3;
constexpr int kAuthors = 6000;
constexpr int kJournals = 500;
constexpr int kSelected = 500;

std::shared_ptr<clsDocumentLibrary> gLibrary;
ccLibraryView* gView = nullptr;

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
    for (int k = 0; k < kAuthorsPerDocument; ++k)
      document.AppendAuthor(authors[size_t((i * 11 + k * 977) % kAuthors)]);
  }
  DataFile::Commit();
}

void BM_RefillList(benchmark::State& state) {
  clsDocumentListbox& list = *gView->lbDocuments();
  gLibrary->Documents()->Count();  // loaded before the clock runs
  for (auto _ : state) {
    DocumentListViews::ReloadList(list, *gLibrary, nullptr);
    benchmark::DoNotOptimize(list.ListCount());
  }
  state.counters["rows"] = list.ListCount();
}
BENCHMARK(BM_RefillList)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_MirrorSelection(benchmark::State& state) {
  DocumentListViews::ReloadList(*gView->lbDocuments(), *gLibrary, nullptr);
  std::vector<clsDocumentLibrary::DocumentPtr> even, odd;
  const auto records = gLibrary->Documents()->Records();
  // Spread over the list: every 20th row from two different starts.
  for (size_t i = 0; i < records.size() && odd.size() < kSelected; i += 20) {
    even.push_back(std::static_pointer_cast<DataFile::Document>(records[i]));
    odd.push_back(std::static_pointer_cast<DataFile::Document>(records[i + 10]));
  }
  bool flip = false;
  for (auto _ : state) {
    gLibrary->SelectedDocuments()->setDocuments(flip ? odd : even);
    flip = !flip;
  }
  state.counters["selected"] = gLibrary->SelectedDocuments()->Count();
}
BENCHMARK(BM_MirrorSelection)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!bench::OpenNewLibrary(folder)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  FillLibrary();
  gLibrary = std::make_shared<clsDocumentLibrary>(folder.path());
  {
    ccLibraryView view;
    gView = &view;
    view.resize(900, 700);
    view.setDocumentLibrary(gLibrary);
    view.show();
    view.ActivateView();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    view.setDocumentLibrary(nullptr);
    gView = nullptr;
  }
  gLibrary.reset();
  DataFile::Close();
  return 0;
}
