/*
 * Saves named streams into a container, loads them back, and pins the byte layout and the error
 * texts on the way. The helpers turn a container into a byte vector, so a test can read a field at
 * a fixed offset, patch it, and load the result. The offsets rest on one layout: an 84-byte main
 * header, then for each entry a 144-byte sub-header followed by its data. A compressed entry adds
 * 16 bytes of framing to its blocks when it has a single one. The last test walks a container with
 * the reader, without loading the entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/ucrc16.h"
#include "pack/umultistream.h"
#include "platform/byteorder.h"
#include "tests/pack/pack_testing.h"
#include "tests/support/memory_stream.h"

using namespace quellix;
using namespace packtest;

namespace {

// Fields are little-endian in the container, so the tests read and patch them that way on every
// machine.
std::uint32_t U32(const Bytes& b, std::size_t at) { return GetLE32(b.data() + at); }
void SetU32(Bytes& b, std::size_t at, std::uint32_t v) { PutLE32(b.data() + at, v); }
// b with the 32-bit field at at set to v.
Bytes with(Bytes b, std::size_t at, std::uint32_t v) {
  // b is a copy, so the pack passed in stays intact for the next case.
  SetU32(b, at, v);
  return b;
}

void Add(TMultiStream& m, const std::string& name, const Bytes& data) {
  m.AddStream(name);
  TFastMemoryStream* s = m.Streams(m.Count() - 1);
  if (!data.empty()) s->Write(data.data(), static_cast<std::int32_t>(data.size()));
  // A raw save starts at the stream's position; without the rewind the entry would be saved empty.
  s->SetPosition(0);
}

Bytes Save(TMultiStream& m) {
  TFastMemoryStream out;
  m.SaveToStream(out);
  return All(out);
}

// Returns the message of the exception, or an empty string after a clean load. m belongs to the
// caller, who can look at the entries left behind by a failed load.
std::string LoadError(const Bytes& b, TMultiStream& m) {
  TFastMemoryStream in;
  Put(in, b);
  try {
    m.LoadFromStream(in);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Sizes and seeds are fixed, so tests compare loaded entries with a fresh Mixed(2631, 1) or
// Mixed(3178, 2). Changing them here breaks those tests.
Bytes TwoEntryPack(bool compressed) {
  TMultiStream m;
  m.SetCompressed(compressed);
  Add(m, "report\\report.html", Mixed(2631, 1));
  Add(m, "report\\report2.html", Mixed(3178, 2));
  return Save(m);
}

}  // namespace

TEST(MultiStream, EmptyContainerIs84Bytes) {
  for (bool compressed : {false, true}) {
    TMultiStream m;
    m.SetCompressed(compressed);
    const Bytes b = Save(m);
    // Magic, version word and compression flag take 12 bytes; with no entries the count, the total
    // size and the reserved 64 bytes are all zero.
    Bytes expect = {'W', 'M', 'S', 'T', 0xF0, 0xDE, 0xBC, 0x0A, static_cast<std::uint8_t>(compressed ? 1 : 0), 0, 0, 0};
    expect.resize(84, 0);
    EXPECT_EQ(b, expect);
  }
}

// The layout of the report-template pack, on entries of the same sizes.
TEST(MultiStream, CompressedLayout) {
  const Bytes a = Mixed(2631, 1), c = Mixed(3178, 2);
  const Bytes b = TwoEntryPack(true);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{'W', 'M', 'S', 'T', 0xF0, 0xDE, 0xBC, 0x0A}));
  EXPECT_EQ(U32(b, 8), 1u);
  EXPECT_EQ(U32(b, 12), 2u);
  // The total counts the uncompressed bytes: 2631 + 3178.
  EXPECT_EQ(U32(b, 16), 5809u);
  EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 84), Bytes(64, 0));

  std::size_t at = 84;
  for (const auto& [name, data] : {std::pair{std::string("report\\report.html"), a},
                                   std::pair{std::string("report\\report2.html"), c}}) {
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 4), (Bytes{0x0F, 0xF0, 0x0F, 0x0F}));
    const std::uint32_t stored = U32(b, at + 4);
    EXPECT_EQ(U32(b, at + 8), data.size());
    EXPECT_EQ(b[at + 12], name.size());
    EXPECT_EQ(std::string(b.begin() + at + 13, b.begin() + at + 13 + name.size()), name);
    // The name starts at offset 13 of the sub-header, after its length byte, and zeros fill the
    // rest up to 144.
    EXPECT_EQ(Bytes(b.begin() + at + 13 + name.size(), b.begin() + at + 144),
              Bytes(144 - 13 - name.size(), 0));
    at += 144;
    EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "LZRW");
    EXPECT_EQ(U32(b, at + 4), stored);  // one block: its size is the stored size
    // The 16 bytes around a single block are the magic, the size word, the zero terminator and the
    // CRC, 4 each. The CRC is taken over the uncompressed data.
    const std::size_t end = at + stored + 16;
    std::uint32_t crc = 0;
    UpdateCRC(crc, data.data(), static_cast<std::int32_t>(data.size()));
    EXPECT_EQ(U32(b, end - 4), crc);
    EXPECT_EQ(U32(b, end - 8), 0u);
    at = end;
  }
  EXPECT_EQ(at, b.size());

  TMultiStream m;
  ASSERT_EQ(LoadError(b, m), "");
  EXPECT_TRUE(m.Compressed());
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.Names(1), "report\\report2.html");
  EXPECT_EQ(All(*m.Streams(0)), a);
  EXPECT_EQ(All(*m.Streams(1)), c);
  // A compressed load leaves the position at the end, so the stream needs a rewind before it is
  // read or saved raw.
  EXPECT_EQ(m.Streams(1)->Position(), m.Streams(1)->Size());
}

// Over several blocks the stored size is the sum of the block sizes, and the
// stream after the header is that plus magic, size words, terminator and CRC.
TEST(MultiStream, StoredSizeSumsTheBlocks) {
  TMultiStream m;
  m.SetCompressed(true);
  Add(m, "three", Mixed(2 * 32768 + 100, 5));
  const Bytes b = Save(m);
  std::size_t at = 84 + 144 + 4, sum = 0, blocks = 0;
  // Hops from size word to size word until the zero terminator. at starts behind the magic, and 2
  // * 32768 + 100 bytes make blocks of 32768, 32768 and 100 before compression.
  for (std::uint32_t n; (n = U32(b, at)) != 0; at += 4 + n, sum += n) ++blocks;
  EXPECT_EQ(blocks, 3u);
  EXPECT_EQ(U32(b, 84 + 4), sum);
  EXPECT_EQ(U32(b, 84 + 8), 2u * 32768 + 100);
  EXPECT_EQ(b.size(), 84 + 144 + sum + 12 + 4 * blocks);
}

TEST(MultiStream, RawSaveWritesFromThePositionCompressedFromTheStart) {
  for (bool compressed : {false, true}) {
    TMultiStream m;
    m.SetCompressed(compressed);
    Add(m, "a", Of("0123456789"));
    Add(m, "a", Of("xyz"));  // same name again
    m.Streams(0)->SetPosition(4);
    m.Streams(1)->SetPosition(0);
    const Bytes b = Save(m);
    // Full stream sizes are summed, 10 + 3, even in the raw pack, which stores only 6 + 3 bytes.
    EXPECT_EQ(U32(b, 16), 13u);
    EXPECT_EQ(m.Streams(0)->Position(), 0);
    TMultiStream back;
    ASSERT_EQ(LoadError(b, back), "");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Names(0), "a");
    EXPECT_EQ(back.Names(1), "a");
    EXPECT_EQ(All(*back.Streams(0)), compressed ? Of("0123456789") : Of("456789"));
    EXPECT_EQ(All(*back.Streams(1)), Of("xyz"));
    if (!compressed) {
      EXPECT_EQ(b.size(), 84u + 144 + 6 + 144 + 3);
    }
  }
  // Raw, a stream positioned past its end is saved empty.
  TMultiStream m;
  Add(m, "past", Of("0123456789"));
  // Five bytes past the end: the stored size must come out as 0, not as -5.
  m.Streams(0)->SetPosition(15);
  const Bytes b = Save(m);
  EXPECT_EQ(U32(b, 84 + 4), 0u);
  TMultiStream back;
  ASSERT_EQ(LoadError(b, back), "");
  EXPECT_EQ(back.Streams(0)->Size(), 0);
}

TEST(MultiStream, LoadsFromAStreamThatCannotTellItsSize) {
  for (bool compressed : {false, true}) {
    quellix::testing::TVectorStream in(TwoEntryPack(compressed));
    // The loader has to get by with reading forward, taking all sizes from the headers.
    in.unseekable = true;
    TMultiStream m;
    m.LoadFromStream(in);
    ASSERT_EQ(m.Count(), 2) << compressed;
    EXPECT_EQ(All(*m.Streams(0)), Mixed(2631, 1));
  }
}

TEST(MultiStream, LongNamesAreCut) {
  TMultiStream m;
  m.SetCompressed(true);
  const std::string name(200, 'n');
  Add(m, name, Of("x"));
  TMultiStream back;
  ASSERT_EQ(LoadError(Save(m), back), "");
  // 128 characters after the 13 bytes before the name end at 141, inside the 144-byte sub-header.
  EXPECT_EQ(back.Names(0), name.substr(0, 128));
}

TEST(MultiStream, ProgressOnlyOnChangeAndDone) {
  for (bool compressed : {true, false}) {
    TMultiStream m;
    m.SetCompressed(compressed);
    Add(m, "one", Mixed(100, 1));
    std::vector<std::int32_t> seen;
    int done = 0;
    m.SetOnProgress([&](TObject* s, std::int32_t p) {
      EXPECT_EQ(s, &m);
      seen.push_back(p);
    });
    m.SetOnDone([&](TObject* s) {
      EXPECT_EQ(s, &m);
      ++done;
    });
    const Bytes b = Save(m);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 100}));
    EXPECT_EQ(done, 1);

    // Four blocks' worth over two entries: each change once, in order.
    TMultiStream big;
    big.SetCompressed(compressed);
    Add(big, "a", Mixed(3 * 32768, 2));
    Add(big, "b", Mixed(32768, 3));
    const Bytes packed = Save(big);
    seen.clear();
    done = 0;
    TMultiStream back;
    back.SetOnProgress([&](TObject*, std::int32_t p) { seen.push_back(p); });
    back.SetOnDone([&](TObject*) { ++done; });
    ASSERT_EQ(LoadError(packed, back), "");
    // Compressed entries report after each block, a quarter of the 131072 bytes at a time; raw
    // ones report once per entry, so 98304 bytes go straight to 75.
    EXPECT_EQ(seen, compressed ? (std::vector<std::int32_t>{0, 25, 50, 75, 100})
                               : (std::vector<std::int32_t>{0, 75, 100}));
    EXPECT_EQ(done, 1);
    seen.clear();
    // Five bytes less cut into the last entry, its CRC and terminator if compressed, its data if
    // raw.
    EXPECT_NE(LoadError(Bytes(packed.begin(), packed.end() - 5), back), "");
    EXPECT_EQ(done, 1);  // not after a failed load
  }
}

TEST(MultiStream, CRCCheckCanBeSwitchedOff) {
  Bytes b = TwoEntryPack(true);
  // 88 is the first entry's stored size. Its CRC lies behind the magic, the size word, the block
  // and the terminator, hence the 12. Only the CRC is altered, so the data still unpacks once the
  // check is off.
  const std::size_t crcAt = 84 + 144 + U32(b, 88) + 12;
  b[crcAt] ^= 0x40;
  TMultiStream m;
  EXPECT_EQ(LoadError(b, m), "LZRW1KH : CRC Error!");
  EXPECT_EQ(m.Count(), 1);  // the entry read before the error stays
  m.SetCheck_CRC(false);
  EXPECT_EQ(LoadError(b, m), "");
  // Two, not three: loading again replaces the entry left by the failed load.
  EXPECT_EQ(m.Count(), 2);
}

TEST(MultiStream, DamagedContainersAreRefused) {
  const Bytes good = TwoEntryPack(true);
  const Bytes raw = TwoEntryPack(false);
  const std::size_t second = 84 + 144 + U32(good, 88) + 16;
  // Patched offsets: 4 version word, 8 compression flag, 12 entry count, 84 first sub-header, 88
  // its stored size, 228 its data. A count or size with the top bit set is refused as a header
  // error, while a large positive one passes and then runs out of data.
  const std::pair<Bytes, std::string> cases[] = {
      {Of("WMSX"), "EMultiStream: This is not MultiStream File"},
      {with(good, 4, 0x0ABCDEF1), "EMultiStream: Error in Main Header"},
      {with(good, 8, 2), "EMultiStream: Error in Main Header"},
      {with(raw, 8, 0xFFFFFFFF), "EMultiStream: Error in Main Header"},
      {with(good, 12, 0x7FFFFFFF), "Stream read error"},
      {with(raw, 12, 0x80000000), "EMultiStream: Error in Main Header"},
      {with(good, 84, 0x0F0FF00E), "EMultiStream: Error in SubHeader 0"},
      {with(good, second, 0), "EMultiStream: Error in SubHeader 1"},
      {with(raw, 84 + 4, 0x7FFFFFF0), "Stream read error"},
      {with(raw, 84 + 4, 0x80000000), "EMultiStream: Error in SubHeader 0"},
      {Bytes(good.begin(), good.begin() + 50), "Stream read error"},
      {Bytes(good.begin(), good.begin() + second + 100), "Stream read error"},
      {Bytes(raw.begin(), raw.end() - 1), "Stream read error"},
      {with(good, 84 + 144, 0), "LZRW1KH : Wrong format"},
  };
  for (const auto& [b, message] : cases) {
    TMultiStream m;
    EXPECT_EQ(LoadError(b, m), message) << message;
  }
  // A count beyond the data keeps the entries that were there.
  for (const Bytes& b : {with(good, 12, 3), with(raw, 12, 0x7FFFFFFF)}) {
    TMultiStream m;
    EXPECT_EQ(LoadError(b, m), "Stream read error");
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Names(1), "report\\report2.html");
    EXPECT_EQ(All(*m.Streams(1)), Mixed(3178, 2));
  }
}

TEST(MultiStream, DeleteAndSaveStreamToFile) {
  TMultiStream m;
  Add(m, "a", Of("first"));
  Add(m, "b", Of("second"));
  Add(m, "c", Of("third"));
  m.DeleteStream(1);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.Names(1), "c");
  // The count is the first index out of range after the later entry moved down.
  EXPECT_THROW(m.Streams(2), Exception);

  const std::string file = ::testing::TempDir() + "quellix_mstream_entry.bin";
  // Saving to a file takes the whole stream whatever its position, then puts the position back:
  // all 5 bytes arrive although it stood at 2.
  m.Streams(1)->SetPosition(2);
  m.SaveStreamToFile(1, file);
  EXPECT_EQ(m.Streams(1)->Position(), 2);
  TFileStream f(file, TFileMode::fmOpenReadShareDenyWrite);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 16), 5);
  EXPECT_EQ(std::string(buf), "third");
  std::remove(file.c_str());
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
}

TEST(MultiStream, IsAComponent) {
  TComponent owner;
  auto* m = new TMultiStream(&owner);  // the owner frees it
  m->SetName("MultiStream1");
  Add(*m, "x", Of("data"));
  // The name is found whatever its case.
  EXPECT_EQ(owner.FindComponent("multistream1"), m);
}

// An entry that is not copied is stepped over by its framing alone: the
// next sub-header must be found, and damage in the skipped data still raises.
TEST(MultiStreamReader, SkippedEntriesAreSteppedOverByTheirFraming) {
  const Bytes good = TwoEntryPack(true);
  const Bytes raw = TwoEntryPack(false);
  const std::size_t data = 84 + 144;  // the first entry's data
  // Where the first entry's terminator starts: 4 bytes of magic, 4 of size, then the block. Six
  // bytes further on is the middle of the CRC.
  const std::size_t blockEnd = data + 8 + U32(good, data + 4);
  // The two block sizes sit on either side of the limit: BufferSize + 1 is refused as a format
  // error, while BufferSize itself is accepted and fails only because the pack ends first.
  const struct {
    const char* Case;
    Bytes Pack;
    std::string Error;  // empty: both names are read
  } cases[] = {
      {"compressed", good, ""},
      {"raw", raw, ""},
      {"no magic", with(good, data, 0), "LZRW1KH : Wrong format"},
      {"block beyond the work buffer", with(good, data + 4, TLZRW1KH::BufferSize + 1), "LZRW1KH : Wrong format"},
      {"block beyond the end", with(good, data + 4, TLZRW1KH::BufferSize), "Stream read error"},
      {"cut in the CRC", Bytes(good.begin(), good.begin() + blockEnd + 6), "Stream read error"},
  };
  for (const auto& c : cases) {
    TFastMemoryStream in;
    Put(in, c.Pack);
    std::vector<std::string> names;
    std::string error;
    try {
      TMultiStreamReader reader(in);
      while (reader.Next()) names.push_back(reader.Name());
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, c.Error) << c.Case;
    if (c.Error.empty()) {
      EXPECT_EQ(names, (std::vector<std::string>{"report\\report.html", "report\\report2.html"})) << c.Case;
    }
  }
}
