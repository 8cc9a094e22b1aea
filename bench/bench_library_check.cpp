// The check of a library file's structure (PRAGMA quick_check) on a library
// of 10,000 documents and 100,000 pages of indexed text (about 600 MB), run
// on a connection of its own as the check after opening does. It decides
// where that check runs: on the opening thread if it took at most half a
// second. It takes about a second of processor time (more on a busy disk), so
// it runs on a worker thread and DataFile::Open returns at once (BM_Open).
// Targets: the check within 2 s by the clock, so that damage is told within
// moments of opening; opening within 100 ms, which the user takes for at
// once.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "database/DataFile.h"
#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"

#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kPagesPerDocument = 10;
// About the text of one printed page of a paper.
constexpr int kWordsPerPage = 450;
constexpr int kVocabulary = 20000;

QStringList MakeVocabulary() {
  QRandomGenerator random(19);
  QStringList words;
  words.reserve(kVocabulary);
  for (int i = 0; i < kVocabulary; ++i) {
    QString word;
    const int length = 3 + static_cast<int>(random.bounded(9));
    for (int k = 0; k < length; ++k) word += QChar(u'a' + random.bounded(26));
    words << word;
  }
  return words;
}

void FillLibrary(SQLiteDatabase& db) {
  const QStringList words = MakeVocabulary();
  QRandomGenerator random(7);
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("BEGIN IMMEDIATE"));
  for (int d = 1; d <= kDocuments; ++d) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db,
        QStringLiteral("INSERT INTO tblDocument(id, sFileName, sTitle, iYear, bSearch, bTrash, "
                       "bIndexed) VALUES (?, ?, ?, ?, 0, 0, 1)"),
        {d, QStringLiteral("%1.pdf").arg(d), QStringLiteral("A study of item %1").arg(d), 1990 + d % 30});
    for (int p = 1; p <= kPagesPerDocument; ++p) {
      const int page = (d - 1) * kPagesPerDocument + p;
      ZNT_Database::SQLExecuteRaiseOnError(
          db, QStringLiteral("INSERT INTO tblDocumentPage(id, idDocument, iPageNo) VALUES (?, ?, ?)"),
          {page, d, p});
      QString text;
      for (int w = 0; w < kWordsPerPage; ++w) {
        // Zipf-like: common words far more often than rare ones.
        const double u = random.generateDouble();
        text += words[static_cast<int>(kVocabulary * u * u * u)];
        text += QLatin1Char(' ');
      }
      ZNT_Database::SQLExecuteRaiseOnError(
          db, QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)"),
          {page, text});
    }
  }
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("COMMIT"));
}

QString g_file;

void BM_QuickCheck(benchmark::State& state) {
  for (auto _ : state) {
    SQLiteDatabase db(g_file);
    if (!db.Connect()) {
      state.SkipWithError("cannot connect");
      return;
    }
    const RecordSet result = db.SQLSelect(QStringLiteral("PRAGMA quick_check"));
    if (db.Error() || result.IdxField(1).toString() != QLatin1String("ok")) {
      state.SkipWithError("the check failed");
      return;
    }
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(g_file).size()) / 1e6;
}
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    if (!DataFile::Open(g_file)) {
      state.SkipWithError("cannot open");
      return;
    }
    DataFile::Close();
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  g_file = folder.path() + QStringLiteral("/Library.rsd");
  if (!folder.isValid() || !DataFile::Create(g_file) || !DataFile::Open(g_file)) {
    std::fprintf(stderr, "cannot create the library\n");
    return 1;
  }
  FillLibrary(DataFile::Db());
  DataFile::Close();
  benchmark::Initialize(&argc, argv);
  bench::RunBenchmarks({{"check of a 10,000-document library (median)", {"BM_QuickCheck"}, "ms", bench::Below(2000)},
                        {"opening it (median)", {"BM_Open"}, "ms", bench::Below(100)}});
  benchmark::Shutdown();
  return 0;
}
