// The cost of keeping the library's files safe on disk, for a comparison of
// one build against another on the same machine (each run prints its own
// figures; the comparison is made by running both builds back to back):
// - import: 300 PDF files of about 300 KB each (a page of text and a page
//   with a picture of noise, which does not compress) through the PDF
//   import thread into a new library, as Ctrl+O does;
// - journal rename: 2,000 documents of one journal, each with its copy,
//   given their new names after the journal's name changed
//   (UpdateFilenames, as the journal inspector does).
// Each figure is the median of three rounds, timed by the clock.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <random>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"

#include "BenchImport.h"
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

BENCHMARK(BM_ImportOf300Pdfs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_JournalRenameOf2000Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  WriteSampleFiles();
  // No target of its own: the figures are compared with another build's.
  bench::RunBenchmarks({});
  benchmark::Shutdown();
  return 0;
}
