#include "foundation/Sha1.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::array<std::uint32_t, 5> kInitial = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

#if defined(__x86_64__)
// Asked before main: the processor's features are read first.
const bool kByInstruction = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
}();

// The four rounds of group G (0 to 19) of a block: `abcd` and the fifth
// word's two registers `e`, over the message schedule `m` (its words
// G to G+3 in m[G % 4]), whose later words are made as the rounds go.
template <int G>
__attribute__((target("sha,sse4.1"), always_inline)) inline void Rounds(__m128i& abcd, __m128i (&e)[2], __m128i (&m)[4],
                                                                        const unsigned char* block) {
  constexpr int kNow = G % 2;
  if constexpr (G < 4) {
    const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)), bigEndian);
  }
  if constexpr (G == 0) {
    e[0] = _mm_add_epi32(e[0], m[0]);
  } else {
    e[kNow] = _mm_sha1nexte_epu32(e[kNow], m[G % 4]);
  }
  e[1 - kNow] = abcd;
  if constexpr (G >= 3 && G <= 18) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e[kNow], G / 5);
  if constexpr (G >= 1 && G <= 16) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
  if constexpr (G >= 2 && G <= 17) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

template <int... G>
__attribute__((target("sha,sse4.1"), always_inline)) inline void AllRounds(__m128i& abcd, __m128i (&e)[2],
                                                                           __m128i (&m)[4], const unsigned char* block,
                                                                           std::integer_sequence<int, G...>) {
  (Rounds<G>(abcd, e, m, block), ...);
}

// Hashes the whole blocks of `blocks` into the state.
__attribute__((target("sha,sse4.1"))) void BlocksByInstruction(std::array<std::uint32_t, 5>& state,
                                                               const unsigned char* blocks, std::size_t count) {
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0x1B);
  __m128i e[2] = {_mm_set_epi32(int(state[4]), 0, 0, 0), _mm_setzero_si128()};
  for (std::size_t i = 0; i < count; ++i, blocks += 64) {
    const __m128i abcdBefore = abcd;
    const __m128i eBefore = e[0];
    __m128i m[4];
    AllRounds(abcd, e, m, blocks, std::make_integer_sequence<int, 20>{});
    // The last group left the fifth word's rounds in e[0].
    e[0] = _mm_sha1nexte_epu32(e[0], eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = std::uint32_t(_mm_extract_epi32(e[0], 3));
}
#else
constexpr bool kByInstruction = false;
void BlocksByInstruction(std::array<std::uint32_t, 5>&, const unsigned char*, std::size_t) {}
#endif

}  // namespace

Sha1::Sha1() : m_aState(kInitial) {}

void Sha1::addData(QByteArrayView bytes) {
  if (!kByInstruction) {
    m_oFallback.addData(bytes);
    return;
  }
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  auto left = std::size_t(bytes.size());
  // An empty view may have no bytes at all to point at.
  if (left == 0) return;
  m_iBytes += left;
  if (m_iInBlock > 0) {
    const std::size_t taken = std::min(left, std::size_t(64 - m_iInBlock));
    std::memcpy(m_aBlock.data() + m_iInBlock, data, taken);
    m_iInBlock += int(taken);
    data += taken;
    left -= taken;
    if (m_iInBlock < 64) return;
    BlocksByInstruction(m_aState, m_aBlock.data(), 1);
    m_iInBlock = 0;
  }
  BlocksByInstruction(m_aState, data, left / 64);
  std::memcpy(m_aBlock.data(), data + left / 64 * 64, left % 64);
  m_iInBlock = int(left % 64);
}

QByteArray Sha1::result() {
  if (!kByInstruction) return m_oFallback.result();
  // The padding: a one bit, zeros up to the last 8 bytes of a block, and
  // the length in bits, big-endian.
  const std::uint64_t bits = m_iBytes * 8;
  unsigned char tail[128] = {0x80};
  const std::size_t padding = (m_iInBlock < 56 ? 56 : 120) - std::size_t(m_iInBlock);
  for (int i = 0; i < 8; ++i) tail[padding + std::size_t(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  addData(QByteArrayView(reinterpret_cast<const char*>(tail), qsizetype(padding + 8)));
  QByteArray digest(20, Qt::Uninitialized);
  for (int w = 0; w < 5; ++w) {
    for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<char>(m_aState[std::size_t(w)] >> (24 - 8 * i));
  }
  return digest;
}
