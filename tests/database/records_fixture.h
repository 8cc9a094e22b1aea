#pragma once

#include <QString>

#include <memory>

#include "database/Author.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Journal.h"

namespace dbtest {

// Saved records for the tests.
std::shared_ptr<DataFile::Document> NewDocument(const QString& title, bool search = false);
std::shared_ptr<DataFile::Author> NewAuthor(const QString& first, const QString& last,
                                            bool search = false);
std::shared_ptr<DataFile::Journal> NewJournal(const QString& name, bool search = false);
std::shared_ptr<DataFile::DocumentCollection> NewCollection(
    const QString& name, bool search = false,
    const std::shared_ptr<DataFile::DocumentCollection>& parent = nullptr);
// Stores one page of text the way the indexer does.
void AddPage(const DataFile::Document& doc, int pageNo, const QString& text);

}  // namespace dbtest
