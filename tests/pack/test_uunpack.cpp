// Unpacking and checking with bounded memory: entries stream from the pack to
// their files, a full disk leaves no partial file, sizes the format cannot
// hold are refused, and verify reads the pack once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pack/ucrc16.h"
#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "pack/uwpacker.h"
#include "platform/byteorder.h"
#include "platform/shell.h"
#include "tests/pack/pack_testing.h"
#include "tests/support/scratch.h"

using namespace quellix;
using namespace packtest;
namespace fs = std::filesystem;

namespace {

void Append32(Bytes& b, std::uint32_t v) {
  std::uint8_t w[4];
  PutLE32(w, v);
  b.insert(b.end(), w, w + 4);
}

// A compressed pack of the given entries, in memory.
Bytes PackBytes(const std::vector<std::pair<std::string, Bytes>>& entries, bool compressed = true) {
  TMultiStream m;
  m.SetCompressed(compressed);
  for (const auto& [name, data] : entries) {
    m.AddStream(name);
    if (!data.empty()) m.Streams(m.Count() - 1)->Write(data.data(), static_cast<std::int32_t>(data.size()));
  }
  TFastMemoryStream out;
  m.SaveToStream(out);
  return All(out);
}

void WriteFile(const fs::path& p, const Bytes& data) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A memory stream that counts the bytes read from it.
class TCountingStream : public TFastMemoryStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    const std::int32_t n = TFastMemoryStream::Read(Buffer, Count);
    BytesRead += n;
    return n;
  }
  std::int64_t BytesRead = 0;
};

// One entry whose "LZRW" stream repeats a block of 32768 zero bytes Blocks
// times, with the right CRC: a pack of 42 bytes per 32 KiB it expands to.
void WriteBomb(const std::string& file, std::int32_t Blocks) {
  TLZRW1KH lz;
  std::vector<std::uint8_t> zeros(32768), block(TLZRW1KH::BufferSize);
  const std::uint16_t n = lz.CompressBlock(zeros.data(), block.data(), 32768);
  std::uint32_t crc = 0;
  for (std::int32_t i = 0; i < Blocks; ++i) UpdateCRC(crc, zeros.data(), 32768);
  const std::int64_t unpacked = std::int64_t{Blocks} * 32768;
  Bytes head = {'W', 'M', 'S', 'T'};
  Append32(head, TMultiStream::Signature);
  Append32(head, 1);
  Append32(head, 1);
  Append32(head, static_cast<std::uint32_t>(unpacked));
  head.resize(84);
  Append32(head, TMultiStream::SubMarker);
  Append32(head, static_cast<std::uint32_t>(std::int64_t{Blocks} * n));
  Append32(head, static_cast<std::uint32_t>(unpacked));
  const std::string name = "bomb\\zeros.bin";
  head.push_back(static_cast<std::uint8_t>(name.size()));
  head.insert(head.end(), name.begin(), name.end());
  head.resize(84 + 144);
  head.insert(head.end(), {'L', 'Z', 'R', 'W'});
  Bytes one;
  Append32(one, n);
  one.insert(one.end(), block.begin(), block.begin() + n);
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  for (std::int32_t i = 0; i < Blocks; ++i)
    f.write(reinterpret_cast<const char*>(one.data()), static_cast<std::streamsize>(one.size()));
  Bytes tail;
  Append32(tail, 0);
  Append32(tail, crc);
  f.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
}

long StatusKiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

// Verifies and unpacks the bomb with the address space limited to 256 MiB
// above what the process maps already; answers 0 when both succeed and leaves
// the figures in Report.
int UnpackBombUnderLimit(const fs::path& root, const std::string& pack, std::int32_t blocks,
                         const std::string& report) {
  const long before = StatusKiB("VmSize:");
  const rlim_t limit = static_cast<rlim_t>(before + 256 * 1024) * 1024;
  const rlimit r{limit, limit};
  if (before < 0 || ::setrlimit(RLIMIT_AS, &r) != 0) return 2;
  try {
    {
      TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
      const TPackInfo info = VerifyPack(f);
      if (info.Entries.size() != 1 || info.Entries[0].Unpacked != std::int64_t{blocks} * 32768) return 3;
    }
    const fs::path out = root / "out";
    fs::create_directory(out);
    TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
    UnpackStream(out.string(), f);
    if (fs::file_size(out / "bomb/zeros.bin") != std::uintmax_t(blocks) * 32768) return 4;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 5;
  }
  std::ofstream(report) << "limit " << limit / (1024 * 1024) << " MiB, peak resident "
                        << StatusKiB("VmHWM:") / 1024 << " MiB, peak mapped " << StatusKiB("VmPeak:") / 1024
                        << " MiB (" << before / 1024 << " MiB mapped before)";
  return 0;
}

class Unpack : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(root); }
  fs::path root = quellix::testing::MakeScratchDir("unpack");
};

TEST_F(Unpack, EntriesReachTheirFilesAndAFailedOneLeavesNothing) {
  const Bytes big = Mixed(200000, 7), small = Of("<html>x</html>");
  Bytes pack = PackBytes({{"site\\a.html", small}, {"site\\img\\big.bin", big}, {"site\\c.txt", small}});
  fs::create_directory(root / "ok");
  {
    TFastMemoryStream s;
    Put(s, pack);
    UnpackStream((root / "ok").string(), s);
  }
  EXPECT_EQ(ReadFile(root / "ok/site/img/big.bin"), big);
  EXPECT_EQ(FilesBelow(root / "ok"),
            (std::vector<std::string>{"site/a.html", "site/c.txt", "site/img/big.bin"}));

  // Damage in the last block of the second entry: nothing of the run stays,
  // not even the sound first entry or the folder made for it.
  TFastMemoryStream probe;
  Put(probe, pack);
  const TPackInfo info = WalkPack(probe);
  ASSERT_EQ(info.Entries.size(), 3u);
  pack[static_cast<std::size_t>(info.Entries[1].End) - 20] ^= 0x5A;
  fs::create_directory(root / "bad");
  TFastMemoryStream s;
  Put(s, pack);
  EXPECT_ANY_THROW(UnpackStream((root / "bad").string(), s));
  EXPECT_TRUE(fs::is_empty(root / "bad"));
}

// Every way a pack can be wrong is reported by verify, and a sound pack is
// read exactly once from its first byte to its last.
TEST_F(Unpack, VerifyReadsOnceAndFindsEveryFault) {
  const Bytes good = PackBytes({{"a", Mixed(70000, 1)}, {"b", Of("bee")}});
  {
    TCountingStream s;
    Put(s, good);
    const TPackInfo info = VerifyPack(s);
    EXPECT_EQ(info.Entries.size(), 2u);
    EXPECT_EQ(s.BytesRead, static_cast<std::int64_t>(good.size()));
  }
  struct Case {
    const char* What;
    std::function<void(Bytes&)> Damage;
    const char* Message;
  };
  const std::size_t sub0 = 84;
  const Case cases[] = {
      {"recorded size", [&](Bytes& b) { PutLE32(&b[sub0 + 8], 69999); },
       "entry 0 (a) records size 69999 but holds 70000"},
      {"header total", [](Bytes& b) { PutLE32(&b[16], 5); },
       "header total 5 differs from the entries' 70003"},
      {"trailing bytes", [](Bytes& b) { b.push_back('x'); }, "1 bytes after the last entry"},
      {"CRC", [](Bytes& b) { b[b.size() - 1] ^= 1; }, "LZRW1KH : CRC Error!"},
      {"cut short", [](Bytes& b) { b.resize(b.size() - 6); }, "Stream read error"},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.Damage(b);
    TFastMemoryStream s;
    Put(s, b);
    try {
      VerifyPack(s);
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << c.What;
    }
  }
}

// Packs extract whole or not at all: every fault is found before a file is
// put in place, a file the run would replace keeps its old content, the
// target keeps nothing of the run, and the result counts what was written.
TEST_F(Unpack, FaultyPacksLeaveTheTargetAsItWas) {
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, Bytes>> Entries;
    std::function<void(Bytes&)> Damage;
    const char* Message;  // part of the reason
  };
  const std::size_t sub0 = 84;
  const Case cases[] = {
      {"recorded size larger than the data",
       {{"site\\a.txt", Of("first")}, {"site\\keep.txt", Of("new")}},
       [&](Bytes& b) { PutLE32(&b[sub0 + 8], 0x7FFFFFFF); },
       "records size 2147483647 but holds 5"},
      {"duplicate name", {{"site\\keep.txt", Of("one")}, {"site/./keep.txt", Of("two")}}, {},
       "a second entry of the same name"},
      {"damaged entry after good ones",
       {{"site\\a.txt", Of("a")}, {"site\\b\\c.txt", Of("c")}, {"site\\keep.txt", Of("new")},
        {"site\\d.txt", Mixed(5000, 2)}},
       [](Bytes& b) { b[b.size() - 30] ^= 0x5A; }, "LZRW1KH"},
      {"a folder where a file goes", {{"site\\keep.txt", Of("new")}, {"site\\dir", Of("x")}}, {},
       "a folder of that name is in the way"},
      {"a file where a folder goes", {{"site\\a.txt", Of("a")}, {"site\\keep.txt\\x", Of("x")}}, {},
       "a file stands where a folder goes"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root / "t");
    fs::create_directories(root / "t/site/dir");
    WriteFile(root / "t/site/keep.txt", Of("old"));
    Bytes pack = PackBytes(c.Entries);
    if (c.Damage) c.Damage(pack);
    TFastMemoryStream s;
    Put(s, pack);
    try {
      UnpackStream((root / "t").string(), s);
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
    }
    EXPECT_EQ(FilesBelow(root / "t"), std::vector<std::string>{"site/keep.txt"}) << c.What;
    EXPECT_EQ(ReadFile(root / "t/site/keep.txt"), Of("old")) << c.What;
    EXPECT_TRUE(fs::is_empty(root / "t/site/dir")) << c.What;
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "t"), fs::directory_iterator()), 1)
        << c.What << ": the working folder stayed";
  }
}

TEST_F(Unpack, CountsTellWhatWasWrittenAndUnnamedEntriesAreSkipped) {
  const Bytes pack = PackBytes({{"a.txt", Of("12345")}, {"", Of("nameless")}, {"sub\\b.txt", Of("67")}});
  fs::create_directory(root / "t");
  WriteFile(root / "t/a.txt", Of("replaced"));
  TFastMemoryStream s;
  Put(s, pack);
  const TUnpackResult r = UnpackStream((root / "t").string(), s);
  EXPECT_EQ(r.Files, 2);
  EXPECT_EQ(r.Bytes, 7);
  EXPECT_EQ(r.Unnamed, 1);
  EXPECT_EQ(ReadFile(root / "t/a.txt"), Of("12345"));
  EXPECT_EQ(FilesBelow(root / "t"), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
}

TEST_F(Unpack, HostileNamesAreShownEscapedAndWhole) {
  const std::string name = std::string("..\\\x1b[2J\0tail", 12);
  TFastMemoryStream s;
  Put(s, PackBytes({{name, Of("x")}}));
  try {
    UnpackStream(root.string(), s);
    ADD_FAILURE() << "accepted";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Entry \"..\\\\x1b[2J\\x00tail\" refused: NUL character");
  }
  EXPECT_TRUE(fs::is_empty(root));
}

// Sizes the format holds in signed 32 bits: a larger file is refused when it
// is opened, before anything of it is read, and a folder holding one is not
// packed at all.
TEST_F(Unpack, FilesBeyondTwoGiBAreRefusedUpFront) {
  const fs::path huge = root / "src/huge.bin";
  fs::create_directories(huge.parent_path());
  WriteFile(root / "src/small.txt", Of("s"));
  {
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t{1} << 32) + 898), 0);  // sparse: no disk used
    ::close(fd);
  }
  try {
    TFileStream f(huge.string(), TFileMode::fmOpenReadShareDenyWrite);
    ADD_FAILURE() << "opened";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("4294968194 bytes, more than 2 GiB - 1"), std::string::npos)
        << e.what();
  }
  std::vector<std::string> messages;
  const TMessageHandler previous = SetMessageHandler([&](const std::string& t) { messages.push_back(t); });
  TWWWPackCreator c;
  const std::string pack = (root / "out.pwh").string();
  EXPECT_FALSE(c.CreatePack(pack, (root / "src").string()));
  SetMessageHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{"Some error accoured!"});
  EXPECT_NE(c.LastError().find("huge.bin\" is 4294968194 bytes"), std::string::npos) << c.LastError();
  EXPECT_FALSE(fs::exists(pack));
}

// Counts what it is given and keeps nothing.
class TCountingSink : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t Count) override {
    Written += Count;
    return Count;
  }
  std::int32_t Seek(std::int32_t, std::uint16_t) override { return 0; }
  std::int64_t Written = 0;
};

// A stream of 2.75 MB that decodes to 2 GiB: refused when its output would
// pass 2 GiB - 1 bytes, not cut or wrapped; and an entry that records such a
// size is refused before anything of it is written.
TEST_F(Unpack, OutputBeyondTwoGiBIsRefused) {
  TLZRW1KH lz;
  std::vector<std::uint8_t> zeros(32768), block(TLZRW1KH::BufferSize);
  const std::uint16_t n = lz.CompressBlock(zeros.data(), block.data(), 32768);
  Bytes stream = {'L', 'Z', 'R', 'W'};
  for (int i = 0; i < 65536; ++i) {
    Append32(stream, n);
    stream.insert(stream.end(), block.begin(), block.begin() + n);
  }
  Append32(stream, 0);
  Append32(stream, 0);
  TFastMemoryStream in;
  Put(in, stream);
  TCountingSink sink;
  try {
    lz.DecompressStream(&in, &sink);
    ADD_FAILURE() << "accepted";
  } catch (const ELzrw1KHCompressor& e) {
    EXPECT_STREQ(e.what(), "LZRW1KH : Stream larger than 2 GiB - 1 bytes");
  }
  EXPECT_EQ(sink.Written, (std::int64_t{1} << 31) - 32768);

  Bytes pack = PackBytes({{"big.bin", Of("x")}});
  PutLE32(&pack[84 + 8], 0x80000000u);
  TFastMemoryStream s;
  Put(s, pack);
  try {
    UnpackStream(root.string(), s);
    ADD_FAILURE() << "accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Entry \"big.bin\" refused: larger than 2 GiB - 1 bytes");
  }
  EXPECT_TRUE(fs::is_empty(root));
}

// A pack of 1.4 MB that expands to 1.08 GB unpacks and verifies under an
// address-space limit of a few hundred MB above what the process already maps.
TEST_F(Unpack, SmallPackExpandingBeyondOneGiBUnderAMemoryLimit) {
  const std::string pack = (root / "bomb.pwh").string();
  const std::int32_t blocks = 33000;  // 33000 x 32 KiB = 1,081,344,000 bytes
  WriteBomb(pack, blocks);
  ASSERT_LT(fs::file_size(pack), 1500000u);
  const std::string report = (root / "peak.txt").string();
  // The child shares this fixture's folder: a plain fork, no re-run.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::_Exit(UnpackBombUnderLimit(root, pack, blocks, report)), ::testing::ExitedWithCode(0), "");
  std::ifstream f(report);
  std::string line;
  std::getline(f, line);
  std::printf("bomb: %s\n", line.c_str());
}

// A full disk stops the run with its reason and removes what it wrote,
// the entries before it included.
TEST_F(Unpack, FullDiskStopsAndRemovesThePartialFile) {
  const fs::path small = root / "small";
  fs::create_directory(small);
  // A private mount of a 256 KiB file system, seen by this test process only.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  std::vector<std::string> messages;
  const TMessageHandler previous = SetMessageHandler([&](const std::string& t) { messages.push_back(t); });
  TWWWPackCreator c;
  TFastMemoryStream s;
  Put(s, PackBytes(
             {{"x\\first.txt", Of("first")}, {"x\\big.bin", Random(1 << 20, 3)}, {"x\\late.txt", Of("l")}}));
  const bool ok = c.ExtractStream(small.string(), s);
  SetMessageHandler(previous);
  const std::vector<std::string> left = FilesBelow(small);
  ::umount2(small.c_str(), MNT_DETACH);
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages, std::vector<std::string>{"Some error accoured!"});
  EXPECT_EQ(c.LastError(), "Cannot write \"x\\big.bin\": No space left on device");
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
