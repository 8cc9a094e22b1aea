// Text extraction speed: pages per second of our extractor next to the
// poppler-utils pdftotext program, on the same generated 200-page PDF.
// Target: at least 0.8 times pdftotext's rate.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "pdf/clsPDFTextExtractor.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

#include "BenchTargets.h"

namespace {

constexpr int kPages = 200;
QString g_pdfPath;

// Pages full of ordinary text: a heading and 44 lines of about 90 characters.
void WriteSamplePdf(const QString& path) {
  QStringList pages;
  for (int p = 1; p <= kPages; ++p) {
    QStringList lines{QString("Results and discussion, part %1").arg(p)};
    for (int l = 1; l <= 44; ++l) {
      lines << QString("Line %1: the measured values of sample %2 agree with the model "
                       "(p < 0.05), see doi:10.1000/x%3")
                   .arg(l)
                   .arg(p * 100 + l)
                   .arg(l);
    }
    pages << lines.join('\n');
  }
  testsupport::WritePdf(path, pages);
}

// One round extracts the file with our extractor and then with pdftotext, so
// that both see the same machine load; each keeps its own clock.
void BM_ExtractTextNextToPdftotext(benchmark::State& state) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    state.SkipWithError("pdftotext not installed (poppler-utils)");
    return;
  }
  double oursSeconds = 0;
  double theirsSeconds = 0;
  QElapsedTimer clock;
  for (auto _ : state) {
    clock.start();
    const QStringList pages = clsPDFTextExtractor().ExtractText(g_pdfPath);
    const double ours = double(clock.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(pages);
    if (pages.size() != kPages) {
      state.SkipWithError("wrong page count");
      break;
    }
    clock.start();
    if (QProcess::execute(pdftotext, {g_pdfPath, QStringLiteral("/dev/null")}) != 0) {
      state.SkipWithError("pdftotext failed");
      break;
    }
    const double theirs = double(clock.nsecsElapsed()) / 1e9;
    oursSeconds += ours;
    theirsSeconds += theirs;
    state.SetIterationTime(ours);
  }
  if (oursSeconds <= 0 || theirsSeconds <= 0) return;
  const double pages = double(kPages) * double(state.iterations());
  state.counters["pages_per_s"] = pages / oursSeconds;
  state.counters["pdftotext_pages_per_s"] = pages / theirsSeconds;
  state.counters["ratio"] = theirsSeconds / oursSeconds;
}

// The time shown is our extractor's, for the whole file.
BENCHMARK(BM_ExtractTextNextToPdftotext)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_pdfPath = testsupport::MakeTempFolder(QStringLiteral("bench")) + "/sample.pdf";
  WriteSamplePdf(g_pdfPath);
  bench::RunBenchmarks({{"text extraction rate to pdftotext's",
                         {"BM_ExtractTextNextToPdftotext", "ratio"},
                         "x",
                         bench::AtLeast(0.8)}});
  benchmark::Shutdown();
  return 0;
}
