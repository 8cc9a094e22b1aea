/*
 * Tests a document's text search as its delegate sees it. Recorder logs each callback as a string
 * and keeps the hits, and WaitUntil and DeliverPendingEvents pump the Qt event loop through which
 * the events arrive. The tests fix the order begin, hits in page order, end. They also check a
 * hit's context and selection, and that cancelling, replacing or releasing stops delivery to the
 * old delegate. A search must also read the document as it was opened.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <functional>
#include <memory>

#include "support/QtPrinters.h"
#include "foundation/Exceptions.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPDFSearchResult.h"
#include "pdf/clsPopplerPDFSearchResult.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

// Records the events of the searches it receives, in order.
class Recorder : public IPDFSearchDelegate {
 public:
  QStringList events;  // "begin", "hit <page>: <context>", "end"
  // Hits are kept so tests can inspect their selections after the search.
  QList<std::shared_ptr<clsPDFSearchResult>> hits;
  // Run after the hit is recorded, so a test can act in the middle of a search, for example cancel
  // it.
  std::function<void()> onHit;
  std::function<void()> onEnd;

  void DidBeginDocumentFind() override { events << "begin"; }
  void DidEndDocumentFind() override {
    // Recorded before onEnd runs, so Ended is already true if onEnd starts another search.
    events << "end";
    if (onEnd) onEnd();
  }
  void DidFindMatch(std::shared_ptr<clsPDFSearchResult> hit) override {
    events << QString("hit %1: %2").arg(hit->PageNumber()).arg(hit->Context());
    hits << hit;
    if (onHit) onHit();
  }
  bool Ended() const { return events.contains("end"); }
};

// Delivers queued events until done() holds; false after 20 s.
bool WaitUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    // The 1 ms sleep keeps the loop from spinning at full speed while waiting.
    QThread::msleep(1);
  }
  return true;
}

// Delivers what has been posted, and whatever arrives within a short while.
void DeliverPendingEvents() {
  // Pumps for a fixed 200 ms rather than until empty, so a late event from a stopped search would
  // still reach the recorder and be caught.
  QDeadlineTimer deadline(200);
  do {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  } while (!deadline.hasExpired());
}

std::shared_ptr<IPDFDocument> OpenPdf(const QStringList& pages) {
  const QString path = testsupport::MakeTempFolder() + "/search.pdf";
  testsupport::WritePdf(path, pages);
  return PDFViewer::OpenDocument(path);
}

// Page i reads "needle on page i", so a search for needle finds exactly one hit on each page.
QStringList ManyPagesWithTheWord(int count) {
  QStringList pages;
  for (int i = 1; i <= count; ++i) pages << QString("needle on page %1").arg(i);
  return pages;
}

// Page 1 holds beta twice, once capitalised, page 2 is empty and page 10 holds BETA, so the search
// ignores case and numbers pages from 1.
TEST(Search, ReportsBeginEachHitInPageOrderAndEnd) {
  QStringList pages = {"alpha beta gamma\nsecond line Beta", ""};
  for (int i = 3; i <= 9; ++i) pages << "nothing here";
  pages << "last BETA";
  const auto document = OpenPdf(pages);
  const auto receiver = std::make_shared<Recorder>();

  document->BeginSearch("beta", receiver);
  EXPECT_TRUE(document->IsSearching());
  ASSERT_TRUE(WaitUntil([&] { return receiver->Ended(); }));

  // The contexts start up to seven characters before the hit: "second line Beta" gives "d line
  // Beta ", while "alpha beta" starts at the line's start.
  EXPECT_EQ(receiver->events, QStringList({"begin", "hit 1: alpha beta gamma ",
                                           "hit 1: d line Beta ", "hit 10: last BETA ", "end"}));
  EXPECT_FALSE(document->IsSearching());
  // A count of 1 means the document dropped its hold on the receiver once the search ended.
  EXPECT_EQ(receiver.use_count(), 1);  // let go at the end
  // The hit's selection is the found text alone, on one line.
  const auto* hit = dynamic_cast<const clsPopplerPDFSearchResult*>(receiver->hits[0].get());
  ASSERT_NE(hit, nullptr);
  // Unlike PageNumber, iPageIndex counts from 0; iStart 6 and iLength 4 cover "beta" in "alpha
  // beta gamma".
  EXPECT_EQ(hit->Selection().iPageIndex, 0);
  EXPECT_EQ(hit->Selection().iStart, 6);
  EXPECT_EQ(hit->Selection().iLength, 4);
  ASSERT_EQ(hit->Selection().arLineRects.size(), 1);
  EXPECT_GT(hit->Selection().arLineRects[0].width(), 0);
}

TEST(Search, HitAcrossALineBreakTakesItsContextFromTheFirstLine) {
  const auto document = OpenPdf({"the quick brown fox\njumps over the lazy dog"});
  const auto receiver = std::make_shared<Recorder>();

  document->BeginSearch("fox jumps", receiver);
  ASSERT_TRUE(WaitUntil([&] { return receiver->Ended(); }));

  // The hit spans the line break, which is matched as a blank; the context comes from the first
  // line, and the selection has one rectangle per line.
  EXPECT_EQ(receiver->events, QStringList({"begin", "hit 1:  brown fox jumps ", "end"}));
  const auto* hit = dynamic_cast<const clsPopplerPDFSearchResult*>(receiver->hits[0].get());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Selection().arLineRects.size(), 2);
}

TEST(Search, NothingFoundGivesBeginAndEndOnly) {
  const auto document = OpenPdf({"some text", "more text"});
  // Both an empty search text and an absent word give only begin and end.
  for (const QString text : {"", "absent"}) {
    SCOPED_TRACE(text.toStdString());
    const auto receiver = std::make_shared<Recorder>();
    document->BeginSearch(text, receiver);
    ASSERT_TRUE(WaitUntil([&] { return receiver->Ended(); }));
    EXPECT_EQ(receiver->events, QStringList({"begin", "end"}));
  }
}

TEST(Search, CancelledSearchDeliversNothingMore) {
  const int pageCount = 60;
  const auto document = OpenPdf(ManyPagesWithTheWord(pageCount));
  const auto cancelled = std::make_shared<Recorder>();
  // Cancelled at its first hit, while the rest of its events may already wait.
  cancelled->onHit = [&] {
    document->CancelSearch();
    EXPECT_FALSE(document->IsSearching());
  };

  document->BeginSearch("needle", cancelled);
  ASSERT_TRUE(WaitUntil([&] { return !cancelled->hits.isEmpty(); }));

  // A full search after it; by its end the cancelled one has long stopped.
  const auto next = std::make_shared<Recorder>();
  document->BeginSearch("needle", next);
  ASSERT_TRUE(WaitUntil([&] { return next->Ended(); }));
  DeliverPendingEvents();

  // Only the first hit may arrive; queued hits and the end are dropped for the cancelled receiver.
  EXPECT_EQ(cancelled->events, QStringList({"begin", "hit 1: needle on pag"}));
  // The later search must still deliver all 60 pages in order, with one begin and one end, so none
  // of the cancelled events mix in.
  ASSERT_EQ(next->hits.size(), pageCount);
  for (int i = 0; i < pageCount; ++i) EXPECT_EQ(next->hits[i]->PageNumber(), i + 1);
  EXPECT_EQ(next->events.count("begin"), 1);
  EXPECT_EQ(next->events.count("end"), 1);
}

TEST(Search, SecondSearchReplacesTheRunningOne) {
  const auto document = OpenPdf(ManyPagesWithTheWord(20));
  const auto first = std::make_shared<Recorder>();
  const auto second = std::make_shared<Recorder>();

  document->BeginSearch("needle", first);
  document->BeginSearch("page 2", second);
  ASSERT_TRUE(WaitUntil([&] { return second->Ended(); }));
  DeliverPendingEvents();

  // The first receiver gets nothing at all, not even begin, because it was replaced before any
  // event was delivered.
  EXPECT_TRUE(first->events.isEmpty()) << first->events.join(" | ").toStdString();
  // "page 2" also occurs in "page 20".
  EXPECT_EQ(second->events, QStringList({"begin", "hit 2: dle on page 2 ",
                                         "hit 20: dle on page 20 ", "end"}));
}

TEST(Search, ReceiverMayStartTheNextSearchWhenOneEnds) {
  const auto document = OpenPdf({"one word", "another word"});
  const auto first = std::make_shared<Recorder>();
  const auto second = std::make_shared<Recorder>();
  // A new search is started from inside the end callback of the first one.
  first->onEnd = [&] { document->BeginSearch("another", second); };

  document->BeginSearch("word", first);
  ASSERT_TRUE(WaitUntil([&] { return second->Ended(); }));

  EXPECT_EQ(first->hits.size(), 2);
  EXPECT_EQ(second->events, QStringList({"begin", "hit 2: another word ", "end"}));
}

TEST(Search, DocumentsOnOneFileSearchIndependently) {
  const QString path = testsupport::MakeTempFolder() + "/shared.pdf";
  testsupport::WritePdf(path, {"shared word"});
  const auto searched = PDFViewer::OpenDocument(path);
  const auto other = PDFViewer::OpenDocument(path);
  const auto receiver = std::make_shared<Recorder>();

  searched->BeginSearch("word", receiver);
  // Cancelling on another document opened from the same file must not stop this one.
  other->CancelSearch();
  ASSERT_TRUE(WaitUntil([&] { return receiver->Ended(); }));
  EXPECT_EQ(receiver->hits.size(), 1);
}

// The search reads the document that was opened, not whatever the file on
// disk has become since.
TEST(Search, SearchesTheDocumentAsOpenedAfterItsFileIsRenamedOrReplaced) {
  const QString folder = testsupport::MakeTempFolder();
  const QString path = folder + "/opened.pdf";
  testsupport::WritePdf(path, {"needle one", "nothing", "needle three"});
  const auto document = PDFViewer::OpenDocument(path);
  ASSERT_TRUE(QFile::rename(path, folder + "/renamed.pdf"));
  // A different 8-page file now sits at the old path; the hits must still come from the original
  // three pages.
  testsupport::WritePdf(path, ManyPagesWithTheWord(8));

  const auto receiver = std::make_shared<Recorder>();
  document->BeginSearch("needle", receiver);
  ASSERT_TRUE(WaitUntil([&] { return receiver->Ended(); }));
  EXPECT_EQ(receiver->events, QStringList({"begin", "hit 1: needle one ", "hit 3: needle three ", "end"}));
}

TEST(Search, ReleasingTheDocumentEndsItsSearchQuietly) {
  auto document = OpenPdf(ManyPagesWithTheWord(40));
  const auto receiver = std::make_shared<Recorder>();

  document->BeginSearch("needle", receiver);
  // Released right after starting: no event may follow, and the search must let go of the
  // receiver.
  document.reset();
  DeliverPendingEvents();

  EXPECT_TRUE(receiver->events.isEmpty());
  EXPECT_EQ(receiver.use_count(), 1);  // nothing holds the receiver any more
}

TEST(SearchResult, BaseClassOperationsAreNotImplemented) {
  // The base result class raises ZNT_NotImplementedException for Context and PageNumber, with a
  // message naming the class and method.
  const clsPDFSearchResult bare;
  try {
    bare.Context();
    FAIL() << "no exception";
  } catch (const ZNT_NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "clsPDFSearchResult.Context");
  }
  try {
    bare.PageNumber();
    FAIL() << "no exception";
  } catch (const ZNT_NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "clsPDFSearchResult.PageNumber");
  }
}

}  // namespace
