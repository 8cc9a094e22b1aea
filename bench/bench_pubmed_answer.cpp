// Reading hostile PubMed answers, and hearing a Stop while an answer is read.
//
// Stop: a 31 MiB answer of empty elements is read while another thread turns
// the stop flag true 0 to 160 ms after the reading began, three times at
// each moment, most of them while the answer is still being prepared for
// reading. Target: from the flag to the reading's return, at most 50 ms by
// the clock (the worst of all runs), on an otherwise idle machine.
//
// Namespaces: answers of 2, 4 and 31 MiB whose article set holds 254 nested
// elements, each declaring 256 prefixes of its own, around empty elements
// named with the outermost prefix. Targets: the CPU time of reading each
// under 100 ms a MiB, and a cost that grows with the answer alone: from 4 to
// 31 MiB an exponent of at most 1.1 (1 is linear).
//
// Long tokens: answers of 31 MiB that are one comment, CDATA section or
// processing instruction (the answer is decoded a piece at a time, and a
// token that goes on past the text given is scanned anew). Target: the CPU
// time of reading each under 100 ms a MiB.
#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <tuple>

#include "sources/clsPubMed.h"

#include "BenchTargets.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QByteArray ManyNamespaces(qint64 length) {
  constexpr int kElements = 254;
  constexpr int kPrefixes = 256;
  QByteArray head = "<PubmedArticleSet>";
  QByteArray tail = "</PubmedArticleSet>";
  for (int e = 0; e < kElements; ++e) {
    head += "<e";
    for (int p = 0; p < kPrefixes; ++p) head += " xmlns:p" + QByteArray::number(e * kPrefixes + p) + "='u'";
    head += ">";
    tail.prepend("</e>");
  }
  const QByteArray leaf = "<p0:x/>";
  return head + leaf.repeated((length - head.size() - tail.size()) / leaf.size()) + tail;
}

double ReadingCpuMs(const QByteArray& answer) {
  clsSearchResultList results;
  QString cause;
  const double start = ThreadCpuMs();
  const bool read = clsPubMed::ParseResult(answer, results, &cause);
  const double spent = ThreadCpuMs() - start;
  if (!read) std::printf("  refused: %s\n", qPrintable(cause));
  return spent;
}

// The clock time from the flag turning true, `after` ms into the reading, to
// the reading's return.
double StopHeardMs(const QByteArray& answer, int after) {
  std::atomic<bool> stop{false};
  QElapsedTimer clock;
  clock.start();
  std::atomic<qint64> stoppedAt{-1};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    stoppedAt = clock.nsecsElapsed();
    stop = true;
  });
  clsSearchResultList results;
  QString cause;
  clsPubMed::ParseResult(answer, results, &cause, &stop);
  const qint64 returnedAt = clock.nsecsElapsed();
  stopper.join();
  // Read through before the flag turned: nothing to hear.
  if (returnedAt < stoppedAt) return 0;
  return (returnedAt - stoppedAt) / 1e6;
}

}  // namespace

int main() {
  std::printf("Stop\n");
  const QByteArray answer =
      "<PubmedArticleSet>" + QByteArray("<a/>").repeated((31 << 20) / 4) + "</PubmedArticleSet>";
  double worst = 0;
  for (int after : {0, 2, 5, 10, 20, 40, 80, 160}) {
    double worstHere = 0;
    for (int round = 0; round < 3; ++round) worstHere = std::max(worstHere, StopHeardMs(answer, after));
    std::printf("  stop %3d ms into the reading: heard within %.2f ms\n", after, worstHere);
    worst = std::max(worst, worstHere);
  }
  bench::Check("stop during the reading of a 31 MiB answer: heard within (worst)", worst, "ms",
               bench::AtMost(50));

  std::printf("\nNamespaces\n");
  double four = 0;
  double large = 0;
  for (int mib : {2, 4, 31}) {
    const double ms = ReadingCpuMs(ManyNamespaces(qint64(mib) << 20));
    bench::Check("answer of " + std::to_string(mib) + " MiB, 65,024 declarations in scope (CPU), a MiB",
                 ms / mib, "ms", bench::Below(100));
    if (mib == 4) four = ms;
    if (mib == 31) large = ms;
  }
  bench::Check("31 MiB to 4 MiB: growth exponent", bench::GrowthExponent(four, large, 31.0 / 4), "",
               bench::AtMost(1.1));

  std::printf("\nLong tokens\n");
  using Token = std::tuple<std::string, QByteArray, QByteArray>;
  for (const auto& [what, open, close] : {Token{"comment", "<!--", "-->"},
                                          Token{"CDATA section", "<![CDATA[", "]]>"},
                                          Token{"processing instruction", "<?p ", "?>"}}) {
    const QByteArray before =
        "<PubmedArticleSet><PubmedArticle><MedlineCitation><Article><ArticleTitle>" + open;
    const QByteArray after =
        close + "</ArticleTitle></Article></MedlineCitation></PubmedArticle></PubmedArticleSet>";
    const QByteArray filler((31 << 20) - before.size() - after.size(), 'x');
    const double ms = ReadingCpuMs(before + filler + after);
    bench::Check("answer of 31 MiB, one " + what + " (CPU), a MiB", ms / 31, "ms", bench::Below(100));
  }

  return 0;
}
