// How the viewer keeps up with a 300-page document: opening it, and one
// scroll step with its repaint on the main thread (pages render elsewhere).
// Targets, by the clock: opening under 100 ms, which the user takes for at
// once; a scroll step and its repaint within one frame of 16 ms.
#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "pdf/viewer/ccPopplerPDFViewer.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPopplerPDFDocument.h"

#include "BenchTargets.h"

namespace {

QString LargeDocument() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString file = dir.filePath("large.pdf");
    QPdfWriter writer(file);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    const QString line = "The quick survey of bound leaves keeps every page in order. ";
    for (int page = 0; page < 300; ++page) {
      if (page > 0) writer.newPage();
      for (int y = 40; y < 780; y += 14) painter.drawText(40, y, line + line);
    }
    return file;
  }();
  return path;
}

void BM_OpenLargeDocument(benchmark::State& state) {
  const QString path = LargeDocument();
  ccPopplerPDFViewer viewer;
  viewer.resize(800, 1000);
  viewer.setAutoScales(true);
  viewer.show();
  for (auto _ : state) {
    viewer.setDocument(PDFViewer::OpenDocument(path));
    benchmark::DoNotOptimize(viewer.CurrentPageNumber());
  }
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ScrollStepAndRepaint(benchmark::State& state) {
  ccPopplerPDFViewer viewer;
  viewer.resize(800, 1000);
  viewer.setAutoScales(true);
  viewer.show();
  viewer.setDocument(PDFViewer::OpenDocument(LargeDocument()));
  auto* view = viewer.findChild<QAbstractScrollArea*>();
  QScrollBar* bar = view->verticalScrollBar();
  QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    bar->setValue(bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40);
    QCoreApplication::processEvents();  // rendered pages arriving
    view->viewport()->render(&target);
  }
}
BENCHMARK(BM_ScrollStepAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RunBenchmarks({{"opening a 300-page document", {"BM_OpenLargeDocument"}, "ms", bench::Below(100)},
                        {"a scroll step and its repaint", {"BM_ScrollStepAndRepaint"}, "ms", bench::Below(16)}});
  benchmark::Shutdown();
  return 0;
}
