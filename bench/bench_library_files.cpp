// The cost of keeping the library's files safe on disk, for a comparison of
// one build against another on the same machine (each run prints its own
// figures; the comparison is made by running both builds back to back):
// - import: 300 PDF files of about 120 KB each (a page of text and a page
//   with a picture of noise, which does not compress) through the PDF
//   import thread into a new library, as Ctrl+O does;
// - journal rename: 2,000 documents of one journal, each with its copy,
//   given their new names after the journal's name changed
//   (UpdateFilenames, as the journal inspector does); on this machine's
//   disk, and with every flush 5 ms slower, as on a USB disk.
// Each figure is the median of three rounds, timed by the clock.
// And how long another writer waits for the library while an import runs,
// each against its target:
// - another connection, on a thread of its own, writing every 20 ms during
//   an import of 40 files whose copies each take 150 ms more to sync: its
//   longest wait is under 300 ms, and none of its writes fails (the longest
//   of its waits for the write lock alone is printed too: the rest of a
//   write is its own commit's flush, which a disk busy with other
//   programs' writes makes long, and no import can shorten);
// - the main thread saving a record every 100 ms during an import of 2,000
//   files with every flush 20 ms slower: its longest wait is under 1 s,
//   and none of its saves fails.
// A slower disk is made by the library slow_flush, which the program loads
// into itself (it starts itself again with LD_PRELOAD) and tells how slow
// to be through the environment.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>


#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"

#include "BenchImport.h"
#include "BenchSlowDisk.h"
#include "BenchTargets.h"

namespace {

constexpr int kImportFiles = 300;
constexpr int kRenamedFiles = 2000;
QStringList g_files;
double g_fileBytes = 0;

// A PDF of two pages: text, and a picture of noise.
void WriteSampleFile(const QString& path, int n, std::mt19937& random) {
  QPdfWriter writer(path);
  writer.setResolution(150);
  QPainter painter(&writer);
  painter.drawText(QPointF(100, 100), QStringLiteral("Article %1 on the measured values of sample %1").arg(n));
  writer.newPage();
  QImage noise(320, 320, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) line[x] = random() | 0xff000000u;
  }
  painter.drawImage(QPointF(0, 0), noise);
}

void WriteSampleFiles() {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("sources"));
  std::mt19937 random(62);
  qint64 bytes = 0;
  for (int f = 0; f < kImportFiles; ++f) {
    const QString path = QDir(folder).filePath(QStringLiteral("article%1.pdf").arg(f));
    WriteSampleFile(path, f, random);
    bytes += QFileInfo(path).size();
    g_files << path;
  }
  g_fileBytes = double(bytes) / kImportFiles;
}

double Seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }


void BM_ImportOf300Pdfs(benchmark::State& state) {
  for (auto _ : state) {
    const auto library = bench::NewLibrary();
    QElapsedTimer clock;
    clock.start();
    if (!library || !bench::RunImport(library, g_files)) {
      state.SkipWithError("import failed");
      break;
    }
    state.SetIterationTime(Seconds(clock));
  }
  DataFile::Close();
  state.counters["file_kb"] = g_fileBytes / 1024;
}

// 2,000 documents of one journal, by 50 authors and 30 years, each with its
// copy under the name its metadata gives.
std::vector<std::shared_ptr<DataFile::Document>> FillOneJournal(clsDocumentLibrary& library,
                                                                 const std::shared_ptr<DataFile::Journal>& journal) {
  std::vector<std::shared_ptr<DataFile::Author>> authors;
  for (int a = 0; a < 50; ++a) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(QStringLiteral("Given%1").arg(a));
    author->setsLastname(QStringLiteral("Family%1").arg(a));
    author->Save();
    authors.push_back(author);
  }
  const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(20000, 'x');
  std::vector<std::shared_ptr<DataFile::Document>> documents;
  DataFile::BeginTransaction();
  for (int d = 0; d < kRenamedFiles; ++d) {
    auto document = std::make_shared<DataFile::Document>();
    document->setsTitle(QStringLiteral("Paper %1").arg(d));
    document->setiYear(1990 + d % 30);
    document->setJournal(journal);
    document->Save();
    document->AppendAuthor(authors[static_cast<size_t>(d % 50)]);
    // The first free name, as an import gives it.
    const QString base = document->BaseFileName();
    QString name = base + QStringLiteral(".pdf");
    for (int n = 1; QFileInfo::exists(library.Files()->GetFile(name)); ++n) {
      name = base + QStringLiteral("-%1.pdf").arg(n);
    }
    QFile file(library.Files()->GetFile(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    document->setsFileName(name);
    document->Save();
    documents.push_back(document);
  }
  DataFile::Commit();
  return documents;
}

void BM_JournalRenameOf2000Files(benchmark::State& state) {
  bench::SlowDisk(int(state.range(0)));
  for (auto _ : state) {
    const auto library = bench::NewLibrary();
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(QStringLiteral("Letters of Alpha"));
    journal->Save();
    const auto documents = library ? FillOneJournal(*library, journal) : decltype(FillOneJournal(*library, journal)){};
    if (documents.size() != kRenamedFiles) {
      state.SkipWithError("cannot fill the library");
      break;
    }
    journal->setsName(QStringLiteral("Letters of Beta"));
    journal->Save();
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    library->Files()->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException&) { ++failed; });
    state.SetIterationTime(Seconds(clock));
    if (failed > 0 || !QFileInfo::exists(library->Files()->GetFile(documents.back()))) {
      state.SkipWithError("renames failed");
      break;
    }
  }
  DataFile::Close();
}

// The longest wait of a writer, and its failures, while it writes in turn
// with an import; and, of that, the longest it waited to begin, for the
// write lock that the import's transaction may hold. The rest of a write is
// its own: its commit waits for the disk to flush the log, which a disk
// busy with other programs' writes may make long.
struct Waits {
  std::atomic<double> longestMs{0};
  std::atomic<double> longestLockMs{0};
  std::atomic<int> writes{0};
  std::atomic<int> failures{0};

  // `write` gives how long it waited for the write lock.
  void Write(const std::function<double()>& write) {
    QElapsedTimer clock;
    clock.start();
    try {
      Raise(longestLockMs, write());
      ++writes;
    } catch (const RuntimeException&) {
      ++failures;
    }
    Raise(longestMs, double(clock.nsecsElapsed()) / 1e6);
  }
  void Report(benchmark::State& state) const {
    state.counters["longest_wait_ms"] = longestMs.load();
    state.counters["longest_lock_wait_ms"] = longestLockMs.load();
    state.counters["writes"] = writes.load();
    state.counters["failures"] = failures.load();
  }

 private:
  static void Raise(std::atomic<double>& longest, double ms) {
    if (ms > longest) longest = ms;
  }
};

// A small change of one row, in a transaction of its own, as a record's
// save makes it; gives how long its beginning waited for the write lock.
double RenameJournal(qint64 id, int n) {
  QElapsedTimer clock;
  clock.start();
  DataFile::Savepoint transaction;
  const double lockMs = double(clock.nsecsElapsed()) / 1e6;
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("UPDATE tblJournal SET sName=? WHERE id=?"),
                                       {QStringLiteral("Journal %1").arg(n), id});
  transaction.Release();
  return lockMs;
}

qint64 NewJournal() {
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(QStringLiteral("Letters of Alpha"));
  journal->Save();
  return journal->ID();
}

// Imports the files into a new library, on each iteration, while a writer
// writes: `start` starts it, with the id of a journal to rename, and gives
// what stops it.
using Writer = std::function<std::function<void()>(qint64 journal)>;

void ImportWhileWriting(benchmark::State& state, const QStringList& files, const Writer& start) {
  for (auto _ : state) {
    const auto library = bench::NewLibrary();
    if (!library) {
      state.SkipWithError("no library");
      break;
    }
    const auto stop = start(NewJournal());
    QElapsedTimer clock;
    clock.start();
    const bool imported = bench::RunImport(library, files);
    state.SetIterationTime(Seconds(clock));
    stop();
    if (!imported) {
      state.SkipWithError("import failed");
      break;
    }
  }
  DataFile::Close();
  bench::SlowDisk(0);
}

void BM_OtherWriterDuringImportOf40(benchmark::State& state) {
  bench::SlowDisk(0, 150);
  Waits waits;
  ImportWhileWriting(state, g_files.mid(0, 40), [&](qint64 journal) -> std::function<void()> {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto other = std::make_shared<std::thread>([&waits, done, journal] {
      DataFile::ThreadConnectionScope connection;
      for (int n = 0; !*done; ++n) {
        waits.Write([&] { return RenameJournal(journal, n); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    return [done, other] {
      *done = true;
      other->join();
    };
  });
  waits.Report(state);
}

void BM_MainThreadWriteDuringImportOf2000(benchmark::State& state) {
  bench::SlowDisk(20);
  Waits waits;
  // 2,000 files: the sample files again and again, under names of their own.
  QStringList files;
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("many"));
  for (int f = 0; f < 2000; ++f) {
    const QString path = QDir(folder).filePath(QStringLiteral("paper%1.pdf").arg(f));
    QFile::copy(g_files[f % g_files.size()], path);
    files << path;
  }
  ImportWhileWriting(state, files, [&](qint64 journal) -> std::function<void()> {
    auto writer = std::make_shared<QTimer>();
    auto n = std::make_shared<int>(0);
    QObject::connect(writer.get(), &QTimer::timeout, [&waits, journal, n] {
      waits.Write([&] { return RenameJournal(journal, ++*n); });
    });
    writer->start(100);
    return [writer] { writer->stop(); };
  });
  waits.Report(state);
}

BENCHMARK(BM_ImportOf300Pdfs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_JournalRenameOf2000Files)->Arg(0)->Arg(5)->ArgName("flush_delay_ms")->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OtherWriterDuringImportOf40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MainThreadWriteDuringImportOf2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  bench::LoadSlowDisk(SHEAFWELL_SLOW_FLUSH_LIBRARY, argv);
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  WriteSampleFiles();
  // The import and the renames have no target of their own: their figures
  // are compared with another build's.
  bench::RunBenchmarks(
      {{"another writer's longest wait, import of 40 (150 ms a copy's sync)",
        {"BM_OtherWriterDuringImportOf40", "longest_wait_ms"}, "ms", bench::Below(300)},
       {"another writer's longest wait for the write lock, import of 40", {"BM_OtherWriterDuringImportOf40", "longest_lock_wait_ms"}, "ms",
        bench::Below(300)},
       {"another writer's failed writes, import of 40", {"BM_OtherWriterDuringImportOf40", "failures"}, "", bench::AtMost(0)},
       {"main thread's longest wait, import of 2,000 (20 ms a flush)",
        {"BM_MainThreadWriteDuringImportOf2000", "longest_wait_ms"}, "ms", bench::Below(1000)},
       {"main thread's longest wait for the write lock, import of 2,000",
        {"BM_MainThreadWriteDuringImportOf2000", "longest_lock_wait_ms"}, "ms",
        bench::Below(1000)},
       {"main thread's failed writes, import of 2,000", {"BM_MainThreadWriteDuringImportOf2000", "failures"}, "",
        bench::AtMost(0)}});
  benchmark::Shutdown();
  return 0;
}
