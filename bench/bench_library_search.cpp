// Searches and the whole list over a generated library of 10,000 documents
// with 100,000 pages of text, through the document list as the library view
// loads it, each once with two authors a document ("authors:2") and once
// without authors ("authors:0"), as a library of imported PDFs is. The text
// is drawn from a vocabulary whose word lengths do not follow their rarity.
// Reported as medians; each figure is printed beside its target:
// - full-text search of two words with one excluded: 50 ms or less;
// - title search of one word: 20 ms or less;
// - the list of all documents: 150 ms or less;
// - the full-text search of the library's most common word, which the index
//   reads in full and which lists nearly every document: 150 ms or less, as
//   a search that lists everything may cost what listing everything does;
// - a passage of 1,600 words copied from a document and pasted into the
//   search field, in each field the field offers: within the full-text
//   target (50 ms). In the page text it finds the document it was taken
//   from; the counter "documents" gives what each search found;
// - a word in no document, next to the bare full-text query the search runs
//   for it (the same statement on the same connection, prepared once), the
//   two taking turns: at most 1.3 times.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentList.h"
#include "library/mSqliteSearch.h"

#include "BenchLibrary.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kPagesPerDocument = 10;
constexpr int kWordsPerPage = 300;
constexpr int kAuthors = 5000;
constexpr int kJournals = 300;
constexpr int kPastedWords = 1600;
// The document the pasted passage is copied from.
constexpr int kPastedFrom = 5000;

using bench::WordSource;

bench::TwoLibraries g_libraries;
QString g_passage;

void Exec(SQLiteDatabase& db, const QString& sql, const QVariantList& values = {}) {
  ZNT_Database::SQLExecuteRaiseOnError(db, sql, values);
}

void FillLibrary() {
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
    for (int k = 0; k < bench::kAuthorsEach; ++k) {
      Exec(db, QStringLiteral("INSERT OR IGNORE INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (?, ?, ?)"),
           {1 + words.Below(kAuthors), d, k + 1});
    }
    page = bench::AddPages(db, d, page, kPagesPerDocument, kWordsPerPage, words);
  }
  Exec(db, QStringLiteral("COMMIT"));
}

// Searches the library of the benchmark's kind for the text, in the field.
void Run(benchmark::State& state, const QString& provider, const QString& term) {
  if (!g_libraries.Open(state)) return;
  int found = 0;
  for (auto _ : state) {
    found = bench::ListCount(provider, term);
    benchmark::DoNotOptimize(found);
  }
  state.counters["documents"] = found;
}

// Two words of middle frequency, one excluded: a few hundred documents.
void BM_FullTextSearch(benchmark::State& state) {
  Run(state, QStringLiteral("Document"),
      WordSource::Ranked(300) + QLatin1Char(' ') + WordSource::Ranked(420) + QStringLiteral(" -") +
          WordSource::Ranked(555));
}
// A word of the titles.
void BM_TitleSearch(benchmark::State& state) {
  Run(state, QStringLiteral("Title"), WordSource::Ranked(30) + QLatin1Char(' '));
}
void BM_AllDocuments(benchmark::State& state) { Run(state, QString(), QString()); }
// The commonest word, on nearly every page.
void BM_CommonWordSearch(benchmark::State& state) { Run(state, QStringLiteral("Document"), WordSource::Ranked(0)); }

// The passage pasted into the search field, as it comes, in the field.
void BM_LongPastedSearch(benchmark::State& state, const char* provider) {
  Run(state, QString::fromLatin1(provider), g_passage);
}

// A word that is in no document: what the vocabulary's words are not.
QString AbsentWord() {
  QString word = QStringLiteral("qxzvw");
  while (bench::Vocabulary().contains(word)) word += QLatin1Char('q');
  return word;
}

// The search for a word in no document, timed against the full-text query
// that its condition holds, run bare on the same connection: the two take
// turns in each iteration. The time shown is the search's; the counter
// "bare_ms" is the query's.
void BM_AbsentWordSearch(benchmark::State& state) {
  if (!g_libraries.Open(state)) return;
  const QString word = AbsentWord();
  const QString bare = QStringLiteral(
      "SELECT idDocument FROM tblDocumentPage a INNER JOIN tblDocumentPageText b ON a.id = b.docid "
      "WHERE sPageText MATCH ?");
  const QVariantList query{mSqliteSearch::FullTextQuery(mSqliteSearch::SearchTokens(word))};
  SQLiteDatabase& db = DataFile::Db();
  QElapsedTimer clock;
  qint64 bareNs = 0;
  qsizetype found = 0;
  for (auto _ : state) {
    clock.start();
    found += bench::ListCount(QStringLiteral("Document"), word);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    clock.start();
    found += ZNT_Database::SQLSelectRaiseOnError(db, bare, query).RowCount();
    bareNs += clock.nsecsElapsed();
  }
  state.counters["documents"] = double(found);
  state.counters["bare_ms"] = state.iterations() > 0 ? double(bareNs) / 1e6 / double(state.iterations()) : 0;
}

const char* const kFields[] = {"Document", "Title", "Author", "Journal", "Notes"};

// Each benchmark on both kinds of library, timed in ms.
void BothKinds(benchmark::internal::Benchmark* b) {
  bench::OnBothKinds(b);
  b->Unit(benchmark::kMillisecond);
}

std::vector<bench::Target> Targets() {
  std::vector<bench::Target> targets;
  for (int authors : {bench::kAuthorsEach, 0}) {
    const std::string kind = authors > 0 ? "with authors" : "without authors";
    const std::string arg = "/authors:" + std::to_string(authors);
    const auto add = [&](const std::string& what, const std::string& run, double limit,
                         const std::string& how = "median") {
      targets.push_back({what + ", " + kind + " (" + how + ", CPU)", {run + arg, bench::Figure::kCpu}, "ms",
                         bench::AtMost(limit)});
    };
    add("full-text search", "BM_FullTextSearch", 50);
    add("title search", "BM_TitleSearch", 20);
    add("list of all documents", "BM_AllDocuments", 150);
    add("full-text search of the commonest word", "BM_CommonWordSearch", 150);
    for (const char* field : kFields) {
      add(std::string("1,600 pasted words in ") + field, std::string("BM_LongPastedSearch/") + field, 50, "mean of 3");
    }
    targets.push_back({"search for a word in no document to its bare query, " + kind,
                       {"BM_AbsentWordSearch" + arg},
                       "x",
                       bench::AtMost(1.3),
                       bench::Figure{"BM_AbsentWordSearch" + arg, "bare_ms"}});
  }
  return targets;
}

}  // namespace

BENCHMARK_CAPTURE(BM_LongPastedSearch, Document, "Document")->Apply(BothKinds)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Title, "Title")->Apply(BothKinds)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Author, "Author")->Apply(BothKinds)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Journal, "Journal")->Apply(BothKinds)->Iterations(3);
BENCHMARK_CAPTURE(BM_LongPastedSearch, Notes, "Notes")->Apply(BothKinds)->Iterations(3);
BENCHMARK(BM_FullTextSearch)->Apply(BothKinds)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_TitleSearch)->Apply(BothKinds)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommonWordSearch)->Apply(BothKinds)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AllDocuments)->Apply(BothKinds)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_AbsentWordSearch)->Apply(BothKinds)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  std::fprintf(stderr, "Building a library of %d documents and %d pages...\n", kDocuments,
               kDocuments * kPagesPerDocument);
  if (!folder.isValid() || !g_libraries.Build(folder.path(), FillLibrary) || !g_libraries.Open(bench::kAuthorsEach)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  g_passage = bench::PassageOf(DataFile::Db(), kPastedFrom, kPastedWords);
  bench::RunBenchmarks(Targets());
  DataFile::Close();
  benchmark::Shutdown();
  return 0;
}
