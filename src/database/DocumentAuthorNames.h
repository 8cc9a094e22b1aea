#pragma once

#include <QString>

#include <vector>

class SQLiteDatabase;

namespace DataFile {

// The author names that the document list joins into each document: the
// name ("sFirstname || ' ' || sLastname") of each author the document links,
// in link order (iOrder, then the link's id), joined by ", ". A link whose
// author row is missing, or whose name is NULL, gives no name. A document
// without a link to an author that exists gets a null text; one whose linked
// authors all lack a name an empty one.
//
// Gives the names of the documents with the given ids, in the same order, as
// the connection reads the library now; call it inside a read transaction.
// A few documents out of many are looked up through the index of the links
// by document. For more, or once the lookups made while the library stayed
// as it is add up to as many, every document's names are joined in one read
// of all links and authors, and kept for the connection's next calls until
// the library changes (a change through this connection, or one that another
// connection committed); `mayKeep` is false inside a transaction that may yet
// be rolled back. Raises DatabaseException.
std::vector<QString> AuthorNamesOf(SQLiteDatabase& db, const std::vector<qint64>& documents, bool mayKeep);

}  // namespace DataFile
