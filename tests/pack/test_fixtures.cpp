// Streams and packs made on an x86-64 machine (tests/pack/fixtures/): every
// machine, whatever its byte order, reads them back and writes the very same
// bytes. Run with QUELLIX_WRITE_FIXTURES=1 to write them anew after a
// deliberate change of format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/pack/pack_testing.h"
#include "pack/ulzpack.h"
#include "pack/umultistream.h"

using namespace quellix;
using packtest::All;
using packtest::Bytes;
using packtest::Put;

namespace {

const std::string kDir = QUELLIX_SOURCE_DIR "/tests/pack/fixtures/";

// The fixture's bytes; with QUELLIX_WRITE_FIXTURES set, Made is stored as it first.
Bytes Fixture(const std::string& Name, const Bytes& Made) {
  if (std::getenv("QUELLIX_WRITE_FIXTURES")) {
    std::ofstream(kDir + Name, std::ios::binary).write(reinterpret_cast<const char*>(Made.data()),
                                                      static_cast<std::streamsize>(Made.size()));
  }
  std::ifstream in(kDir + Name, std::ios::binary);
  EXPECT_TRUE(in) << "missing fixture " << kDir + Name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct StreamCase {
  const char* file;
  bool crc;
  Bytes input;
};

// Two blocks and a short third one; with and without the CRC field.
TEST(MadeOnX86, LzrwStreamsReadAndWriteAlike) {
  const Bytes input = packtest::Mixed(70000, 24);
  const StreamCase cases[] = {{"mixed-crc.lzrw", true, input}, {"mixed-nocrc.lzrw", false, input}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TFastMemoryStream src, made;
    Put(src, c.input);
    TLZRW1KH lz;
    lz.SkipCRC = !c.crc;
    lz.CompressStream(&src, &made);
    const Bytes fixture = Fixture(c.file, All(made));
    EXPECT_TRUE(All(made) == fixture) << "this machine writes other bytes";

    TFastMemoryStream stored, back;
    Put(stored, fixture);
    TLZRW1KH reader;
    reader.SkipCRC = !c.crc;
    ASSERT_NO_THROW(reader.DecompressStream(&stored, &back));
    EXPECT_TRUE(All(back) == c.input);
  }
}

struct PackCase {
  const char* file;
  bool compressed;
};

TEST(MadeOnX86, PacksReadAndWriteAlike) {
  const std::pair<std::string, Bytes> members[] = {
      {"index.htm", packtest::Mixed(6000, 5)}, {"chart.bin", packtest::Random(1500, 6)}, {"empty", {}}};
  const PackCase cases[] = {{"three-lzrw.wmst", true}, {"three-raw.wmst", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TMultiStream m(nullptr);
    m.SetCompressed(c.compressed);
    m.SetCheck_CRC(true);
    for (const auto& [name, bytes] : members) {
      m.AddStream(name);
      Put(*m.Streams(m.Count() - 1), bytes);
    }
    TFastMemoryStream made;
    m.SaveToStream(made);
    const Bytes fixture = Fixture(c.file, All(made));
    EXPECT_TRUE(All(made) == fixture) << "this machine writes other bytes";

    TFastMemoryStream stored;
    Put(stored, fixture);
    TMultiStream r(nullptr);
    r.SetCheck_CRC(true);
    ASSERT_NO_THROW(r.LoadFromStream(stored));
    ASSERT_EQ(r.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.Names(i), members[i].first);
      EXPECT_TRUE(All(*r.Streams(i)) == members[i].second) << members[i].first;
    }
  }
}

}  // namespace
