/*
 * Tests TFastMemoryStream: how capacity follows size, and how reads, writes and seeks move the
 * position. Size and position are independent, so the position may lie beyond the data; several
 * tests set that up and then read or write there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pack/umstream.h"
#include "platform/exception.h"

using namespace quellix;

namespace {
std::vector<unsigned char> Bytes(std::size_t n, unsigned seed = 1) {
  std::vector<unsigned char> v(n);
  // 31 is odd, so the pattern repeats only after 256 bytes and data shifted by less than that
  // shows up.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 31 + seed);
  return v;
}
}  // namespace

TEST(FastMemoryStream, CapacityGrowsInWholeSteps) {
  TFastMemoryStream s;
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Capacity(), 65536);
  const auto data = Bytes(65536);
  s.Write(data.data(), 65535);
  EXPECT_EQ(s.Capacity(), 65536);
  s.Write(data.data(), 1);  // need 65536 reaches the capacity
  EXPECT_EQ(s.Capacity(), 131072);

  // Capacity is the next multiple of 65536 strictly above the size, so 65536 already needs 131072.
  // The last pair checks that it shrinks again.
  const std::pair<std::int32_t, std::int32_t> sizes[] = {
      {0, 65536}, {65535, 65536}, {65536, 131072}, {131072, 196608}, {10, 65536}};
  for (auto [n, cap] : sizes) {
    s.SetSize(n);
    EXPECT_EQ(s.Capacity(), cap) << n;
    EXPECT_EQ(s.Size(), n);
  }
}

TEST(FastMemoryStream, SetSizeKeepsContentsAndPosition) {
  TFastMemoryStream s;
  const auto data = Bytes(100000);
  s.Write(data.data(), 100000);
  s.SetSize(50);
  EXPECT_EQ(s.Position(), 100000);
  unsigned char b;
  EXPECT_EQ(s.Read(&b, 1), 0);  // position lies beyond the data now
  // The first 50 bytes must survive both the shrinking and the growing.
  s.SetSize(200000);
  EXPECT_EQ(0, std::memcmp(s.Memory(), data.data(), 50));
}

TEST(FastMemoryStream, ReadAndSeek) {
  TFastMemoryStream s;
  const auto data = Bytes(10);
  s.Write(data.data(), 10);
  unsigned char buf[20];
  EXPECT_EQ(s.Read(buf, 5), 0);  // at the end
  EXPECT_EQ(s.Position(), 10);
  EXPECT_EQ(s.Seek(0, 2), 10);
  // With origin 2 the offset is subtracted: 10 - 4 = 6.
  EXPECT_EQ(s.Seek(4, 2), 6);  // counts back from the end
  EXPECT_EQ(s.Read(buf, 20), 4);
  EXPECT_EQ(0, std::memcmp(buf, data.data() + 6, 4));
  EXPECT_EQ(s.Seek(-3, 1), 7);
  EXPECT_EQ(s.Seek(99, 3), 7);  // unknown origin moves nothing
  EXPECT_EQ(s.Seek(2, 0), 2);
  // The base class helpers answer through Seek.
  TStream& base = s;
  EXPECT_EQ(base.Size(), 10);
  EXPECT_EQ(base.Position(), 2);
  base.SetPosition(8);
  EXPECT_EQ(s.Read(buf, 20), 2);
}

TEST(FastMemoryStream, WriteAfterSeekPastTheEndGrowsFarEnough) {
  // 70000 and 200000 lie beyond the first 65536 bytes, so the seek itself must grow the buffer;
  // 65530 lies just inside, so there the write has to.
  for (std::int32_t at : {70000, 200000, 65530}) {
    TFastMemoryStream s;
    const auto data = Bytes(150000, 3);
    s.Write(data.data(), 10);
    s.Seek(at, 0);
    // Seeking alone leaves the size as it was; the write extends it.
    EXPECT_EQ(s.Size(), 10);
    EXPECT_GT(s.Capacity(), at);
    ASSERT_EQ(s.Write(data.data(), 150000), 150000);
    EXPECT_GE(s.Capacity(), at + 150000);
    EXPECT_EQ(s.Size(), at + 150000);
    EXPECT_EQ(0, std::memcmp(s.Memory() + at, data.data(), 150000));
    EXPECT_EQ(0, std::memcmp(s.Memory(), data.data(), 10));
  }
}

TEST(FastMemoryStream, NegativePositionIsRefused) {
  TFastMemoryStream s;
  const auto data = Bytes(10);
  s.Write(data.data(), 10);
  s.Seek(3, 0);
  // Each target is below zero: -1, then 3 - 4, then 10 - 11 from the end. A refused call must
  // leave position and size alone.
  EXPECT_THROW(s.Seek(-1, 0), Exception);
  EXPECT_THROW(s.Seek(-4, 1), Exception);
  EXPECT_THROW(s.Seek(11, 2), Exception);
  EXPECT_THROW(s.SetPosition(-5), Exception);
  EXPECT_THROW(s.SetSize(-1), Exception);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.Size(), 10);
}
