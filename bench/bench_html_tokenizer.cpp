// Tokenizing hostile pages: pages of 256 kB and 1 MB of "<!x>" declarations,
// and one tag of 25,000 and of 100,000 attributes. Targets: each under half
// a second of CPU time (well under the second a search's page may take to
// arrive), and a cost that grows with the page's size alone: from the
// smaller page to the four times larger one, an exponent of at most 1.1
// (1 is linear).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "sources/clsHtmlTokenizer.h"

#include "BenchTargets.h"

namespace {

int CountTokens(const QByteArray& page) {
  clsHtmlTokenizer tokenizer(page);
  int count = 0;
  while (tokenizer.NextToken()) ++count;
  return count;
}

void BM_ManyDeclarations(benchmark::State& state) {
  const QByteArray page = QByteArray("<!x>").repeated(static_cast<qsizetype>(state.range(0)) / 4);
  for (auto _ : state) benchmark::DoNotOptimize(CountTokens(page));
  state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ManyDeclarations)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ManyAttributes(benchmark::State& state) {
  QByteArray page = "<a";
  for (int64_t i = 0; i < state.range(0); ++i) page += " a" + QByteArray::number(i) + "=v";
  page += ">";
  for (auto _ : state) benchmark::DoNotOptimize(CountTokens(page));
  state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ManyAttributes)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::vector<bench::Target> Targets() {
  using bench::Figure;
  std::vector<bench::Target> targets;
  for (const auto& [what, small, large] :
       {std::tuple<std::string, std::string, std::string>{"declarations", "BM_ManyDeclarations/262144",
                                                          "BM_ManyDeclarations/1048576"},
        {"attributes", "BM_ManyAttributes/25000", "BM_ManyAttributes/100000"}}) {
    targets.push_back({"page of many " + what + ", smaller (CPU)", {small, Figure::kCpu}, "ms", bench::Below(500)});
    targets.push_back({"page of many " + what + ", 4 times larger (CPU)", {large, Figure::kCpu}, "ms",
                       bench::Below(500)});
    // 4 to the power of 1.1.
    targets.push_back({"page of many " + what + ": 4 times larger to smaller", {large, Figure::kCpu}, "x",
                       bench::AtMost(std::pow(4.0, 1.1)), Figure{small, Figure::kCpu}});
  }
  return targets;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RunBenchmarks(Targets());
  benchmark::Shutdown();
  return 0;
}
