// Tokenizing hostile pages: a 1 MB page of "<!x>" declarations, and one tag
// of 100,000 attributes. The cost must grow with the page's size alone;
// target: each well under a second.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "sources/clsHtmlTokenizer.h"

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

}  // namespace

BENCHMARK_MAIN();
