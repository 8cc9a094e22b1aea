// Records the library benchmarks fill their libraries with.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cmath>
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

// Words "w0", "w1", ... of a vocabulary of 20,000, drawn with the skewed
// frequencies of real text: "w0" is the commonest.
class WordSource {
 public:
  static constexpr int kVocabulary = 20000;
  explicit WordSource(unsigned seed) : m_random(seed) {
    std::vector<double> weights(kVocabulary);
    for (int i = 0; i < kVocabulary; ++i) weights[static_cast<size_t>(i)] = 1.0 / std::pow(i + 1, 1.05);
    m_pick = std::discrete_distribution<int>(weights.begin(), weights.end());
  }
  QString Word() { return QStringLiteral("w%1").arg(m_pick(m_random)); }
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

}  // namespace bench
