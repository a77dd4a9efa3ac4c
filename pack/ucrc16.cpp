#include "pack/ucrc16.h"

#include <array>
#include <cstring>

#include "platform/byteorder.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quellix {

namespace {

constexpr std::uint32_t CrcOfByte(std::uint32_t i) {
  std::uint32_t c = i << 8;
  for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
  return c & 0xFFFF;
}

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) t[i] = CrcOfByte(i);
  return t;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

// Slicing tables: kSlice[k][x] is the CRC-16 of byte x followed by k zero bytes.
constexpr int kLanes = 16;
using SliceTables = std::array<std::array<std::uint16_t, 256>, kLanes>;

constexpr SliceTables MakeSlices() {
  SliceTables s{};
  for (int x = 0; x < 256; ++x) s[0][x] = static_cast<std::uint16_t>(kTable[x]);
  for (int k = 1; k < kLanes; ++k)
    for (int x = 0; x < 256; ++x) {
      const std::uint32_t prev = s[k - 1][x];
      s[k][x] = static_cast<std::uint16_t>(kTable[prev >> 8] ^ ((prev << 8) & 0xFFFF));
    }
  return s;
}

alignas(64) constexpr SliceTables kSlice = MakeSlices();

// The table steps take the bytes as one little-endian word on every host.
inline std::uint64_t Load64(const unsigned char* p) { return GetLE64(p); }

// Plain 16-bit CRC over n bytes, sixteen bytes per step.
std::uint32_t Crc16(std::uint32_t crc, const unsigned char* p, std::int32_t n) {
  const auto& T = kSlice;
  while (n >= 16) {
    std::uint64_t a = Load64(p) ^ (((crc >> 8) & 0xFF) | ((crc & 0xFF) << 8));
    std::uint64_t b = Load64(p + 8);
    crc = T[15][a & 0xFF] ^ T[14][(a >> 8) & 0xFF] ^ T[13][(a >> 16) & 0xFF] ^ T[12][(a >> 24) & 0xFF] ^
          T[11][(a >> 32) & 0xFF] ^ T[10][(a >> 40) & 0xFF] ^ T[9][(a >> 48) & 0xFF] ^ T[8][a >> 56] ^
          T[7][b & 0xFF] ^ T[6][(b >> 8) & 0xFF] ^ T[5][(b >> 16) & 0xFF] ^ T[4][(b >> 24) & 0xFF] ^
          T[3][(b >> 32) & 0xFF] ^ T[2][(b >> 40) & 0xFF] ^ T[1][(b >> 48) & 0xFF] ^ T[0][b >> 56];
    p += 16;
    n -= 16;
  }
  while (n-- > 0) crc = (kTable[(*p++ ^ (crc >> 8)) & 0xFF] ^ (crc << 8)) & 0xFFFF;
  return crc;
}

#if defined(__x86_64__)
// Carry-less multiplication folds 64 bytes per step: a 128-bit chunk X
// followed by D more bits is congruent (mod the polynomial) to
// hi64(X)*(x^(D+64) mod P) + lo64(X)*(x^D mod P), which fits in 128 bits and
// is added onto the chunk D bits later. The final 16 bytes and the tail go
// through the tables.
constexpr std::uint64_t XPowMod(int n) {
  std::uint32_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x11021;
  }
  return r;
}

#define QUELLIX_CLMUL __attribute__((target("pclmul,ssse3")))

QUELLIX_CLMUL inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x01), _mm_clmulepi64_si128(x, k, 0x10));
}

// Sixteen message bytes as one polynomial, the first bit the highest.
QUELLIX_CLMUL inline __m128i LoadChunk(const unsigned char* q, __m128i rev) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), rev);
}

QUELLIX_CLMUL std::uint32_t Crc16Clmul(std::uint32_t crc, const unsigned char* p, std::int32_t n) {
  const __m128i rev = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i k4 =
      _mm_set_epi64x(static_cast<long long>(XPowMod(512)), static_cast<long long>(XPowMod(576)));
  const __m128i k1 =
      _mm_set_epi64x(static_cast<long long>(XPowMod(128)), static_cast<long long>(XPowMod(192)));
  __m128i x0 =
      _mm_xor_si128(LoadChunk(p, rev), _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0));
  __m128i x1 = LoadChunk(p + 16, rev), x2 = LoadChunk(p + 32, rev), x3 = LoadChunk(p + 48, rev);
  p += 64;
  n -= 64;
  while (n >= 64) {
    x0 = _mm_xor_si128(Fold(x0, k4), LoadChunk(p, rev));
    x1 = _mm_xor_si128(Fold(x1, k4), LoadChunk(p + 16, rev));
    x2 = _mm_xor_si128(Fold(x2, k4), LoadChunk(p + 32, rev));
    x3 = _mm_xor_si128(Fold(x3, k4), LoadChunk(p + 48, rev));
    p += 64;
    n -= 64;
  }
  __m128i x = _mm_xor_si128(Fold(x0, k1), x1);
  x = _mm_xor_si128(Fold(x, k1), x2);
  x = _mm_xor_si128(Fold(x, k1), x3);
  while (n >= 16) {
    x = _mm_xor_si128(Fold(x, k1), LoadChunk(p, rev));
    p += 16;
    n -= 16;
  }
  alignas(16) unsigned char rest[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, rev));
  std::memcpy(rest + 16, p, static_cast<std::size_t>(n));
  return Crc16(0, rest, 16 + n);
}

bool HaveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return have;
}
#endif

}  // namespace

const std::uint32_t CRCTable[256] = {
#define Q(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3]
#define R(i) Q(i), Q(i + 4), Q(i + 8), Q(i + 12)
    R(0),   R(16),  R(32),  R(48),  R(64),  R(80),  R(96),  R(112),
    R(128), R(144), R(160), R(176), R(192), R(208), R(224), R(240),
#undef R
#undef Q
};

void UpdateCRC(std::uint32_t& Acc, const void* Data, std::int32_t Count) {
  if (Count <= 0) return;
  const auto* p = static_cast<const unsigned char*>(Data);
  std::uint32_t acc = Acc;
  if (Count > 2) {
    // Only the low 16 bits feed the next steps, and the upper 16 bits of the
    // result come from the last two steps, so the bulk runs on 16 bits alone.
#if defined(__x86_64__)
    if (Count - 2 >= 128 && HaveClmul())
      acc = Crc16Clmul(acc & 0xFFFF, p, Count - 2);
    else
#endif
      acc = Crc16(acc & 0xFFFF, p, Count - 2);
    p += Count - 2;
    Count = 2;
  }
  while (Count-- > 0) acc = kTable[(*p++ ^ (acc >> 8)) & 0xFF] ^ (acc << 8);
  Acc = acc;
}

}  // namespace quellix
