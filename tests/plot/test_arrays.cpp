/*
 * Exercises the growable array of fixed-size elements, first in memory and then through its stream
 * form, followed by the containers for integers, points and past scales. A streamed array is a
 * little-endian 32-bit count, a 32-bit element size and then the element bytes, and the stream
 * tests build such bytes by hand to damage them. Failure tests check the state left behind as well
 * as the exception, because some failures leave the array untouched and others do not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/byteorder.h"
#include "platform/exception.h"
#include "plot/uarrays.h"
#include "plot/ulastscale.h"
#include "plot/upoints.h"
#include "tests/support/memory_stream.h"

using namespace quellix;
using quellix::testing::AppendLE32;
using quellix::testing::TVectorStream;

namespace {

// Only for arrays with 4-byte elements: GetItem copies a whole element to the address given, so a
// wider one would run over its slot.
std::vector<std::int32_t> Ints(TDArray& a) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(a.Count()));
  for (std::int32_t i = 0; i < a.Count(); ++i) a.GetItem(i, &v[static_cast<std::size_t>(i)]);
  return v;
}

// Add takes an address and copies from it, so the loop variable can be reused for the next value.
void AddInts(TDArray& a, std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) a.Add(&v);
}

}  // namespace

// The capacities expected here follow (Count / 64 + 1) * 64 in whole numbers: 63 gives 64, 64
// gives 128, 200 gives 256. A count that fills a block therefore already has the next one.
TEST(TDArray, CapacityFollowsCountInBlocksOf64BothWays) {
  TDArray a(4);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 64u);
  for (std::int32_t i = 0; i < 63; ++i) a.Add(&i);
  EXPECT_EQ(a.Capacity(), 64u);
  std::int32_t v = 63;
  a.Add(&v);  // the 64th Add
  EXPECT_EQ(a.Count(), 64);
  EXPECT_EQ(a.Capacity(), 128u);
  a.SetCount(200);
  EXPECT_EQ(a.Capacity(), 256u);
  a.SetCount(127);
  EXPECT_EQ(a.Capacity(), 128u);
  // Contents survive growing and shrinking up to the smaller count.
  for (std::int32_t i = 0; i < 64; ++i) {
    std::int32_t got;
    a.GetItem(i, &got);
    ASSERT_EQ(got, i);
  }
  a.SetCount(0);
  EXPECT_EQ(a.Capacity(), 64u);
}

TEST(TDArray, DeleteMovesLaterElementsDown) {
  TDArray a(4);
  AddInts(a, {10, 11, 12});
  a.Delete(0);
  EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{11, 12}));
  a.Delete(1);  // last: only the count drops
  EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{11}));
  // Unlike GetItem and SetItem, Delete ignores a bad index instead of raising.
  a.Delete(5);  // outside: nothing
  a.Delete(-1);
  EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{11}));
}

TEST(TDArray, BadIndexRaisesAndTouchesNothing) {
  TDArray a(4);
  AddInts(a, {1, 2, 3});
  // Index 3 equals Count and still lies within the capacity of 64, so the check must be against
  // Count.
  for (std::int32_t index : {3, -1, 1000}) {
    std::int32_t buffer = 0x5A5A5A5A;
    EXPECT_THROW(a.GetItem(index, &buffer), uarrays::EOutofRange) << index;
    EXPECT_EQ(buffer, 0x5A5A5A5A);
    EXPECT_THROW(a.SetItem(index, &buffer), uarrays::EOutofRange) << index;
  }
  EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{1, 2, 3}));
  try {
    // The null buffer is never reached, since the range check comes before the copy.
    a.GetItem(3, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Out of range!");
  }
  EXPECT_THROW(a.SetCount(-1), uarrays::EOutofRange);
  EXPECT_EQ(a.Count(), 3);
}

TEST(TDArray, AddOfOwnElementSurvivesGrowth) {
  TDArray a(4);
  // With 63 elements stored, the next Add is the one that takes the capacity from 64 to 128.
  for (std::int32_t i = 0; i < 63; ++i) a.Add(&i);
  a.Add(a.ItemAddress(5));  // reallocates while reading from the old block
  std::int32_t got;
  a.GetItem(63, &got);
  EXPECT_EQ(got, 5);
}

TEST(TDArray, AssignCopiesElementSizeAndBytes) {
  TDArray src(8), dst(4);
  double d[] = {1.5, -2.25, 3e300};
  for (double& x : d) src.Add(&x);
  dst.Assign(&src);
  EXPECT_EQ(dst.ElementSize(), 8);
  ASSERT_EQ(dst.Count(), 3);
  EXPECT_EQ(std::memcmp(dst.Data(), src.Data(), 24), 0);
  // A null source leaves the array as it was; it does not clear it.
  dst.Assign(nullptr);
  EXPECT_EQ(dst.Count(), 3);
}

TEST(TDArrayStream, RoundTripsAndTakesTheStreamedElementSize) {
  TDArray empty(12);
  TVectorStream s;
  empty.SaveToStream(s);
  std::vector<unsigned char> header;
  AppendLE32(header, 0);
  AppendLE32(header, 12);
  EXPECT_EQ(s.data, header);

  TDArray src(8);
  for (std::int32_t i = 0; i < 100; ++i) {
    double x = i * 0.5 - 7;
    src.Add(&x);
  }
  TVectorStream s2;
  src.SaveToStream(s2);
  // 8 bytes of header, then 100 elements of 8 bytes. The two bytes checked next are the low bytes
  // of count and element size.
  ASSERT_EQ(s2.data.size(), 8u + 800u);
  EXPECT_EQ(s2.data[0], 100);
  EXPECT_EQ(s2.data[4], 8);

  TDArray dst(4);
  AddInts(dst, {1, 2, 3});
  s2.pos = 0;
  dst.LoadFromStream(s2);
  EXPECT_EQ(dst.ElementSize(), 8);
  EXPECT_EQ(dst.Count(), 100);
  EXPECT_EQ(dst.Capacity(), 128u);
  EXPECT_EQ(std::memcmp(dst.Data(), src.Data(), 800), 0);

  // The stream saved from the empty array holds no elements, yet its element size still replaces
  // the 8.
  s.pos = 0;
  dst.LoadFromStream(s);
  EXPECT_EQ(dst.Count(), 0);
  EXPECT_EQ(dst.ElementSize(), 12);
}

// The capacity is 64 elements before and after the load, so comparing capacities alone would keep
// a block of 64 * 4 = 256 bytes for 63 * 32 = 2016 bytes of data.
TEST(TDArrayStream, LoadFromSmallerElementSizeGetsRoomForTheNewSize) {
  // 63 elements of 32 bytes into an array whose block was sized for 4 bytes.
  std::vector<unsigned char> bytes;
  AppendLE32(bytes, 63);
  AppendLE32(bytes, 32);
  for (int i = 0; i < 63 * 32; ++i) bytes.push_back(static_cast<unsigned char>(i));
  TVectorStream s(bytes);
  TDArray a(4);
  a.LoadFromStream(s);
  ASSERT_EQ(a.Count(), 63);
  // Records of 32 bytes hold 8-byte numbers, stored little-endian.
  std::vector<unsigned char> host(bytes.begin() + 8, bytes.end());
  SwapToLE(host.data(), host.size(), 8);
  EXPECT_EQ(std::memcmp(a.Data(), host.data(), 63 * 32), 0);
}

TEST(TDArrayStream, DamagedStreamsRaiseAndLeaveTheArrayAlone) {
  struct Case {
    const char* name;
    std::int32_t count, size;
    std::size_t payload;
    bool readError;  // EReadError rather than EArrayStreamError
  };
  // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits. With no elements the data is empty,
  // but a block of 64 elements of that huge size would also pass 32 bits. The last row lacks 65538
  // - 1 = 65537 bytes, one more than the shortage tolerated in the next test.
  const Case cases[] = {
      {"negative count", -1, 4, 0, false},
      {"element size 0", 5, 0, 0, false},
      {"negative element size", 5, -8, 0, false},
      {"bytes beyond 32 bits", 0x10000, 0x10000, 0, false},
      {"huge element size, no elements", 0, 0x0A7E0000, 0, false},
      {"count far beyond the data", 0x7FFFFFFF, 1, 16, true},
      {"64 KiB and one byte beyond the data", 65536 + 2, 1, 1, true},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes;
    AppendLE32(bytes, c.count);
    AppendLE32(bytes, c.size);
    bytes.resize(bytes.size() + c.payload, 0xEE);
    TVectorStream s(bytes);
    TDArray a(4);
    AddInts(a, {7, 8});
    if (c.readError)
      EXPECT_THROW(a.LoadFromStream(s), EReadError) << c.name;
    else
      EXPECT_THROW(a.LoadFromStream(s), EArrayStreamError) << c.name;
    EXPECT_EQ(a.ElementSize(), 4) << c.name;
    EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{7, 8})) << c.name;
    EXPECT_EQ(a.Capacity(), 64u) << c.name;
  }
  // Incomplete header: a read error, array unchanged.
  for (std::size_t n : {0u, 3u, 7u}) {
    // With 7 bytes the count is complete and only the size is cut, and even then nothing from the
    // header may be applied.
    TVectorStream s(std::vector<unsigned char>(n, 1));
    TDArray a(4);
    AddInts(a, {7});
    EXPECT_THROW(a.LoadFromStream(s), EReadError);
    EXPECT_EQ(Ints(a), (std::vector<std::int32_t>{7}));
  }
}

// A stream that ends early, but not absurdly so, gives the new count with
// the elements read before its end (the rest as the storage leaves them).
TEST(TDArrayStream, StreamThatEndsEarlyKeepsTheNewCountAndWhatWasRead) {
  struct Case {
    const char* name;
    std::int32_t count, size;
    std::vector<std::int32_t> present;
    std::size_t stray;  // bytes of an element cut short
  };
  // The last row declares 16386 * 4 = 65544 bytes and holds 8, so exactly 65536 are missing: the
  // largest shortage that still changes the array.
  const Case cases[] = {
      {"one element short", 3, 4, {41, 42}, 0},
      {"one byte short", 3, 4, {41, 42}, 3},
      {"exactly 64 KiB beyond", 16384 + 2, 4, {41, 42}, 0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes;
    AppendLE32(bytes, c.count);
    AppendLE32(bytes, c.size);
    for (std::int32_t v : c.present) AppendLE32(bytes, v);
    bytes.resize(bytes.size() + c.stray, 0xEE);
    TVectorStream s(bytes);
    TDArray a(8);  // an older array of 8-byte elements
    // The variable is 64 bits wide because Add reads a full 8-byte element from its address.
    for (std::int64_t v : {7, 8}) a.Add(&v);
    // The exception does not mean the array is unchanged: here the old contents are already gone
    // and the new count and element size are in place.
    EXPECT_THROW(a.LoadFromStream(s), EReadError) << c.name;
    EXPECT_EQ(a.Count(), c.count) << c.name;
    EXPECT_EQ(a.ElementSize(), 4) << c.name;
    for (std::size_t i = 0; i < c.present.size(); ++i) {
      std::int32_t v;
      a.GetItem(static_cast<std::int32_t>(i), &v);
      EXPECT_EQ(v, c.present[i]) << c.name;
    }
  }
}

TEST(TDArrayStream, StreamWithoutSizeThatEndsEarlyKeepsTheNewCount) {
  std::vector<unsigned char> bytes;
  AppendLE32(bytes, 3);
  AppendLE32(bytes, 4);
  AppendLE32(bytes, 41);
  TVectorStream s(bytes);
  // Without a size to ask for, the shortage cannot be known beforehand and shows only while
  // reading; the result is the same as for a stream slightly too short.
  s.unseekable = true;
  TDArray a(8);
  EXPECT_THROW(a.LoadFromStream(s), EReadError);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.ElementSize(), 4);
  std::int32_t first;
  a.GetItem(0, &first);
  EXPECT_EQ(first, 41);
}

TEST(TIntegerArray, AddGetAndRange) {
  TIntegerArray a;
  a.Add(-5);
  a.Add(2000000000);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Get(0), -5);
  EXPECT_EQ(a.Get(1), 2000000000);
  EXPECT_THROW(a.Get(2), uarrays::EOutofRange);
  a.SetCount(1);
  EXPECT_EQ(a.Count(), 1);
}

namespace {
// Lets a test break the invariant that the three arrays agree.
class TSkewedPoints : public TPoints {
 public:
  // Leaves the flags one entry longer than the coordinates, which Add on the points cannot do.
  void AddFlagOnly() { FFlags->Add(1); }
};
}  // namespace

TEST(TPoints, AddGetPointClear) {
  TPoints p;
  // The flag comes first, then X and Y.
  p.Add(1, 2.5, -3);
  p.Add(0, 4, 5);
  ASSERT_EQ(p.Count(), 2);
  TPointEntry e = p.GetPoint(0);
  EXPECT_EQ(e.X, 2.5);
  EXPECT_EQ(e.Y, -3);
  EXPECT_EQ(e.Connected, 1);
  EXPECT_EQ(p.GetPoint(1).Connected, 0);
  EXPECT_EQ(p.GetX(1), 4);
  EXPECT_EQ(p.GetY(1), 5);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
}

TEST(TPoints, RangeAndInconsistencyErrors) {
  TSkewedPoints p;
  p.Add(1, 0, 0);
  for (std::int32_t index : {1, -1}) {
    EXPECT_THROW(p.GetPoint(index), upoints::EOutofRange);
    EXPECT_THROW(p.GetX(index), upoints::EOutofRange);
  }
  p.AddFlagOnly();
  try {
    p.Count();
    ADD_FAILURE() << "no exception";
  } catch (const EImpossibleCondition& e) {
    EXPECT_STREQ(e.what(), "Ack!");
  }
  // Index 0 exists in all three arrays, so the mismatch alone raises this.
  EXPECT_THROW(p.GetPoint(0), EImpossibleCondition);
}

TEST(ExceptionTypes, EachUnitHasItsOwnOutOfRange) {
  static_assert(!std::is_same_v<uarrays::EOutofRange, upoints::EOutofRange>);
  // Stays false if the uarrays handler takes the exception. Both types carry the same text, so
  // code that must handle either one has to catch Exception.
  bool caught = false;
  try {
    throw upoints::EOutofRange();
  } catch (const uarrays::EOutofRange&) {
  } catch (const Exception& e) {
    caught = true;
    EXPECT_STREQ(e.what(), "Out of range!");
  }
  EXPECT_TRUE(caught);
}

TEST(TLastScales, KeepsTheLast63OldestFirst) {
  TLastScales h;
  // Pushes X0 from 0 to 69; the seven oldest, 0 to 6, drop out, leaving 7 at index 0 and 69 at
  // index 62.
  for (int i = 0; i < 70; ++i) h.Push({double(i), 0, double(i) + 1, 1});
  ASSERT_EQ(h.Count(), 63);
  EXPECT_EQ(h.Get(0).X0, 7);
  EXPECT_EQ(h.Get(62).X0, 69);
  EXPECT_EQ(h.Get(62).X1, 70);
  EXPECT_THROW(h.Get(63), uarrays::EOutofRange);
  // Shortening drops the newest entries: 7 and 8 remain.
  h.SetCount(2);
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.Get(1).X0, 8);
}
