#include "foundation/LetterCase.h"

#include <QByteArray>
#include <QFile>
#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>

namespace LetterCase {

namespace {

// The key of a name of ASCII characters alone, folded as they go: the
// name's folding is its lower case, and its UTF-8 its bytes. False for any
// other name.
template <class Char>
bool AsciiKey(const Char* name, size_t size, size_t* key) {
  QVarLengthArray<char, 256> folded;
  folded.resize(qsizetype(size));
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned>(name[i]);
    if (c >= 0x80) return false;
    folded[qsizetype(i)] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  *key = qHashBits(folded.constData(), size, 0);
  return true;
}

}  // namespace

QString Folded(QStringView name) {
  // A name of ASCII characters alone (most) folds to its lower case; any
  // other is folded by Unicode's table.
  if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; }))
    return name.toString().toCaseFolded();
  QString folded(name.size(), Qt::Uninitialized);
  std::transform(name.begin(), name.end(), folded.begin(), [](QChar c) {
    const char16_t u = c.unicode();
    return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
  });
  return folded;
}

bool Same(QStringView a, QStringView b) { return a == b || Folded(a) == Folded(b); }

size_t Key(QStringView name) {
  size_t key = 0;
  if (AsciiKey(name.utf16(), size_t(name.size()), &key)) return key;
  // Of the folded name as a whole, in UTF-8, so that a letter that folds
  // to an ASCII one keys as that letter does.
  const QByteArray folded = Folded(name).toUtf8();
  return qHashBits(folded.constData(), size_t(folded.size()), 0);
}

size_t Key(const char* bytes, size_t size) {
  size_t key = 0;
  if (AsciiKey(reinterpret_cast<const unsigned char*>(bytes), size, &key)) return key;
  return Key(QFile::decodeName(QByteArray(bytes, qsizetype(size))));
}

}  // namespace LetterCase
