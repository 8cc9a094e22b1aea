// Lists every document of a library of 10,000 documents (three authors each,
// 500 journals) with the joined author and journal names. Target: a median
// of 150 ms or less.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kAuthorsPerDocument = 3;
constexpr int kAuthors = 6000;
constexpr int kJournals = 500;

void FillLibrary() {
  DataFile::BeginTransaction();
  std::vector<std::shared_ptr<DataFile::Journal>> journals;
  for (int i = 0; i < kJournals; ++i) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(QStringLiteral("Journal of Things %1").arg(i));
    journal->Save();
    journals.push_back(std::move(journal));
  }
  std::vector<std::shared_ptr<DataFile::Author>> authors;
  for (int i = 0; i < kAuthors; ++i) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(QStringLiteral("Given%1").arg(i));
    author->setsLastname(QStringLiteral("Family%1").arg(i));
    author->Save();
    authors.push_back(std::move(author));
  }
  for (int i = 0; i < kDocuments; ++i) {
    DataFile::Document doc;
    doc.setsTitle(QStringLiteral("A study of item %1").arg(i));
    doc.setsFileName(QStringLiteral("file%1.pdf").arg(i));
    doc.setiYear(1990 + i % 30);
    doc.setJournal(journals[static_cast<size_t>(i % kJournals)]);
    doc.Save();
    for (int k = 0; k < kAuthorsPerDocument; ++k) {
      doc.AppendAuthor(authors[static_cast<size_t>((i * 7 + k * 1013) % kAuthors)]);
    }
  }
  DataFile::Commit();
}

void BM_ListAllDocuments(benchmark::State& state) {
  size_t listed = 0;
  for (auto _ : state) {
    const auto documents = DataFile::Document::List(QString(), QString());
    listed = documents.size();
    benchmark::DoNotOptimize(documents.data());
  }
  state.counters["documents"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListAllDocuments)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  const QString file = folder.path() + QStringLiteral("/Library.rsd");
  if (!folder.isValid() || !DataFile::Create(file) || !DataFile::Open(file)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  FillLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DataFile::Close();
  return 0;
}
