// Import and indexing speed, each next to a reference run on the same files:
// - import: files per second of the PDF import thread (open, copy, hash,
//   store, commit) next to `cp` and `sha1sum` run on each file, as one would
//   copy files one by one; target at least 0.5 times that reference rate.
//   For scale, the rate of a single `cp` and a single `sha1sum` over all the
//   files at once is shown too (cp_sha1sum_all_at_once_files_per_s);
// - indexing: pages per second of the index thread (text extraction, page
//   rows and full-text rows, indexed flag), with its rests set to zero, next
//   to `pdftotext` run on each file; target at least 0.7 times the reference.
// - import into a full library: files per second of the same import into a
//   library that holds 5,000 documents whose copies are named as these
//   files' copies will be ("<year>.pdf", "<year>-1.pdf" ...), next to the
//   rate into an empty library; target at least 0.9 times that rate.
// 200 generated PDF files of 10 pages each, without a DOI (no lookups).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsIndexUpdateThread.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

#include "BenchLibrary.h"
#include "BenchImport.h"
#include "BenchTargets.h"

namespace {

constexpr int kFiles = 200;
constexpr int kPagesPerFile = 10;
QStringList g_files;

void WriteSampleFiles() {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("sources"));
  for (int f = 0; f < kFiles; ++f) {
    QStringList pages;
    for (int p = 1; p <= kPagesPerFile; ++p) {
      QStringList lines{QString("Article %1, section %2").arg(f).arg(p)};
      for (int l = 1; l <= 44; ++l) {
        lines << QString(
                     "Line %1: the measured values of sample %2 agree with the model "
                     "(p < 0.05) within the stated error bounds")
                     .arg(l)
                     .arg(f * 1000 + p * 100 + l);
      }
      pages << lines.join('\n');
    }
    const QString path = QDir(folder).filePath(QString("article%1.pdf").arg(f));
    testsupport::WritePdf(path, pages);
    g_files << path;
  }
}

double Seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

// Runs a program to its end with its output thrown away.
void Execute(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  process.waitForFinished(-1);
}


// Seconds the import into the library takes; negative when it fails.
double TimedImport(const std::shared_ptr<clsDocumentLibrary>& library) {
  if (!library) return -1;
  QElapsedTimer clock;
  clock.start();
  return bench::RunImport(library, g_files) ? Seconds(clock) : -1;
}

int DocumentsLeft() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE bIndexed=0"));
  return rs.IdxField(1).toInt();
}

bool RunIndexer(const std::shared_ptr<clsDocumentLibrary>& library) {
  clsIndexUpdateThread indexer;
  indexer.setSettings(bench::IndexWithoutRests());
  indexer.Initialize(library, DataFile::LibraryFile());
  indexer.Run();
  const bool done = QTest::qWaitFor([] { return DocumentsLeft() == 0; }, 600000);
  indexer.Stop();
  return done;
}

// One round imports the files into a new library, then indexes them, each
// followed by its reference on the same files; every step keeps its own clock.
void BM_ImportAndIndexNextToReference(benchmark::State& state) {
  const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
  const QString sha1sum = QStandardPaths::findExecutable(QStringLiteral("sha1sum"));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (cp.isEmpty() || sha1sum.isEmpty() || pdftotext.isEmpty()) {
    state.SkipWithError("cp, sha1sum or pdftotext (poppler-utils) missing");
    return;
  }
  double importSeconds = 0, copySeconds = 0, copyAtOnceSeconds = 0, indexSeconds = 0,
         pdftotextSeconds = 0;
  QElapsedTimer clock;
  for (auto _ : state) {
    const auto library = bench::NewLibrary();
    const double import = TimedImport(library);
    if (import < 0) {
      state.SkipWithError("import failed");
      break;
    }

    QString target = testsupport::MakeTempFolder(QStringLiteral("copies"));
    clock.start();
    for (const QString& file : g_files) {
      Execute(cp, {file, target});
      Execute(sha1sum, {file});
    }
    const double copy = Seconds(clock);
    target = testsupport::MakeTempFolder(QStringLiteral("copies"));
    clock.start();
    Execute(cp, QStringList(g_files) << target);
    Execute(sha1sum, g_files);
    const double copyAtOnce = Seconds(clock);

    clock.start();
    if (!RunIndexer(library)) {
      state.SkipWithError("indexing did not finish");
      break;
    }
    const double index = Seconds(clock);

    clock.start();
    for (const QString& file : g_files) Execute(pdftotext, {file, QStringLiteral("/dev/null")});
    const double reference = Seconds(clock);

    importSeconds += import;
    copySeconds += copy;
    copyAtOnceSeconds += copyAtOnce;
    indexSeconds += index;
    pdftotextSeconds += reference;
    state.SetIterationTime(import + index);
  }
  DataFile::Close();
  if (importSeconds <= 0 || indexSeconds <= 0) return;
  const double files = double(kFiles) * double(state.iterations());
  const double pages = files * kPagesPerFile;
  state.counters["import_files_per_s"] = files / importSeconds;
  state.counters["cp_sha1sum_files_per_s"] = files / copySeconds;
  state.counters["import_ratio"] = copySeconds / importSeconds;
  state.counters["cp_sha1sum_all_at_once_files_per_s"] = files / copyAtOnceSeconds;
  state.counters["index_pages_per_s"] = pages / indexSeconds;
  state.counters["pdftotext_pages_per_s"] = pages / pdftotextSeconds;
  state.counters["index_ratio"] = pdftotextSeconds / indexSeconds;
}

// A library of 5,000 documents with their copies, named as the imported
// files' copies will be.
bool FillWithNamesOfTheSameYear(const std::shared_ptr<clsDocumentLibrary>& library, int count) {
  const int year = QFileInfo(g_files.front()).birthTime().date().year();
  SQLiteDatabase& db = DataFile::Db();
  try {
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("BEGIN"));
    for (int n = 0; n < count; ++n) {
      const QString name = n == 0 ? QStringLiteral("%1.pdf").arg(year) : QStringLiteral("%1-%2.pdf").arg(year).arg(n);
      testsupport::WriteBytes(library->Files()->GetFile(name), "%PDF-1.4\n");
      ZNT_Database::SQLExecuteRaiseOnError(
          db, QStringLiteral("INSERT INTO tblDocument(sFileName, sTitle, iYear, bIndexed) VALUES (?, ?, ?, 1)"),
          {name, QStringLiteral("stored %1").arg(n), year});
    }
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("COMMIT"));
  } catch (const std::exception&) {
    return false;
  }
  return bench::ReopenLibrary();
}

void BM_ImportIntoAFullLibrary(benchmark::State& state) {
  double emptySeconds = 0, fullSeconds = 0;
  for (auto _ : state) {
    const double empty = TimedImport(bench::NewLibrary());
    const auto library = bench::NewLibrary();
    if (empty < 0 || !library || !FillWithNamesOfTheSameYear(library, 5000)) {
      state.SkipWithError("cannot fill the library");
      break;
    }
    const double full = TimedImport(library);
    if (full < 0) {
      state.SkipWithError("import failed");
      break;
    }
    emptySeconds += empty;
    fullSeconds += full;
    state.SetIterationTime(full);
  }
  DataFile::Close();
  if (emptySeconds <= 0 || fullSeconds <= 0) return;
  const double files = double(kFiles) * double(state.iterations());
  state.counters["empty_library_files_per_s"] = files / emptySeconds;
  state.counters["full_library_files_per_s"] = files / fullSeconds;
  state.counters["full_to_empty_ratio"] = emptySeconds / fullSeconds;
}

BENCHMARK(BM_ImportIntoAFullLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The time shown is ours: import and indexing of the 200 files.
BENCHMARK(BM_ImportAndIndexNextToReference)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  WriteSampleFiles();
  bench::RunBenchmarks(
      {{"import rate to cp and sha1sum's, file by file", {"BM_ImportAndIndexNextToReference", "import_ratio"}, "x",
        bench::AtLeast(0.5)},
       {"indexing rate to pdftotext's", {"BM_ImportAndIndexNextToReference", "index_ratio"}, "x",
        bench::AtLeast(0.7)},
       {"import rate into a full library to the rate into an empty one",
        {"BM_ImportIntoAFullLibrary", "full_to_empty_ratio"}, "x", bench::AtLeast(0.9)}});
  benchmark::Shutdown();
  return 0;
}
