#pragma once

#include <QString>

namespace mDOI {

// The first DOI in text, in lower case and beginning "10.", or the empty
// string. A DOI counts only after the word "doi" and up to two blanks, dots or
// colons, with a registrant code of at least four digits, and only when its
// characters (digits, letters a-z, ":", ".", "-", "/") run up to a whitespace
// character. One full stop at its end is dropped.
QString FindDOI(const QString& text);

}  // namespace mDOI
