#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pdf/viewer/PDFPageRenderer.h"
#include "support/TestEnvironment.h"
#include "viewer_fixture.h"

using namespace viewertest;

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Rendered {
  quint64 generation = 0;
  int page = -1;
  int sequence = 0;
};

}  // namespace

// A page of the next document that matches the page still being rendered
// for the previous one is rendered anew, for the next document.
TEST(PDFPageRenderer, APageInHandForTheLastDocumentDoesNotStandInForTheNextOne) {
  const QString folder = testsupport::MakeTempFolder("renderer");
  const QString first = folder + QStringLiteral("/first.pdf");
  const QString second = folder + QStringLiteral("/second.pdf");
  WritePdf(first, 1);
  WritePdf(second, 1);
  const QByteArray firstBytes = ReadBytes(first);
  const QByteArray secondBytes = ReadBytes(second);

  PDFPageRenderer renderer;
  QList<Rendered> rendered;
  QObject::connect(&renderer, &PDFPageRenderer::PageRendered, &renderer,
                   [&](quint64 generation, int page, double, const QImage&, int sequence) {
                     rendered.append({generation, page, sequence});
                   });

  // The first document is opened, so that the next job starts at once.
  renderer.Request(1, firstBytes, nullptr, {{0, 72}}, 0);
  ASSERT_TRUE(WaitFor([&] { return !rendered.isEmpty(); }));
  const int received = rendered.last().sequence;

  // A slow render is in hand when the second document asks for that page.
  constexpr double kSlowDpi = 900;
  renderer.Request(1, firstBytes, nullptr, {{0, kSlowDpi}}, received);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  renderer.Request(2, secondBytes, nullptr, {{0, kSlowDpi}}, received);

  // Two renders at 900 dpi: allow for a busy machine.
  EXPECT_TRUE(WaitFor(
      [&] {
        return std::any_of(rendered.cbegin(), rendered.cend(),
                           [](const Rendered& r) { return r.generation == 2 && r.page == 0; });
      },
      60000));
}
