#include "pack/ucrc16.h"

#include <array>
#include <cstring>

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

inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // little-endian host
}

// Plain 16-bit CRC over n bytes, sixteen bytes per step.
std::uint32_t Crc16(std::uint32_t crc, const unsigned char* p, std::int32_t n) {
  const auto& T = kSlice;
  while (n >= 16) {
    std::uint64_t a = Load64(p) ^ (((crc >> 8) & 0xFF) | ((crc & 0xFF) << 8));
    std::uint64_t b = Load64(p + 8);
    crc = T[15][a & 0xFF] ^ T[14][(a >> 8) & 0xFF] ^ T[13][(a >> 16) & 0xFF] ^
          T[12][(a >> 24) & 0xFF] ^ T[11][(a >> 32) & 0xFF] ^ T[10][(a >> 40) & 0xFF] ^
          T[9][(a >> 48) & 0xFF] ^ T[8][a >> 56] ^ T[7][b & 0xFF] ^ T[6][(b >> 8) & 0xFF] ^
          T[5][(b >> 16) & 0xFF] ^ T[4][(b >> 24) & 0xFF] ^ T[3][(b >> 32) & 0xFF] ^
          T[2][(b >> 40) & 0xFF] ^ T[1][(b >> 48) & 0xFF] ^ T[0][b >> 56];
    p += 16;
    n -= 16;
  }
  while (n-- > 0) crc = (kTable[(*p++ ^ (crc >> 8)) & 0xFF] ^ (crc << 8)) & 0xFFFF;
  return crc;
}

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
    acc = Crc16(acc & 0xFFFF, p, Count - 2);
    p += Count - 2;
    Count = 2;
  }
  while (Count-- > 0) acc = kTable[(*p++ ^ (acc >> 8)) & 0xFF] ^ (acc << 8);
  Acc = acc;
}

}  // namespace quellix
