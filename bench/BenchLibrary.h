// Records the library benchmarks fill their libraries with.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"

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

// Creates and opens "Library.rsd" in `folder`; false when either fails.
inline bool OpenNewLibrary(const QTemporaryDir& folder) {
  const QString file = folder.path() + QStringLiteral("/Library.rsd");
  return folder.isValid() && DataFile::Create(file) && DataFile::Open(file);
}

}  // namespace bench
