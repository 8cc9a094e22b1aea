#include "library/NoteLines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NoteLines {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kCheckHex[] = "0123456789abcdef";
constexpr int kCheckDigits = 8;

// CRC-32C (the Castagnoli polynomial): by the processor's own instruction
// where it has one, the notes being read line after line at the start;
// else a byte at a time.
constexpr std::uint32_t kPolynomial = 0x82F63B78u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t ChecksumByTable(QByteArrayView bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = kTable[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) std::uint32_t ChecksumByInstruction(QByteArrayView bytes) {
  std::uint64_t c = 0xFFFFFFFFu;
  const char* p = bytes.data();
  qsizetype left = bytes.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    c = __builtin_ia32_crc32di(c, word);
  }
  auto c32 = static_cast<std::uint32_t>(c);
  for (; left > 0; ++p, --left) c32 = __builtin_ia32_crc32qi(c32, static_cast<unsigned char>(*p));
  return c32 ^ 0xFFFFFFFFu;
}

// Asked before main: the processor's features are read first.
const bool kByInstruction = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2") != 0;
}();
#endif

std::uint32_t Checksum(QByteArrayView bytes) {
#if defined(__x86_64__)
  if (kByInstruction) return ChecksumByInstruction(bytes);
#endif
  return ChecksumByTable(bytes);
}

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Notes one byte of a line at `i` as ScanLine does: 1 at the line's end,
// -1 where the line is none of the program's, else 0.
int ScanByte(char b, qsizetype i, qsizetype* tabs, int* found) {
  const auto u = static_cast<unsigned char>(b);
  if (u == '\n') return 1;
  if (u == '\t') {
    if (*found == kMostFields + 1) return -1;
    tabs[(*found)++] = i;
    return 0;
  }
  return u < 0x20 || u >= 0x7f ? -1 : 0;
}

// The length of the line `head` begins with (up to its LF), with the
// positions of its tabs; -1 where head holds no LF, a byte before it is
// neither printable ASCII nor a tab, or the line has more tabs than fields.
// Sixteen bytes at a time where the processor can: the notes are read line
// after line at the start.
qsizetype ScanLine(QByteArrayView head, qsizetype* tabs, int* found) {
  const char* const data = head.data();
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7f);
  for (; i + 16 <= head.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned ends = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)));
    unsigned tabsHere = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
    // Signed: below the space are the control bytes and those beyond ASCII.
    unsigned outside =
        unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del)))) & ~tabsHere;
    // Only the bytes before the line's end count.
    const unsigned before = ends ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
    outside &= before & ~ends;
    tabsHere &= before;
    if (outside) return -1;
    for (; tabsHere; tabsHere &= tabsHere - 1) {
      if (*found == kMostFields + 1) return -1;
      tabs[(*found)++] = i + __builtin_ctz(tabsHere);
    }
    if (ends) return i + __builtin_ctz(ends);
  }
#endif
  for (; i < head.size(); ++i) {
    const int said = ScanByte(data[i], i, tabs, found);
    if (said != 0) return said > 0 ? i : -1;
  }
  return -1;
}

// Whether no byte is special to Plain, the tab aside where `Tab` is; looked
// at without a branch for each byte, so that the processor takes many at
// once.
template <unsigned char Tab>
bool PlainBytes(QByteArrayView bytes) {
  unsigned special = 0;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    special |= unsigned(u < 0x20 && u != Tab) | unsigned(u >= 0x7f) | unsigned(c == '%');
  }
  return !special;
}

}  // namespace

QByteArray Field(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (!Printable(u) || c == '%') {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

bool Plain(QByteArrayView field, bool tabs) { return tabs ? PlainBytes<'\t'>(field) : PlainBytes<0x20>(field); }

bool Bytes(QByteArrayView field, QByteArray* bytes, bool older) {
  // Most fields are plain, and taken whole.
  if (Plain(field)) {
    if (bytes) *bytes = field.toByteArray();
    return true;
  }
  bool beyond = false;
  // Written only where asked for.
  QByteArray out;
  if (bytes) out.resize(field.size());
  char* to = bytes ? out.data() : nullptr;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%') {
      const auto u = static_cast<unsigned char>(c);
      if (older && u >= 0x80) {
        beyond = true;
      } else if (!Printable(u)) {
        return false;
      }
      if (to) *to++ = c;
      continue;
    }
    if (i + 2 >= field.size()) return false;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return false;
    const auto u = static_cast<unsigned char>(high << 4 | low);
    // Only what Field writes so.
    if (Printable(u) && u != '%') return false;
    if (to) *to++ = static_cast<char>(u);
    i += 2;
  }
  if (beyond && !field.isValidUtf8()) return false;
  if (bytes) {
    out.truncate(to - out.constData());
    *bytes = std::move(out);
  }
  return true;
}

QByteArray Number(qint64 value) { return QByteArray::number(value); }

bool ToNumber(QByteArrayView field, qint64 min, qint64 max, qint64* value) {
  const char* p = field.data();
  const char* const end = p + field.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const qsizetype digits = end - p;
  if (digits < 1 || digits > 19 || (*p == '0' && (digits > 1 || negative))) return false;
  // In unsigned arithmetic, which 19 digits cannot overflow; a byte that
  // is no digit is beyond 9 once '0' is taken from it.
  quint64 v = 0;
  for (; p != end; ++p) {
    const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  if (v > quint64(std::numeric_limits<qint64>::max())) return false;
  const qint64 signedValue = negative ? -qint64(v) : qint64(v);
  if (signedValue < min || signedValue > max) return false;
  *value = signedValue;
  return true;
}

QByteArray Line(qint64 number, std::initializer_list<QByteArrayView> fields) {
  QByteArray line = Number(number);
  for (const QByteArrayView field : fields) {
    line += '\t';
    line += field;
  }
  std::uint32_t check = Checksum(line);
  char digits[kCheckDigits];
  for (int k = kCheckDigits - 1; k >= 0; --k, check >>= 4) digits[k] = kCheckHex[check & 0xF];
  line += '\t';
  line.append(digits, kCheckDigits);
  line += '\n';
  return line;
}

qsizetype Parse(QByteArrayView bytes, qint64 number, Parsed* parsed) {
  // The line's end, no further than the longest line the program writes;
  // every byte before it printable ASCII or a tab; and its tabs.
  qsizetype tabs[kMostFields + 2];
  int found = 0;
  const qsizetype end = ScanLine(bytes.first(std::min(bytes.size(), kMostLineBytes + 1)), tabs, &found);
  if (end < 0) return -1;
  const QByteArrayView line = bytes.first(end);
  // The number, the kind and the checksum at least.
  if (found < 2) return -1;
  const qsizetype lastTab = tabs[found - 1];
  const QByteArrayView check = line.sliced(lastTab + 1);
  if (check.size() != kCheckDigits) return -1;
  std::uint32_t expected = 0;
  for (const char d : check) {
    const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1;
    if (v < 0) return -1;
    expected = expected << 4 | std::uint32_t(v);
  }
  if (Checksum(line.first(lastTab)) != expected) return -1;
  qint64 n = 0;
  if (!ToNumber(line.first(tabs[0]), 0, number, &n) || n != number) return -1;
  parsed->count = found - 1;
  for (int k = 0; k < parsed->count; ++k) {
    parsed->fields[k] = line.sliced(tabs[k] + 1, tabs[k + 1] - tabs[k] - 1);
  }
  return end;
}

void Split(QByteArrayView line, Parsed* parsed, int most) {
  // The fields between the first tab and the last, each tab found by the
  // library's search; no further than the fields asked for.
  parsed->count = 0;
  most = std::min(most, kMostFields);
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* from = static_cast<const char*>(std::memchr(begin, '\t', std::size_t(line.size())));
  while (from && parsed->count < most) {
    ++from;
    const char* tab = static_cast<const char*>(std::memchr(from, '\t', std::size_t(end - from)));
    if (!tab) break;
    parsed->fields[parsed->count++] = QByteArrayView(from, tab - from);
    from = tab;
  }
}

}  // namespace NoteLines
