// The main window's menus over a library of 1,000 collections five levels
// deep, with one selected document that lies in 20 of them, offscreen:
// - BM_EnablingStep: a whole menu update of the menu bar (every item's own
//   step and the window's enabling step), the two collection submenus filled.
//   Target: a median of 5 ms or less of CPU time.
// - BM_RebuildSubmenus: "Add To Collection" and "Show In Collection" built
//   afresh, as when each is about to show. Target: a median under 100 ms of
//   CPU time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsIndexUpdateThread.h"
#include "library/clsDocumentSelection.h"
#include "mainwindow/winManager.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"

namespace {

constexpr int kCollections = 1000;
constexpr int kTopLevel = 8;
constexpr int kChildren = 3;
constexpr int kDepth = 5;
constexpr int kHolding = 20;

winManager* gWindow = nullptr;
std::shared_ptr<DataFile::Document> gDocument;

void FillLibrary() {
  DataFile::BeginTransaction();
  gDocument = std::make_shared<DataFile::Document>();
  gDocument->setsTitle(QStringLiteral("The filed paper"));
  gDocument->setdtImported(QDateTime::currentDateTime());
  gDocument->Save();

  using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;
  std::vector<CollectionPtr> level;
  int made = 0;
  const auto make = [&](const CollectionPtr& parent) {
    auto collection = std::make_shared<DataFile::DocumentCollection>();
    collection->setsName(QStringLiteral("Collection %1").arg(made, 4, 10, QLatin1Char('0')));
    if (parent) collection->SetParent(parent);
    collection->Save();
    if (made % (kCollections / kHolding) == 0) collection->AppendDocument(gDocument);
    ++made;
    return collection;
  };
  for (int i = 0; i < kTopLevel; ++i) level.push_back(make(nullptr));
  for (int depth = 2; depth <= kDepth; ++depth) {
    std::vector<CollectionPtr> next;
    if (depth < kDepth) {
      for (const CollectionPtr& parent : level) {
        for (int k = 0; k < kChildren; ++k) next.push_back(make(parent));
      }
    } else {
      // The deepest level takes the rest, spread over its parents.
      for (size_t i = 0; made < kCollections; ++i) next.push_back(make(level[i % level.size()]));
    }
    level = std::move(next);
  }
  DataFile::Commit();
  std::fprintf(stderr, "%d collections\n", made);
}

void DeleteDroppedRows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void BM_EnablingStep(benchmark::State& state) {
  gWindow->RebuildAddToCollectionMenu();
  gWindow->RebuildShowInCollectionMenu();
  for (auto _ : state) MenuUpdater::UpdateMenus();
  state.counters["add rows"] = MenuItem::Find(ManagerMenuBar::Instance(), QStringLiteral("DocumentAddToCollection"))->Count();
}
BENCHMARK(BM_EnablingStep)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RebuildSubmenus(benchmark::State& state) {
  for (auto _ : state) {
    gWindow->RebuildAddToCollectionMenu();
    gWindow->RebuildShowInCollectionMenu();
    state.PauseTiming();
    DeleteDroppedRows();
    state.ResumeTiming();
  }
  state.counters["show rows"] = MenuItem::Find(ManagerMenuBar::Instance(), QStringLiteral("DocumentShowInCollection"))->Count();
}
BENCHMARK(BM_RebuildSubmenus)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

std::vector<bench::Target> Targets() {
  using bench::Figure;
  return {{"whole menu update (median, CPU)", {"BM_EnablingStep", Figure::kCpu}, "ms", bench::AtMost(5)},
          {"both collection submenus rebuilt (median, CPU)", {"BM_RebuildSubmenus", Figure::kCpu}, "ms",
           bench::Below(100)}};
}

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
  AppServices::SetMenuBar(ManagerMenuBar::Instance());
  {
    auto window = std::make_unique<winManager>(folder.path());
    gWindow = window.get();
    // The index thread asks no one on the web.
    clsIndexUpdateThread::Settings settings = window->thUpdateIndex()->settings();
    settings.sPubMedAddress = QStringLiteral("http://127.0.0.1:9");
    window->thUpdateIndex()->setSettings(settings);
    window->show();
    window->DocumentLibrary()->SelectedDocuments()->setDocuments({gDocument});
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks(Targets());
    benchmark::Shutdown();
    window->close();
    gWindow = nullptr;
  }
  gDocument.reset();
  DataFile::Close();
  return 0;
}
