#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <array>
#include <cstdint>

// SHA-1 of bytes given a piece at a time: the digest QCryptographicHash
// gives, by the processor's own instructions where it has them (a file's
// hash is taken of its whole content, and a copy may be of hundreds of
// megabytes), else by QCryptographicHash itself.
class Sha1 {
 public:
  Sha1();
  void addData(QByteArrayView bytes);
  // The 20 bytes of the digest; the hash takes no data after it.
  QByteArray result();

 private:
  QCryptographicHash m_oFallback{QCryptographicHash::Sha1};
  std::array<std::uint32_t, 5> m_aState;
  std::array<unsigned char, 64> m_aBlock{};  // the bytes short of a whole block
  int m_iInBlock = 0;
  std::uint64_t m_iBytes = 0;
};
