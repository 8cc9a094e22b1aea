/*
 * Checks that clsPDFTextExtractor::ExtractText gives one string per page of a PDF written by
 * testsupport::WritePdf, and that a file that is not a PDF raises RuntimeException. It also checks
 * that mDOI::FindDOI reads DOIs out of that page text, and that four threads can extract the same
 * file at once with the same result.
 */
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "foundation/Exceptions.h"
#include "support/QtPrinters.h"
#include "pdf/clsPDFTextExtractor.h"
#include "pdf/mDOI.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

TEST(TextExtractor, OneStringPerPageWithBlankPagesKept) {
  const QString path = testsupport::MakeTempFolder() + "/three.pdf";
  testsupport::WritePdf(path, {"First page text\nsecond line", "", "Third page"});

  const QStringList pages = clsPDFTextExtractor().ExtractText(path);

  ASSERT_EQ(pages.size(), 3);
  // A page with text ends in a line break the writer never added. The blank page stays as an empty
  // string instead of being dropped, so list index i is always page i.
  EXPECT_EQ(pages[0], "First page text\nsecond line\n");
  EXPECT_EQ(pages[1], "");
  EXPECT_EQ(pages[2], "Third page\n");
}

TEST(TextExtractor, FileThatIsNoPdfRaisesTheOpenError) {
  const QString path = testsupport::MakeTempFolder() + "/notes.pdf";
  testsupport::WriteBytes(path, "just some text\n");
  try {
    clsPDFTextExtractor().ExtractText(path);
    FAIL() << "no exception";
  } catch (const RuntimeException& e) {
    // The message names only the file, not the folder it is in.
    EXPECT_EQ(e.Message(), "Unable to open file (notes.pdf)");
  }
}

// The index thread looks for a DOI page by page in the extracted text.
TEST(TextExtractor, DoiFoundInPageTextAcrossLinesAndAtThePageEnd) {
  const QString path = testsupport::MakeTempFolder() + "/doi.pdf";
  testsupport::WritePdf(path, {"Journal of Tests 12 (2009)\nDOI:\n10.1234/ABC.5678.\nAbstract",
                               "Cite as doi:10.5555/last-line"});

  const QStringList pages = clsPDFTextExtractor().ExtractText(path);

  ASSERT_EQ(pages.size(), 2);
  // The DOI is split from its "DOI:" label by a line break. It comes back lowercased, without the
  // full stop that ends the sentence.
  EXPECT_EQ(mDOI::FindDOI(pages[0]), "10.1234/abc.5678");
  // A DOI that ends a page is still followed by its line break.
  EXPECT_EQ(mDOI::FindDOI(pages[1]), "10.5555/last-line");
}

// The import and index threads read PDFs at the same time, each with its own
// document.
TEST(TextExtractor, ThreadsExtractAtTheSameTime) {
  const QString folder = testsupport::MakeTempFolder();
  QStringList expected;
  for (int i = 0; i < 12; ++i) expected << QString("Page %1 of the shared file").arg(i + 1);
  const QString path = folder + "/shared.pdf";
  testsupport::WritePdf(path, expected);

  std::vector<std::future<QStringList>> runs;
  for (int t = 0; t < 4; ++t) {
    // std::launch::async puts each extraction on its own thread, so all four really overlap on the
    // one file.
    runs.push_back(std::async(std::launch::async,
                              [path] { return clsPDFTextExtractor().ExtractText(path); }));
  }
  for (auto& run : runs) {
    const QStringList pages = run.get();
    ASSERT_EQ(pages.size(), expected.size());
    for (qsizetype i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], expected[i] + "\n");
  }
}

}  // namespace
