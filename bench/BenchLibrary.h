// Records the library benchmarks fill their libraries with.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentList.h"
#include "library/clsIndexUpdateThread.h"

namespace bench {

// `count` journals named "Journal of Things <i>", saved.
inline std::vector<std::shared_ptr<DataFile::Journal>> MakeJournals(int count) {
  std::vector<std::shared_ptr<DataFile::Journal>> journals;
  journals.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(QStringLiteral("Journal of Things %1").arg(i));
    journal->Save();
    journals.push_back(std::move(journal));
  }
  return journals;
}

// `count` authors named "Given<i> Family<i>", saved.
inline std::vector<std::shared_ptr<DataFile::Author>> MakeAuthors(int count) {
  std::vector<std::shared_ptr<DataFile::Author>> authors;
  authors.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(QStringLiteral("Given%1").arg(i));
    author->setsLastname(QStringLiteral("Family%1").arg(i));
    author->Save();
    authors.push_back(std::move(author));
  }
  return authors;
}

// A made-up language of 20,000 words, the same in every benchmark. Each
// word's length (2 to 14 letters, mostly 4 to 9) is drawn apart from its
// rank, so that a long word is as likely to be common as a short one: no
// search may take the longest words of a text for its rarest.
constexpr int kVocabularySize = 20000;
inline const QStringList& Vocabulary() {
  static const QStringList words = [] {
    // Letters per word, from 2: shares as among the words of an English
    // dictionary.
    const std::vector<double> lengths = {2, 6, 9, 11, 12, 12, 11, 10, 8, 6, 5, 4, 4};
    std::mt19937 random(20000);
    std::discrete_distribution<int> length(lengths.begin(), lengths.end());
    std::uniform_int_distribution<int> letter(0, 25);
    QStringList list;
    QSet<QString> taken;
    list.reserve(kVocabularySize);
    while (list.size() < kVocabularySize) {
      const int size = 2 + length(random);
      QString word;
      for (int k = 0; k < size; ++k) word += QChar(u'a' + letter(random));
      if (taken.contains(word)) continue;
      taken.insert(word);
      list << word;
    }
    return list;
  }();
  return words;
}

// Words of the Vocabulary drawn with the skewed frequencies of real text:
// the word of rank r (0 the commonest) comes about 1/(r+1) as often as the
// commonest.
class WordSource {
 public:
  explicit WordSource(unsigned seed) : m_random(seed) {
    std::vector<double> weights(kVocabularySize);
    for (int i = 0; i < kVocabularySize; ++i) weights[static_cast<size_t>(i)] = 1.0 / std::pow(i + 1, 1.05);
    m_pick = std::discrete_distribution<int>(weights.begin(), weights.end());
  }
  // The word of the rank, 0 the commonest.
  static const QString& Ranked(int rank) { return Vocabulary()[rank]; }
  const QString& Word() { return Ranked(m_pick(m_random)); }
  // `count` words joined by blanks.
  QString Words(int count) {
    QString words;
    for (int i = 0; i < count; ++i) {
      if (i > 0) words += QLatin1Char(' ');
      words += Word();
    }
    return words;
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

 private:
  std::mt19937 m_random;
  std::discrete_distribution<int> m_pick;
};

// Stores `count` pages of `words` words each for the document as the index
// thread does, the first page id after `lastPage`; returns the last page id.
inline int AddPages(SQLiteDatabase& db, int document, int lastPage, int count, int words, WordSource& text) {
  for (int p = 0; p < count; ++p) {
    ++lastPage;
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPage(id, idDocument, iPageNo) VALUES (?, ?, ?)"),
        {lastPage, document, p});
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)"),
        {lastPage, text.Words(words)});
  }
  return lastPage;
}

// How many documents the library view lists for the search (none: all).
inline int ListCount(const QString& provider, const QString& term) {
  clsDocumentList list;
  list.sSearchProvider = provider;
  list.sSearchTerm = term;
  return list.Count();
}

// Settings under which the index thread works without rests and finds no
// PubMed to ask.
inline clsIndexUpdateThread::Settings IndexWithoutRests() {
  clsIndexUpdateThread::Settings settings;
  settings.sPubMedAddress = QStringLiteral("http://127.0.0.1:9");
  settings.iPagePauseMs = 0;
  settings.iPassPauseMs = 0;
  return settings;
}

// Creates and opens "Library.rsd" in `folder`; false when either fails.
inline bool OpenNewLibrary(const QTemporaryDir& folder) {
  const QString file = folder.path() + QStringLiteral("/Library.rsd");
  return folder.isValid() && DataFile::Create(file) && DataFile::Open(file);
}

// A passage copied from a paper and pasted into the search field: the first
// `count` words of the page text from the document's first page on, a comma
// after every ninth.
inline QString PassageOf(SQLiteDatabase& db, int document, int count) {
  const RecordSet pages = ZNT_Database::SQLSelectRaiseOnError(
      db,
      QStringLiteral("SELECT b.sPageText FROM tblDocumentPage a INNER JOIN tblDocumentPageText b ON a.id=b.docid "
                     "WHERE a.idDocument>=? ORDER BY a.idDocument, a.iPageNo LIMIT ?"),
      {document, count});
  QStringList words;
  for (RecordSet rs = pages; !rs.AtEnd() && words.size() < count; rs.MoveNext()) {
    words << rs.IdxField(1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  words = words.mid(0, count);
  for (qsizetype i = 8; i < words.size(); i += 9) words[i] += QLatin1Char(',');
  return words.join(QLatin1Char(' '));
}

// Takes every author out of the library, as a library of imported PDFs is
// until lookups fill them in.
inline void RemoveAuthors(SQLiteDatabase& db) {
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblDocumentAuthor"));
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblAuthor"));
}

// The authors each document has in a library of the kind "with authors";
// the other kind has none.
constexpr int kAuthorsEach = 2;

// Runs a benchmark on both kinds of library: its argument "authors" is the
// authors a document has, kAuthorsEach or 0.
inline void OnBothKinds(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("authors")->Arg(kAuthorsEach)->Arg(0);
}

// The same library twice in a folder: filled with kAuthorsEach authors a
// document, and without any author. Either is opened as DataFile's library
// by its authors per document.
class TwoLibraries {
 public:
  // `fill` fills the open new library with kAuthorsEach authors a document.
  // False when a file cannot be made.
  bool Build(const QString& folder, const std::function<void()>& fill) {
    DataFile::Close();
    m_folder = folder;
    if (!DataFile::Create(File(kAuthorsEach)) || !DataFile::Open(File(kAuthorsEach))) return false;
    fill();
    DataFile::Close();
    if (!QFile::copy(File(kAuthorsEach), File(0)) || !DataFile::Open(File(0))) return false;
    RemoveAuthors(DataFile::Db());
    DataFile::Close();
    return true;
  }
  // The file of the library with `authors` authors a document (kAuthorsEach or 0).
  QString File(int authors) const {
    return m_folder + (authors > 0 ? QStringLiteral("/with-authors.rsd") : QStringLiteral("/without-authors.rsd"));
  }
  // Opens the library unless it is open already, its check of the file ended
  // so that it does not run beside what is measured; false when it cannot.
  bool Open(int authors) {
    if (DataFile::LibraryFile() == File(authors)) return true;
    DataFile::Close();
    if (!DataFile::Open(File(authors))) return false;
    DataFile::WaitForLibraryCheck();
    return true;
  }
  // Opens the library of the benchmark's kind (its first argument, see
  // OnBothKinds); skips the benchmark when it cannot.
  bool Open(benchmark::State& state) {
    if (Open(static_cast<int>(state.range(0)))) return true;
    state.SkipWithError("cannot open the library");
    return false;
  }

 private:
  QString m_folder;
};

}  // namespace bench
