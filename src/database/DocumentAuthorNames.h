#pragma once

#include <QString>

#include <vector>

class SQLiteDatabase;

namespace DataFile {

// The author names that the document list joins into each document: the
// name ("sFirstname || ' ' || sLastname") of each author the document links,
// in link order (iOrder, then the link's id), joined by ", ". A link whose
// author row is missing, or whose name is NULL, gives no name; a document
// with no name at all gets a null text.
//
// Gives the names of the documents with the given ids, in the same order, in
// one read of the links and the authors, or, for a few documents out of many,
// through the index of the links by document. Raises DatabaseException.
std::vector<QString> AuthorNamesOf(SQLiteDatabase& db, const std::vector<qint64>& documents);

}  // namespace DataFile
