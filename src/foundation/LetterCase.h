#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

// Names compared in any letter case, as a file system that ignores case
// compares them: each character by its Unicode case folding (the simple
// one, a character for a character). Folded is the one folding: the key
// the library stores beside each copy's name, the names looked up against
// it, Same and Key all go through it, so that what one of them takes for
// one name every other does too.
namespace LetterCase {

// The name folded: names that differ at most in letter case fold alike.
QString Folded(QStringView name);
// Whether the two names differ at most in letter case.
bool Same(QStringView a, QStringView b);
// A key of the name in any letter case: names that differ at most in
// letter case have one key. Two other names share a key only by a rare
// chance; a caller that takes a name for held by its key alone holds a
// free name for taken at worst.
size_t Key(QStringView name);
// The same of a name given as its bytes in the encoding of file names.
size_t Key(const char* bytes, size_t size);

}  // namespace LetterCase
