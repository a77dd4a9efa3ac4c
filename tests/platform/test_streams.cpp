/*
 * Checks the stream base class through an in-memory subclass, and the file stream against a real
 * temporary file. The subclass supplies just Read, Write and Seek, so Size, Position, ReadBuffer,
 * WriteBuffer and CopyFrom must get their results through those three. Tests set its data,
 * position and limit directly, then look at results, errors and recorded call sizes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/exception.h"
#include "platform/streams.h"

using namespace quellix;

namespace {
// A stream over a vector that hands out at most `limit` bytes per call and
// records the size of every read and write.
class TChunkyStream : public TStream {
 public:
  std::vector<unsigned char> data;
  std::int32_t pos = 0;
  std::int32_t limit = 1 << 30;
  std::vector<std::int32_t> reads, writes;

  std::int32_t Read(void* buf, std::int32_t count) override {
    // Records what the caller asked for, not what it gets, so a test sees the chunk sizes the
    // caller chose.
    reads.push_back(count);
    std::int32_t n = std::min({count, limit, static_cast<std::int32_t>(data.size()) - pos});
    // A seek past the end makes the remainder negative; unclamped, the cast to size_t below would
    // turn it into a huge copy.
    if (n < 0) n = 0;
    std::memcpy(buf, data.data() + pos, static_cast<std::size_t>(n));
    pos += n;
    return n;
  }
  std::int32_t Write(const void* buf, std::int32_t count) override {
    writes.push_back(count);
    std::int32_t n = std::min(count, limit);
    if (pos + n > static_cast<std::int32_t>(data.size())) data.resize(static_cast<std::size_t>(pos + n));
    std::memcpy(data.data() + pos, buf, static_cast<std::size_t>(n));
    pos += n;
    return n;
  }
  std::int32_t Seek(std::int32_t offset, std::uint16_t origin) override {
    if (origin == 0) pos = offset;
    else if (origin == 1) pos += offset;
    else if (origin == 2) pos = static_cast<std::int32_t>(data.size()) + offset;
    return pos;
  }
};
}  // namespace

TEST(Stream, SizeKeepsPosition) {
  TChunkyStream s;
  s.data.resize(10);
  s.pos = 3;
  EXPECT_EQ(s.Size(), 10);
  EXPECT_EQ(s.Position(), 3);
}

TEST(Stream, ShortReadsAndWritesRaiseTheirErrors) {
  TChunkyStream s;
  s.data.resize(4);
  unsigned char buf[8] = {};
  EXPECT_THROW(s.ReadBuffer(buf, 8), EReadError);
  s.pos = 0;
  EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
  s.limit = 2;
  try {
    // Two bytes of three are taken. A retry would finish as 2 + 1, so the error shows that one
    // short write already fails.
    s.WriteBuffer(buf, 3);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  try {
    s.pos = 0;
    s.limit = 1;
    s.ReadBuffer(buf, 2);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(Stream, CopyFromMovesInChunksAndCountZeroMeansWhole) {
  TChunkyStream src, dst;
  src.data.resize(130000);
  for (std::size_t i = 0; i < src.data.size(); ++i) src.data[i] = static_cast<unsigned char>(i * 7);
  src.pos = 500;  // count 0 rewinds first
  EXPECT_EQ(dst.CopyFrom(src, 0), 130000);
  EXPECT_EQ(dst.data, src.data);
  // Two full chunks make 122880 bytes, and the third asks for just the remaining 7120.
  EXPECT_EQ(src.reads, (std::vector<std::int32_t>{61440, 61440, 7120}));
  EXPECT_EQ(dst.writes, src.reads);

  TChunkyStream part;
  // With a count given the copy starts where the source stands, with no rewind.
  src.pos = 100;
  EXPECT_EQ(part.CopyFrom(src, 5), 5);
  EXPECT_EQ(part.data, std::vector<unsigned char>(src.data.begin() + 100, src.data.begin() + 105));
}

TEST(FileStream, CreateWriteReadAndMissingFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("qx-fs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "f.bin").string();
  {
    TFileStream f(name, TFileMode::fmCreate);
    f.WriteBuffer("hello", 5);
    EXPECT_EQ(f.Size(), 5);
  }
  {
    TFileStream f(name, TFileMode::fmOpenReadShareDenyWrite);
    char buf[8] = {};
    // Asking for 8 gives the 5 there are without an error; the zeroed buffer ends the string.
    EXPECT_EQ(f.Read(buf, 8), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(f.Seek(-2, 2), 3);
    // A writer is kept out while a reader holds the file.
    EXPECT_THROW(TFileStream(name, TFileMode::fmCreate), EFCreateError);
  }
  EXPECT_THROW(TFileStream((dir / "missing").string(), TFileMode::fmOpenReadShareDenyWrite), EFOpenError);
  std::filesystem::remove_all(dir);
}
