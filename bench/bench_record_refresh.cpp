// What the main window does on its main thread after one author or journal
// was saved, on a library of 50,000 documents shown in the library view.
// Half the documents are PDFs imported as they came, without authors or a
// journal; the other half have two authors each (of 3,000) and a journal:
// 20,000 are in one journal, 2,000 in another whose PDF files lie in the
// library folder, 1,000 in a third and 2,000 in 100 others, spread over the
// years of import. One author comes second on 500 documents and first on
// 100. Every PDF file is named after its document already. Each figure is
// the main thread's CPU time of one step, a save with its follow-up or a
// reload (median of the repetitions):
// - BM_ReloadAfterSearch: a search cleared, the library's document list read
//   anew and the view refilled with every document.
// - BM_ReloadAll: the library's three lists read anew and the view refilled:
//   what a follow-up that reloads everything would cost.
// - BM_JournalRename: the journal of 1,000 documents renamed after its colon,
//   so that no file gets a new name.
// - BM_JournalFlag: that journal flagged and unflagged by turns.
// - BM_AuthorRename: the author of 600 documents given another first name.
// - BM_RowsRefresh: the rows of the 20,000 documents of the big journal
//   refreshed after a save (ShowStoredNames on them, read before).
// - BM_RepeatedSaves/big_journal: saves in a row of the journal of 20,000
//   documents, renamed after its colon (no file gets a new name).
// - BM_RepeatedSaves/renamed_files: saves in a row of the journal of 2,000
//   documents, renamed before its colon, so that every one of its 2,000
//   files gets a new name at each save.
//   Each run of 30 saves starts on a list read afresh, with the event loop
//   running between the saves; first_ms and last_ms are the medians of its
//   first and of its last five saves, and growth the one to the other (a
//   single save is at the mercy of what else the machine does). The
//   process's memory (the bytes malloc holds from the system, in use or
//   free among them, and the resident size) is taken after the first and
//   after the tenth save of the first run of each.
// Targets: a refresh of rows at most half of a full reload, which a follow-up
// that reloaded the lists would fail; the last saves of a run no dearer than
// the first, and the memory after ten saves no more than after one, within
// the noise. Saves that leave new pieces for what they rewrite scattered
// through the memory make the heap, and the resident size, grow over the
// first saves of the big journal.
// The library lies in memory where the system has a folder for that
// (/dev/shm), so that the run does not wait on the disk's syncs after each
// rename; the index thread rests between its passes as in the program.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/winManager.h"
#include "support/TestPdf.h"
#include "views/lists/ccRecordView.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"
#include "BenchWindow.h"

namespace {

constexpr int kDocuments = 50000;
// Every other document has metadata; of those, by turns of 25: 20 in the
// big journal, 2 in the journal with files, 1 in the small one, 2 in others.
constexpr int kTurn = 25;
constexpr int kBigJournalTurns = 20;
constexpr int kFilesJournalTurns = 2;
constexpr int kSmallJournalTurns = 1;
constexpr int kJournals = 100;
constexpr int kAuthors = 3000;
// Saves in a run, and how many at each end of it are compared.
constexpr int kSaves = 30;
constexpr int kSavesCompared = 5;
// The save after which the memory is compared with the first's.
constexpr int kMemorySave = 10;

// The window with its follow-ups within reach.
class Window : public winManager {
 public:
  using winManager::AuthorUpdate;
  using winManager::JournalUpdate;
  using winManager::ShowStoredNames;
  using winManager::winManager;
};

std::shared_ptr<DataFile::Journal> g_bigJournal;    // 20,000 documents
std::shared_ptr<DataFile::Journal> g_filesJournal;  // 2,000 documents with files
std::shared_ptr<DataFile::Journal> g_smallJournal;  // 1,000 documents
std::shared_ptr<DataFile::Author> g_author;

std::shared_ptr<DataFile::Journal> SavedJournal(const QString& name) {
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(name);
  journal->Save();
  return journal;
}

// A one-page article as a PDF of the library folder.
void WriteArticle(const QString& path, const QString& title, int number) {
  QStringList lines{title, QString()};
  for (int l = 1; l <= 30; ++l) {
    lines << QStringLiteral("%1. The measured values of sample %2 agree with the model").arg(l).arg(number);
  }
  testsupport::WritePdf(path, {lines.join(QLatin1Char('\n'))});
}

bool FillLibrary(const QString& folder) {
  DataFile::BeginTransaction();
  const auto journals = bench::MakeJournals(kJournals);
  const auto authors = bench::MakeAuthors(kAuthors);
  g_bigJournal = SavedJournal(QStringLiteral("Proceedings of Lichens"));
  g_filesJournal = SavedJournal(QStringLiteral("Bulletin of Ferns"));
  g_smallJournal = SavedJournal(QStringLiteral("Annals of Moss"));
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
    const bool metadata = i % 2 == 0;
    const int k = i / 2;
    const int turn = k % kTurn;
    const bool withFile = metadata && turn >= kBigJournalTurns && turn < kBigJournalTurns + kFilesJournalTurns;
    if (metadata) {
      document.setsTitle(QStringLiteral("On the matter of item %1").arg(i));
      document.setiYear(1980 + i % 40);
      document.setJournal(turn < kBigJournalTurns ? g_bigJournal
                          : withFile             ? g_filesJournal
                          : turn < kBigJournalTurns + kFilesJournalTurns + kSmallJournalTurns
                              ? g_smallJournal
                              : journals[size_t(k % kJournals)]);
    }
    document.Save();
    if (metadata) {
      const bool first = k % 250 == 3;
      const bool second = k % 50 == 7;
      document.AppendAuthor(first ? g_author : authors[size_t((k * 11) % kAuthors)]);
      document.AppendAuthor(second ? g_author : authors[size_t((k * 11 + 977) % kAuthors)]);
    }
    // Each file is named after its document already.
    document.setsFileName(document.BaseFileName() + QStringLiteral("-%1.pdf").arg(i));
    document.Save();
    if (withFile) {
      try {
        WriteArticle(QDir(folder).filePath(document.sFileName()), document.sTitle(), i);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        DataFile::Rollback();
        return false;
      }
    }
  }
  DataFile::Commit();
  return true;
}

Window* g_window = nullptr;

// Where the library's folder is made: in memory where the system has a
// folder for that.
QString FolderTemplate() {
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  const QString root = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
  return root + QStringLiteral("/bench_record_refresh-XXXXXX");
}

// The process's memory: the bytes malloc holds from the system, those it
// handed out and the free ones among them (scattered free pieces that no
// allocation fits keep the heap from shrinking, and make it grow), and the
// resident size.
struct Memory {
  double heapMB = NAN;
  double residentMB = NAN;
};
Memory MemoryNow() {
  const struct mallinfo2 info = mallinfo2();
  Memory memory;
  memory.heapMB = double(info.arena + info.hblkhd) / (1024.0 * 1024.0);
  long pages = 0;
  long resident = 0;
  std::ifstream statm("/proc/self/statm");
  if (statm >> pages >> resident) {
    memory.residentMB = double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  }
  return memory;
}

// What the program does between two of the user's saves: the event loop
// runs, paints and deletes what was left to it.
void LetEventLoopRun() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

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

void BM_ReloadAll(benchmark::State& state) {
  TimeSteps(state, [](int) { g_window->DocumentLibrary()->ReloadAll(); });
}

void SaveJournalName(DataFile::Journal& journal, const QString& name) {
  journal.setsName(name);
  journal.Save();
  DataFile::Commit();
}

void BM_JournalRename(benchmark::State& state) {
  TimeSteps(state, [](int turn) {
    SaveJournalName(*g_smallJournal, turn % 2 ? QStringLiteral("Annals of Moss: Series A")
                                              : QStringLiteral("Annals of Moss: Series B"));
    g_window->JournalUpdate(g_smallJournal);
  });
}

void BM_JournalFlag(benchmark::State& state) {
  TimeSteps(state, [](int) { emit g_window->ctlJournalView()->JournalFlagAction(g_smallJournal); });
}

void BM_AuthorRename(benchmark::State& state) {
  TimeSteps(state, [](int turn) {
    g_author->setsFirstname(turn % 2 ? QStringLiteral("Anne") : QStringLiteral("Ann"));
    g_author->Save();
    DataFile::Commit();
    g_window->AuthorUpdate(g_author);
  });
}

void BM_RowsRefresh(benchmark::State& state) {
  if (!g_window) {
    state.SkipWithError("no window");
    return;
  }
  const auto stored =
      DataFile::Document::List(QStringLiteral("d.idJournal=%1").arg(g_bigJournal->ID()), QString());
  TimeSteps(state, [&](int) { g_window->ShowStoredNames(stored); });
  state.counters["documents"] = double(stored.size());
}

// The memory after the first and after the tenth save of the first run of
// saves of a journal, before later runs have raised the high-water marks.
struct SavesMemory {
  Memory first;
  Memory tenth;
  bool measured = false;
};
SavesMemory g_bigJournalMemory;
SavesMemory g_renamedFilesMemory;

// The median of the times.
double Median(std::vector<double> ms) {
  if (ms.empty()) return NAN;
  const size_t middle = ms.size() / 2;
  std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(middle), ms.end());
  const double upper = ms[middle];
  if (ms.size() % 2) return upper;
  return (*std::max_element(ms.begin(), ms.begin() + std::ptrdiff_t(middle)) + upper) / 2;
}

// Saves in a row on a list read afresh, the event loop running between them
// as it does between the user's saves: the first saves and the last.
template <class Save>
void TimeSaves(benchmark::State& state, SavesMemory& memory, Save save) {
  if (!g_window) {
    state.SkipWithError("no window");
    return;
  }
  g_window->DocumentLibrary()->ReloadAll();
  if (!bench::RunLoopUntil([] { return bench::ListedRows(*g_window) == kDocuments; }, 120000)) {
    state.SkipWithError("the library view did not list the library");
    return;
  }
  LetEventLoopRun();
  std::vector<double> ms;
  std::vector<Memory> after;
  int turn = 0;
  for (auto _ : state) {
    const qint64 start = bench::ThreadCpuNs();
    save(turn++);
    const double seconds = double(bench::ThreadCpuNs() - start) / 1e9;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    LetEventLoopRun();
    ms.push_back(seconds * 1e3);
    after.push_back(MemoryNow());
    state.ResumeTiming();
  }
  if (ms.size() != size_t(kSaves)) {
    state.SkipWithError("not all the saves ran");
    return;
  }
  const double first = Median({ms.begin(), ms.begin() + kSavesCompared});
  const double last = Median({ms.end() - kSavesCompared, ms.end()});
  state.counters["first_ms"] = first;
  state.counters["last_ms"] = last;
  state.counters["growth"] = last / first;
  state.counters["rows"] = bench::ListedRows(*g_window);
  if (!memory.measured) memory = {after.front(), after[kMemorySave - 1], true};
}

void BM_RepeatedSaves_BigJournal(benchmark::State& state) {
  TimeSaves(state, g_bigJournalMemory, [](int turn) {
    SaveJournalName(*g_bigJournal, turn % 2 ? QStringLiteral("Proceedings of Lichens: Series A")
                                            : QStringLiteral("Proceedings of Lichens: Series B"));
    g_window->JournalUpdate(g_bigJournal);
  });
}

void BM_RepeatedSaves_RenamedFiles(benchmark::State& state) {
  TimeSaves(state, g_renamedFilesMemory, [](int turn) {
    SaveJournalName(*g_filesJournal,
                    turn % 2 ? QStringLiteral("Bulletin of Ferns") : QStringLiteral("Bulletin of Ferns and Mosses"));
    g_window->JournalUpdate(g_filesJournal);
  });
}

void Options(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}
// Runs of saves: a save of the big journal costs seconds and varies less
// from one run to the next than one that renames files.
void Saves(benchmark::internal::Benchmark* benchmark, int runs) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kSaves)->Repetitions(runs);
  benchmark->ReportAggregatesOnly(true);
}
void BigJournalSaves(benchmark::internal::Benchmark* benchmark) { Saves(benchmark, 3); }
void RenamingSaves(benchmark::internal::Benchmark* benchmark) { Saves(benchmark, 5); }
BENCHMARK(BM_ReloadAfterSearch)->Apply(Options);
BENCHMARK(BM_ReloadAll)->Apply(Options);
BENCHMARK(BM_JournalRename)->Apply(Options);
BENCHMARK(BM_JournalFlag)->Apply(Options);
BENCHMARK(BM_AuthorRename)->Apply(Options);
BENCHMARK(BM_RowsRefresh)->Apply(Options);
BENCHMARK(BM_RepeatedSaves_BigJournal)->Name("BM_RepeatedSaves/big_journal")->Apply(BigJournalSaves);
BENCHMARK(BM_RepeatedSaves_RenamedFiles)->Name("BM_RepeatedSaves/renamed_files")->Apply(RenamingSaves);

constexpr const char* kBigJournalRun = "journal of 20,000 documents, no file renamed";
constexpr const char* kRenamedFilesRun = "journal of 2,000 documents, every file renamed";

// The memory after ten saves, to after one: no more, within the noise.
void CheckMemory(const std::string& what, const SavesMemory& memory) {
  if (!memory.measured) return;
  const auto check = [&](const char* measure, double first, double tenth) {
    const QString figures = QStringLiteral(" (%1 MB, then %2 MB)").arg(first, 0, 'f', 1).arg(tenth, 0, 'f', 1);
    bench::Check(what + ": " + measure + ", ten saves to one" + figures.toStdString(), tenth / first, "x",
                 bench::AtMost(1.005));
  };
  check("heap", memory.first.heapMB, memory.tenth.heapMB);
  check("resident size", memory.first.residentMB, memory.tenth.residentMB);
}

std::vector<bench::Target> Targets() {
  const bench::Figure reload{"BM_ReloadAll"};
  std::vector<bench::Target> targets = {
      {"rows of 20,000 documents refreshed, to the full reload", {"BM_RowsRefresh"}, "x", bench::AtMost(0.5), reload},
      {"journal of 1,000 documents flagged, to the full reload", {"BM_JournalFlag"}, "x", bench::AtMost(0.5), reload},
      {"journal of 1,000 documents renamed, to the full reload", {"BM_JournalRename"}, "x", bench::AtMost(0.5),
       reload},
      {"author of 600 documents renamed, to the full reload", {"BM_AuthorRename"}, "x", bench::AtMost(0.5), reload},
  };
  const std::pair<const char*, const char*> runs[] = {
      {"BM_RepeatedSaves/big_journal", kBigJournalRun},
      {"BM_RepeatedSaves/renamed_files", kRenamedFilesRun},
  };
  for (const auto& [run, what] : runs) {
    targets.push_back({std::string(what) + ": last saves to the first", {run, "growth"}, "x", bench::AtMost(1.2)});
  }
  return targets;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir folder(FolderTemplate());
  const QString file = folder.path() + QStringLiteral("/Library.rsd");
  if (!folder.isValid() || !DataFile::Create(file) || !DataFile::Open(file)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  if (!FillLibrary(folder.path())) {
    std::fprintf(stderr, "cannot fill the library\n");
    return 1;
  }
  DataFile::WaitForLibraryCheck();
  benchmark::Initialize(&argc, argv);
  {
    Window window(folder.path());
    clsIndexUpdateThread::Settings settings;
    settings.sPubMedAddress = bench::IndexWithoutRests().sPubMedAddress;
    window.thUpdateIndex()->setSettings(settings);
    window.resize(1200, 800);
    window.show();
    if (!bench::RunLoopUntil([&] { return bench::ListedRows(window) == kDocuments; }, 120000)) {
      std::fprintf(stderr, "the library view did not list the library\n");
      return 1;
    }
    g_window = &window;
    bench::RunBenchmarks(Targets());
    CheckMemory(kBigJournalRun, g_bigJournalMemory);
    CheckMemory(kRenamedFilesRun, g_renamedFilesMemory);
    g_window = nullptr;
    window.close();
  }
  benchmark::Shutdown();
  g_bigJournal.reset();
  g_filesJournal.reset();
  g_smallJournal.reset();
  g_author.reset();
  DataFile::Close();
  return 0;
}
