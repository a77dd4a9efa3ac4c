/*
 * Tests TLZRW1KH at three levels: single blocks, whole streams and the match finder. A stream is
 * "LZRW", then blocks that each follow a little-endian size word, a zero size as terminator and a
 * CRC field. Blocks begin with 0x40 when coded or 0x80 when stored. Expected blocks come from
 * hand-worked bytes or from lzref::CompressBlock, and each damaged stream must give its own error
 * message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/ucrc16.h"
#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "tests/pack/lz_reference.h"
#include "tests/pack/pack_testing.h"
#include "tests/support/memory_stream.h"

using namespace quellix;
using namespace packtest;

namespace {

// The output buffer has the full BufferSize during the call and is cut to the returned length
// afterwards. Input may be at most one block, 32768 bytes, which still fits the 16-bit count.
Bytes Compress(TLZRW1KH& lz, const Bytes& in) {
  Bytes out(TLZRW1KH::BufferSize);
  const auto n = lz.CompressBlock(in.data(), out.data(), static_cast<std::uint16_t>(in.size()));
  out.resize(n);
  return out;
}

Bytes Decompress(TLZRW1KH& lz, const Bytes& block) {
  Bytes out(TLZRW1KH::BlockSize);
  const auto n = lz.DecompressBlock(block.data(), out.data(), static_cast<std::uint16_t>(block.size()));
  out.resize(n);
  return out;
}

// With crc false the CRC field is written as 0.
Bytes CompressedStream(const Bytes& in, bool crc = true) {
  TLZRW1KH lz;
  lz.SkipCRC = !crc;
  TFastMemoryStream src, dst;
  Put(src, in);
  lz.CompressStream(&src, &dst);
  return All(dst);
}

void PutU32(Bytes& b, std::uint32_t v) { quellix::testing::AppendLE32(b, static_cast<std::int32_t>(v)); }

// "LZRW", the given blocks, the terminator and a CRC field.
Bytes StreamOf(const std::vector<Bytes>& blocks, std::uint32_t crc = 0) {
  Bytes s = Of("LZRW");
  for (const auto& b : blocks) {
    PutU32(s, static_cast<std::uint32_t>(b.size()));
    s.insert(s.end(), b.begin(), b.end());
  }
  PutU32(s, 0);
  PutU32(s, crc);
  return s;
}

// Returns the message of the exception that decoding raised, or an empty string when it succeeded.
std::string DecodeError(const Bytes& stream, bool crc = true) {
  TLZRW1KH lz;
  lz.SkipCRC = !crc;
  TFastMemoryStream src, dst;
  Put(src, stream);
  try {
    lz.DecompressStream(&src, &dst);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace

TEST(LZRW1KH, WorkedBlocks) {
  // 32768 bytes are eight runs of 4095, stored as 4095 - 16 = 0x0FEF, and 8 bytes more. Those are
  // too few for a run, so they become a literal and a copy from 1 back of length 7: 1 * 16 + (7 -
  // 3) = 0x14. Ten items, eight ones then 0 and 1, give the control word 0xFF40.
  Bytes big = {0x40, 0xFF, 0x40};
  for (int i = 0; i < 8; ++i) big.insert(big.end(), {0x00, 0x0F, 0xEF, 0x41});
  big.insert(big.end(), {0x41, 0x00, 0x14});
  // "abc" would take 6 bytes coded, more than its 3, so it is stored. In "abcabcabcabc" the copy
  // is 3 back with length 9: 3 * 16 + 6 = 0x36. Fifteen equal bytes are still a literal and a
  // copy, sixteen make a run with length field 0, and a hundred give 100 - 16 = 0x54.
  const std::pair<Bytes, Bytes> cases[] = {
      {Of("abc"), {0x80, 0x61, 0x62, 0x63}},
      {Of("abcabcabcabc"), {0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x36}},
      {Bytes(15, 0x41), {0x40, 0x40, 0x00, 0x41, 0x00, 0x1B}},
      {Bytes(16, 0x41), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x41}},
      {Bytes(100, 0x41), {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x41}},
      {Bytes(32768, 0x41), big},
  };
  TLZRW1KH lz;
  for (const auto& [in, block] : cases) {
    EXPECT_EQ(Compress(lz, in), block) << in.size();
    EXPECT_EQ(Decompress(lz, block), in) << in.size();
  }
}

TEST(LZRW1KH, StreamOfAbcWithCRC) {
  Bytes expect = Of("LZRW");
  // The stored block has 4 bytes with its flag; the CRC 0x7C749DD6 follows the zero terminator,
  // low byte first.
  expect.insert(expect.end(), {4, 0, 0, 0, 0x80, 0x61, 0x62, 0x63, 0, 0, 0, 0, 0xD6, 0x9D, 0x74, 0x7C});
  EXPECT_EQ(CompressedStream(Of("abc")), expect);
  // Without the CRC the field is 0, and a checking reader accepts it.
  const Bytes plain = CompressedStream(Of("abc"), false);
  EXPECT_EQ(Bytes(plain.end() - 4, plain.end()), Bytes(4, 0));
  EXPECT_EQ(DecodeError(plain, true), "");
}

TEST(LZRW1KH, EmptySource) {
  const Bytes s = CompressedStream({});
  // No block at all: only the magic, the terminator and a CRC of 0.
  EXPECT_EQ(s, (Bytes{'L', 'Z', 'R', 'W', 0, 0, 0, 0, 0, 0, 0, 0}));
  TLZRW1KH lz;
  TFastMemoryStream src, dst;
  Put(src, s);
  lz.DecompressStream(&src, &dst);
  EXPECT_EQ(dst.Size(), 0);
}

// The optimised coder must make exactly the blocks of the plain rules, and
// every block must decode back.
TEST(LZRW1KH, BlocksMatchPlainCoderAndRoundTrip) {
  std::vector<Bytes> inputs;
  for (unsigned seed = 1; seed <= 6; ++seed) inputs.push_back(Mixed(32768, seed));
  // Sizes around the 3-byte minimum and 18-byte maximum of a copy, the 4095 limit and the full
  // block.
  for (std::size_t n : {1, 2, 3, 4, 17, 18, 19, 255, 4095, 4096, 4097, 32767})
    inputs.push_back(Mixed(n, static_cast<unsigned>(n)));
  inputs.push_back(Random(32768, 9));
  // Lengths around 16, where runs begin, and around 4095 and its double, where one run item is
  // full and another must follow.
  for (std::size_t run : {15, 16, 17, 4094, 4095, 4096, 4111, 8190, 8191}) {
    Bytes b = Of("xy");
    b.insert(b.end(), run, 'z');
    b.push_back('q');
    inputs.push_back(b);
  }
  // The last bytes of a block: a candidate whose bytes after it are zeros
  // must not match the zeros that pad the end, and a copy 4095 back ends
  // exactly at the end.
  inputs.push_back({'a', 0, 0, 'x', 'y', 'z', 'a'});
  inputs.push_back({'a', 'b', 0, 'x', 'y', 'z', 'a', 'b'});
  {
    Bytes far = Mixed(4200, 12);
    // These 20 bytes start at 105 and are repeated at 4200, exactly 4095 apart.
    const Bytes back(far.end() - 4095, far.end() - 4095 + 20);
    far.insert(far.end(), back.begin(), back.end());
    inputs.push_back(far);
  }
  TLZRW1KH lz;
  for (const auto& in : inputs) {
    const Bytes block = Compress(lz, in);
    // Round trips alone would not show a different choice of items, so the bytes are compared
    // first.
    ASSERT_EQ(block, lzref::CompressBlock(in)) << in.size();
    ASSERT_EQ(Decompress(lz, block), in) << in.size();
  }
}

TEST(LZRW1KH, WindowReachesBack4095NotFurther) {
  const std::string head = "abcdefghijklmnopqr";  // 18 bytes that occur nowhere else
  // The second copy of head starts 18 + gap after the first: 4095 is the largest distance a copy
  // can hold, 4096 is one too far.
  for (int gap : {4077, 4078}) {
    Bytes in = Of(head);
    in.insert(in.end(), static_cast<std::size_t>(gap), 'z');  // one run: never hashed
    in.insert(in.end(), head.begin(), head.end());
    TLZRW1KH lz;
    const Bytes block = Compress(lz, in);
    const int distance = 18 + gap;
    if (distance == 4095) {
      // 18 literals, the run, then one copy of 18 bytes from 4095 back.
      ASSERT_EQ(block.size(), 3u + 18 + 2 + 4 + 2);
      // The code is 4095 * 16 + (18 - 3) = 0xFFFF, the largest one possible.
      EXPECT_EQ(block[block.size() - 2], 0xFF);
      EXPECT_EQ(block[block.size() - 1], 0xFF);
    } else {
      // 37 items under three control words: all literals and the run.
      EXPECT_EQ(block.size(), 1u + 3 * 2 + 18 + 4 + 18) << "a copy from 4096 back was taken";
    }
    EXPECT_EQ(Decompress(lz, block), in);
  }
}

// When the offset is smaller than the length, the source runs into the bytes being written, so
// copying must go forward byte by byte. In the first block 0x001F means 1 back and 15 + 3 = 18
// bytes.
TEST(LZRW1KH, DecodesOverlappingCopies) {
  TLZRW1KH lz;
  // A literal, then offset 1 length 18: the byte repeated.
  EXPECT_EQ(Decompress(lz, {0x40, 0x40, 0x00, 0x41, 0x00, 0x1F}), Bytes(19, 0x41));
  // Three literals, then offset 2 length 5 reading what it writes.
  EXPECT_EQ(Decompress(lz, {0x40, 0x10, 0x00, 'x', 'y', 'z', 0x00, 0x22}), Of("xyzyzyzy"));
}

TEST(LZRW1KH, StreamsRoundTripWithCountersAndProgress) {
  Bytes in = Mixed(70000, 4);
  const Bytes noise = Random(30000, 5);
  in.insert(in.end(), noise.begin(), noise.end());  // 100000 bytes
  TLZRW1KH lz;
  lz.SkipCRC = false;
  std::vector<std::int32_t> seen;
  lz.OnProgress = [&](TObject* sender, std::int32_t p) {
    EXPECT_EQ(sender, &lz);
    seen.push_back(p);
  };
  TFastMemoryStream src, packed, out;
  Put(src, in);
  lz.CompressStream(&src, &packed);
  // Reported after each block as a rounded percentage: 32768 of 100000 gives 33, 65536 gives 66.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{33, 66, 98, 100}));
  EXPECT_EQ(lz.BytesIn, 100000);
  EXPECT_EQ(lz.LastBlockSize, 100000 - 3 * 32768);
  // BytesOut counts the blocks with their flag bytes, but not the magic, the four size words, the
  // terminator or the CRC.
  EXPECT_EQ(packed.Size(), 4 + 4 * 4 + lz.BytesOut + 4 + 4);
  std::uint32_t crc = 0;
  UpdateCRC(crc, in.data(), static_cast<std::int32_t>(in.size()));
  const Bytes p = All(packed);
  EXPECT_EQ(Bytes(p.end() - 4, p.end()),
            (Bytes{static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                   static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)}));

  seen.clear();
  packed.Write("trailer", 7);  // the stream delimits itself
  packed.SetPosition(0);
  lz.DecompressStream(&packed, &out);
  EXPECT_EQ(All(out), in);
  // Decoding must stop right after the CRC field and leave the 7 trailer bytes unread.
  EXPECT_EQ(packed.Position(), packed.Size() - 7);
  EXPECT_EQ(lz.BytesOut, 100000);
  // The 28 bytes of framing are the magic, four size words, the terminator and the CRC, 4 bytes
  // each.
  EXPECT_EQ(lz.BytesIn, packed.Size() - 7 - 28);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_GE(lz.ElapsedSeconds, 0.0);
}

TEST(LZRW1KH, IncompressibleDataGivesStoredBlocks) {
  const Bytes in = Random(40000, 11);
  const Bytes s = CompressedStream(in);
  // 40000 bytes split into 32768 and 7232, and each stored block is one byte longer for its flag.
  ASSERT_EQ(s.size(), 4 + 4 + 32769 + 4 + 7233 + 4 + 4);
  EXPECT_EQ(s[4] | s[5] << 8 | s[6] << 16, 32769);
  EXPECT_EQ(s[8], 0x80);
  EXPECT_EQ(s[8 + 32769] | s[9 + 32769] << 8, 7233);
}

TEST(LZRW1KH, CRCMismatchRaisesAfterTheDataWasWritten) {
  const Bytes in = Mixed(5000, 3);
  Bytes s = CompressedStream(in);
  // Changes the top byte of the CRC field, so comparing only the low 16 bits would miss it.
  s[s.size() - 1] ^= 0x01;
  TLZRW1KH lz;
  lz.SkipCRC = false;
  TFastMemoryStream src, dst;
  Put(src, s);
  try {
    lz.DecompressStream(&src, &dst);
    FAIL() << "no error";
  } catch (const ELzrw1KHCompressor& e) {
    EXPECT_STREQ(e.what(), "LZRW1KH : CRC Error!");
  }
  EXPECT_EQ(All(dst), in);
  lz.SkipCRC = true;  // not checked at all
  src.SetPosition(0);
  EXPECT_NO_THROW(lz.DecompressStream(&src, &dst));
}

TEST(LZRW1KH, DamagedStreamsAreRefused) {
  const std::string wrong = "LZRW1KH : Wrong format";
  // 9 * 4095 = 36855 bytes, against a block size of 32768.
  Bytes runs = {0x40, 0xFF, 0x80};  // nine runs of 4095 decode past one block
  for (int i = 0; i < 9; ++i) runs.insert(runs.end(), {0x00, 0x0F, 0xEF, 0x41});
  Bytes storedTooBig = {0x80};
  storedTooBig.insert(storedTooBig.end(), 32770, 0x55);
  Bytes announcedTooBig = Of("LZRW");
  // All the announced bytes are supplied, so the size itself must be refused and not a short read.
  PutU32(announcedTooBig, 32785);
  announcedTooBig.insert(announcedTooBig.end(), 32785, 0);
  PutU32(announcedTooBig, 0);
  PutU32(announcedTooBig, 0);
  Bytes shortBlock = Of("LZRW");
  // Ten bytes are announced but three follow; the message gives the number read.
  PutU32(shortBlock, 10);
  shortBlock.insert(shortBlock.end(), {0x80, 1, 2});
  Bytes noCRC = StreamOf({{0x80, 'a'}});
  // Leaves two of the four CRC bytes.
  noCRC.resize(noCRC.size() - 2);
  Bytes cutSize = Of("LZRW");
  cutSize.insert(cutSize.end(), {5, 0});

  const std::pair<Bytes, std::string> cases[] = {
      {Of("LZRX\0\0\0\0\0\0\0\0"), wrong},
      {announcedTooBig, wrong},
      {StreamOf({storedTooBig}), wrong},
      {StreamOf({runs}), wrong},
      {StreamOf({{0x40, 0x00, 0x00, 'a', 'b'}, {0x40, 0x80, 0x00, 0x01, 0x01}}), wrong},  // copy before start
      {StreamOf({{0x40, 0x40, 0x00, 'a', 0x00, 0x2F}}), wrong},   // 2 back after 1 byte
      {StreamOf({{0x40, 0x80, 0x00, 0x00}}), wrong},              // copy item cut off
      {StreamOf({{0x40, 0x80, 0x00, 0x00, 0x00, 0x05}}), wrong},  // run item cut off
      {StreamOf({{0x40, 0x00}}), wrong},                          // control word cut off
      {StreamOf({{0x40, 0x7F, 0xFF, 'a', 0x00, 0x1F, 0x00, 0xFF, 0xEF, 'b'}}), wrong},  // run too long
      {shortBlock, "LZRW1KH : Problems with reading 3 bytes red!"},
      {noCRC, "Stream read error"},
      {cutSize, "Stream read error"},
      {Of("LZ"), "Stream read error"},
  };
  for (const auto& [stream, message] : cases) EXPECT_EQ(DecodeError(stream), message) << message;
}

TEST(LZRW1KH, MissingStreams) {
  TLZRW1KH lz;
  TFastMemoryStream s;
  // Pointers to members let one body test both directions, first with no destination, then with no
  // source.
  for (auto call : {&TLZRW1KH::CompressStream, &TLZRW1KH::DecompressStream}) {
    try {
      (lz.*call)(&s, nullptr);
      FAIL();
    } catch (const ELzrw1KHCompressor& e) {
      EXPECT_STREQ(e.what(), "LZRW1KH : Src or Dest Stream is Nil!");
    }
    EXPECT_THROW((lz.*call)(nullptr, &s), ELzrw1KHCompressor);
  }
}

TEST(LZRW1KH, FindMatchRecordsEveryPosition) {
  TLZRW1KH lz;
  const Bytes in = Of("abcdabcdXabcd");
  // FindMatch is called here without CompressBlock, so the test marks the slots empty itself; -1
  // is the mark, as 0 is a valid position.
  std::fill(lz.HashTable.get(), lz.HashTable.get() + 4096, std::int16_t{-1});
  std::uint16_t cand = 0, len = 0;
  EXPECT_FALSE(lz.FindMatch(in.data(), 0, 13, cand, len));  // empty slot, now holds 0
  EXPECT_TRUE(lz.FindMatch(in.data(), 4, 13, cand, len));
  EXPECT_EQ(cand, 0);
  EXPECT_EQ(len, 4);  // "abcd", then 'X' differs from 'a'
  EXPECT_TRUE(lz.FindMatch(in.data(), 9, 13, cand, len));
  EXPECT_EQ(cand, 4);                                        // the slot now names the latest position
  EXPECT_EQ(len, 4);                                         // cut at the end of the block
  // A match needs at least three bytes.
  EXPECT_FALSE(lz.FindMatch(in.data(), 11, 13, cand, len));  // two bytes left
}
