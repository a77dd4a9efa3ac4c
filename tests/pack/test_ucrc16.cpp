/*
 * Checks UpdateCRC against fixed values and against a byte-wise loop over the same CRCTable. The
 * accumulator is a full 32-bit value that callers carry from call to call, so its upper half is
 * compared too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pack/ucrc16.h"

using namespace quellix;

namespace {
// One byte at a time, the plain accumulator rule.
std::uint32_t SlowCRC(std::uint32_t acc, const std::vector<unsigned char>& d, std::size_t from,
                      std::size_t n) {
  // The shift is not masked to 16 bits, so older bits stay in the upper half; only the table index
  // is cut to a byte.
  for (std::size_t i = from; i < from + n; ++i) acc = CRCTable[(d[i] ^ (acc >> 8)) & 0xFF] ^ (acc << 8);
  return acc;
}

std::uint32_t CRCOf(const std::string& s, std::uint32_t acc = 0) {
  UpdateCRC(acc, s.data(), static_cast<std::int32_t>(s.size()));
  return acc;
}
}  // namespace

TEST(CRC16, TableRows) {
  const std::pair<int, std::uint32_t> rows[] = {{0, 0x0000}, {1, 0x1021},   {2, 0x2042},
                                                {3, 0x3063}, {128, 0x9188}, {255, 0x1EF0}};
  for (auto [i, v] : rows) EXPECT_EQ(CRCTable[i], v) << i;
  for (int i = 0; i < 256; ++i) EXPECT_LT(CRCTable[i], 0x10000u) << i;
}

TEST(CRC16, CheckValuesKeepTheUpperHalf) {
  // The low half is the usual 16-bit CRC: for "123456789" it is 0x31C3. After the single byte "A"
  // nothing has reached the upper half yet.
  EXPECT_EQ(CRCOf("abc"), 0x7C749DD6u);
  EXPECT_EQ(CRCOf("123456789"), 0x869031C3u);
  EXPECT_EQ(CRCOf("A"), 0x58E5u);
  EXPECT_EQ(CRCOf("c", CRCOf("ab")), CRCOf("abc"));
}

TEST(CRC16, EmptyOrNegativeCountLeavesAccumulator) {
  std::uint32_t acc = 0xDEADBEEF;
  UpdateCRC(acc, "abc", 0);
  UpdateCRC(acc, "abc", -5);
  EXPECT_EQ(acc, 0xDEADBEEFu);
}

// The bulk path must give exactly the byte-at-a-time value for every length,
// every alignment and any starting accumulator, including folded runs.
TEST(CRC16, BulkMatchesByteAtATime) {
  std::mt19937 rng(7);
  std::vector<unsigned char> d(70000);
  for (auto& b : d) b = static_cast<unsigned char>(rng());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (std::size_t n : {1000, 4095, 4096, 4097, 32768, 32769}) lengths.push_back(n);
  for (std::size_t n : lengths)
    for (std::size_t from : {0, 1, 3, 7}) {
      // A random start also fills the upper half, which a start of 0 would leave untested for
      // short inputs.
      const std::uint32_t start = rng();
      std::uint32_t acc = start;
      UpdateCRC(acc, d.data() + from, static_cast<std::int32_t>(n));
      ASSERT_EQ(acc, SlowCRC(start, d, from, n)) << n << " at " << from;
    }
  // Uneven pieces of 33333, 1, 2 and 36664 bytes must chain to the value of one pass over all
  // 70000.
  std::uint32_t acc = 0;
  UpdateCRC(acc, d.data(), 33333);
  UpdateCRC(acc, d.data() + 33333, 1);
  UpdateCRC(acc, d.data() + 33334, 2);
  UpdateCRC(acc, d.data() + 33336, static_cast<std::int32_t>(d.size() - 33336));
  EXPECT_EQ(acc, SlowCRC(0, d, 0, d.size()));
}
