// Searches and the whole list over a generated library of 10,000 documents with
// 100,000 pages of text, through the document list as the library view loads
// it. Reported as medians. Targets: full-text search 50 ms or less, title
// search 20 ms or less, the list of all documents 150 ms or less, and a text
// of 1,600 words pasted into the search field, in each field, within the
// full-text target (50 ms). For scale, the full-text search of the library's
// most common word alone (BM_CommonWordSearch): a search of many words costs
// about what its commonest words cost, which the index reads in full.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentList.h"

#include "BenchLibrary.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kPagesPerDocument = 10;
constexpr int kWordsPerPage = 300;
constexpr int kAuthors = 5000;
constexpr int kJournals = 300;

using bench::WordSource;

void Exec(SQLiteDatabase& db, const QString& sql, const QVariantList& values = {}) {
  ZNT_Database::SQLExecuteRaiseOnError(db, sql, values);
}

void BuildLibrary(const QString& file) {
  if (!DataFile::Create(file) || !DataFile::Open(file)) throw std::runtime_error("cannot create the library");
  SQLiteDatabase& db = DataFile::Db();
  WordSource words(7);
  Exec(db, QStringLiteral("BEGIN"));
  for (int j = 1; j <= kJournals; ++j) {
    Exec(db, QStringLiteral("INSERT INTO tblJournal(id, sName, bSearch) VALUES (?, ?, 0)"),
         {j, QStringLiteral("Journal of ") + words.Words(2)});
  }
  for (int a = 1; a <= kAuthors; ++a) {
    Exec(db, QStringLiteral("INSERT INTO tblAuthor(id, sFirstname, sLastname, bSearch) VALUES (?, ?, ?, 0)"),
         {a, words.Word(), words.Word()});
  }
  const QString imported = QStringLiteral("2020-01-01 10:00:00");
  int page = 0;
  for (int d = 1; d <= kDocuments; ++d) {
    Exec(db,
         QStringLiteral("INSERT INTO tblDocument(id, sFileName, sTitle, idJournal, iYear, dtImported, bFlag, "
                        "bSearch, bTrash, bIndexed) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 1)"),
         {d, QStringLiteral("%1.pdf").arg(d), words.Words(8), 1 + words.Below(kJournals), 1990 + d % 30, imported});
    const int authorCount = 1 + words.Below(5);
    for (int k = 0; k < authorCount; ++k) {
      Exec(db, QStringLiteral("INSERT OR IGNORE INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (?, ?, ?)"),
           {1 + words.Below(kAuthors), d, k + 1});
    }
    page = bench::AddPages(db, d, page, kPagesPerDocument, kWordsPerPage, words);
  }
  Exec(db, QStringLiteral("COMMIT"));
}

void Run(benchmark::State& state, const QString& provider, const QString& term) {
  int found = 0;
  for (auto _ : state) {
    found = bench::ListCount(provider, term);
    benchmark::DoNotOptimize(found);
  }
  state.counters["documents"] = found;
}

// Two words of middle frequency, one excluded: a few hundred documents.
void BM_FullTextSearch(benchmark::State& state) {
  Run(state, QStringLiteral("Document"), QStringLiteral("w300 w420 -w555"));
}
// A word in about one title in forty.
void BM_TitleSearch(benchmark::State& state) { Run(state, QStringLiteral("Title"), QStringLiteral("w30 ")); }
void BM_AllDocuments(benchmark::State& state) { Run(state, QString(), QString()); }
// The commonest word, on nearly every page.
void BM_CommonWordSearch(benchmark::State& state) { Run(state, QStringLiteral("Document"), QStringLiteral("w0")); }

// A page of text pasted into the search field: 1,600 words with commas, as
// they come, in every field the search field offers.
void BM_LongPastedSearch(benchmark::State& state, const char* provider) {
  WordSource words(11);
  QStringList text;
  for (int i = 0; i < 1600; ++i) text << words.Word() + (i % 9 == 8 ? QStringLiteral(",") : QString());
  Run(state, QString::fromLatin1(provider), text.join(QLatin1Char(' ')));
}

}  // namespace

BENCHMARK_CAPTURE(BM_LongPastedSearch, Document, "Document")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Title, "Title")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Author, "Author")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Journal, "Journal")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Notes, "Notes")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullTextSearch)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_TitleSearch)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommonWordSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AllDocuments)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  std::fprintf(stderr, "Building a library of %d documents and %d pages...\n", kDocuments,
               kDocuments * kPagesPerDocument);
  BuildLibrary(folder.filePath(QStringLiteral("Library.rsd")));
  benchmark::RunSpecifiedBenchmarks();
  DataFile::Close();
  benchmark::Shutdown();
  return 0;
}
