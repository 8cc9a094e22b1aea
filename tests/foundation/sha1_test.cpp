#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <random>

#include "foundation/Sha1.h"

namespace {

// The digest is the one the library stores of every copy: the same as
// QCryptographicHash's whatever the length (around the padding's block
// ends, and over many blocks) and however the bytes come in pieces.
TEST(Sha1Test, DigestIsQtsForEveryLengthAndPiece) {
  std::mt19937 random(5);
  for (const int length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 100003}) {
    QByteArray bytes(length, Qt::Uninitialized);
    for (char& c : bytes) c = static_cast<char>(random());
    const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    for (const int piece : {1, 7, 64, 1000, 1 << 20}) {
      Sha1 hash;
      hash.addData(QByteArrayView());  // an empty view points at nothing
      for (int at = 0; at < length; at += piece) {
        hash.addData(QByteArrayView(bytes.constData() + at, std::min(piece, length - at)));
      }
      EXPECT_EQ(hash.result().toHex(), expected.toHex()) << length << " bytes in pieces of " << piece;
    }
  }
}

}  // namespace
