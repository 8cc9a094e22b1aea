#pragma once

#include <QString>

#include <vector>

// A row of the library that names a file in the library folder.
struct RowName {
  int id;
  QString name;  // as the row holds it
};

// The rows that hold the name in any letter case (LetterCase), found
// through the index of the names' keys (FileKeys.h), on the calling
// thread's connection: a look-up reads the rows of that key and those
// without a key, whatever the name's letters. The rows without a key and
// the keys of their names are kept for the connection while the library
// is unchanged, outside transactions, so that the look-ups after read them
// only once it changed, and fold each name once.
// DatabaseException when they cannot be read.
std::vector<RowName> RowsNaming(const QString& name);
