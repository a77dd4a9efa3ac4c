#include "pack/ulzpack.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "pack/ucrc16.h"

namespace quellix {

namespace {

constexpr int kHashSlots = 4096;
constexpr int kWindow = 4095;
constexpr int kMaxMatch = 18;
constexpr int kMinRun = 16;
constexpr int kMaxRun = 4095;

const char kWrongFormat[] = "LZRW1KH : Wrong format";
const char kTooLarge[] = "LZRW1KH : Stream larger than 2 GiB - 1 bytes";

[[noreturn]] void WrongFormat() { throw ELzrw1KHCompressor(kWrongFormat); }

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

void WriteInt32(TStream& s, std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  s.WriteBuffer(b, 4);
}

std::uint32_t ReadUInt32(TStream& s) {
  std::uint8_t b[4];
  s.ReadBuffer(b, 4);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

// Percentage rounded to nearest, ties to even.
std::int32_t Percent(std::int64_t done, std::int64_t total) {
  return static_cast<std::int32_t>(
      std::nearbyint(static_cast<double>(done) / static_cast<double>(total) * 100.0));
}

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return static_cast<double>(ms) / 1000.0;
}

inline int HashSlot(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
  const std::uint32_t key = (((b0 << 4) ^ b1) << 4) ^ b2;
  return static_cast<int>(((key * 40543u) >> 4) & 0x0FFF);
}

// Hash slots of the 16 positions from P on; reads P[0 .. 18).
constexpr int kSlotChunk = 256;

inline void HashSlots16(const std::uint8_t* P, std::uint16_t* Out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i mul = _mm_set1_epi16(static_cast<short>(40543));
  const __m128i mask = _mm_set1_epi16(0x0FFF);
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 1));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 2));
  // Only the low 16 bits of the product reach the slot, so a 16-bit multiply will do.
  const auto slots = [&](__m128i a, __m128i b, __m128i c) {
    const __m128i key = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(a, 8), _mm_slli_epi16(b, 4)), c);
    return _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(key, mul), 4), mask);
  };
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(Out),
      slots(_mm_unpacklo_epi8(v0, zero), _mm_unpacklo_epi8(v1, zero), _mm_unpacklo_epi8(v2, zero)));
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(Out + 8),
      slots(_mm_unpackhi_epi8(v0, zero), _mm_unpackhi_epi8(v1, zero), _mm_unpackhi_epi8(v2, zero)));
}

// Number of bytes equal to P[0] from P on, at most Limit; the first 16 are
// known to match. Reads only inside P[0 .. Limit).
inline int RunLength(const std::uint8_t* P, std::uint64_t Pattern, int Limit) {
  int run = kMinRun;
  while (run + 8 <= Limit) {
    const std::uint64_t x = Load64(P + run) ^ Pattern;
    if (x) return run + (__builtin_ctzll(x) >> 3);
    run += 8;
  }
  while (run < Limit && P[run] == P[0]) ++run;
  return run;
}

// The item writers of a compressed block; each returns the new output position.
template <typename I>
inline I PutRun(std::uint8_t* Dst, I Out, int Run, std::uint8_t C) {
  const int r = Run - kMinRun;
  Dst[Out] = 0;
  Dst[Out + 1] = static_cast<std::uint8_t>(r >> 8);
  Dst[Out + 2] = static_cast<std::uint8_t>(r);
  Dst[Out + 3] = C;
  return Out + 4;
}
template <typename I>
inline I PutCopy(std::uint8_t* Dst, I Out, int Offset, int Length) {
  const int code = (Offset << 4) | (Length - 3);
  Dst[Out] = static_cast<std::uint8_t>(code >> 8);
  Dst[Out + 1] = static_cast<std::uint8_t>(code);
  return Out + 2;
}
template <typename I>
inline void PutControl(std::uint8_t* Dst, I At, std::uint32_t Control) {
  Dst[At] = static_cast<std::uint8_t>(Control >> 8);
  Dst[At + 1] = static_cast<std::uint8_t>(Control);
}

// Length of the common prefix of a and b, at most limit (limit <= 18).
inline int CommonLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
  int n = 0;
  while (n + 8 <= limit) {
    const std::uint64_t x = Load64(a + n) ^ Load64(b + n);
    if (x) return n + (__builtin_ctzll(x) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

TLZRW1KH::TLZRW1KH() {
  HashTable.reset(new (std::nothrow) std::int16_t[kHashSlots]);
  if (!HashTable) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

TLZRW1KH::~TLZRW1KH() = default;

bool TLZRW1KH::FindMatch(const std::uint8_t* Src, std::uint16_t Pos, std::uint16_t Size,
                         std::uint16_t& Candidate, std::uint16_t& Length) {
  const int pos = Pos, size = Size;
  const std::uint32_t b0 = pos < size ? Src[pos] : 0;
  const std::uint32_t b1 = pos + 1 < size ? Src[pos + 1] : 0;
  const std::uint32_t b2 = pos + 2 < size ? Src[pos + 2] : 0;
  const int slot = HashSlot(b0, b1, b2);
  const int cand = HashTable[slot];
  HashTable[slot] = static_cast<std::int16_t>(pos);
  Length = 0;
  Candidate = static_cast<std::uint16_t>(cand < 0 ? 0 : cand);
  if (cand < 0 || pos - cand > kWindow) return false;
  const int limit = size - pos < kMaxMatch ? size - pos : kMaxMatch;
  if (limit <= 0) return false;
  Length = static_cast<std::uint16_t>(CommonLength(Src + pos, Src + cand, limit));
  return Length >= 3;
}

namespace {

// An empty entry of the main loop's table: position 32768, which no block
// reaches, below high half 0xFFFF. Its difference to any entry made at a
// position of the block lies outside 1 .. 4095 (for all high halves).
constexpr std::uint32_t kEmptyEntry = 0xFFFF8000u;

// Where the coder of a block stands between its loops.
struct TCoderState {
  int pos = 0, out = 3, ctrlPos = 1, items = 0;
  std::uint32_t control = 0;
};

// Codes the block from its start while at least 24 bytes remain, so 8-byte
// loads stay inside the block and a match may take its full 18 bytes. Table
// entries hold a position in their low half and the two bytes after it in
// their high half; a slot together with those two bytes fixes the first byte
// as well, so an entry of the same slot with the same high half starts with
// the same three bytes. Empty entries are kEmptyEntry. Kept apart from the rest
// of the block coder so that its state stays in registers.
[[gnu::noinline]] TCoderState CodeMain(const std::uint8_t* Src, std::uint8_t* Dst, std::ptrdiff_t size,
                                       std::int16_t* HashTable) {
  alignas(64) std::uint32_t table[kHashSlots];
  std::fill(table, table + kHashSlots, kEmptyEntry);
  alignas(16) std::uint16_t slots[TLZRW1KH::BlockSize];
  std::ptrdiff_t pos = 0, out = 3, ctrlPos = 1;
  // A sentinel bit above the control bits counts the items of the word: it
  // reaches bit 16 with the sixteenth.
  std::uint32_t control = 1;
  const std::ptrdiff_t fastEnd = size - 24;
  std::ptrdiff_t slotEnd = 0;  // slots[] holds the hash slots of the positions below it
  // One item at pos; returns whether it was a run.
  const auto item = [&]() __attribute__((always_inline))->bool {
    const std::uint64_t w = Load64(Src + pos);
    const std::uint8_t c = static_cast<std::uint8_t>(w);
    // All eight bytes equal when a turn by one byte leaves w as it is.
    if (w == std::rotr(w, 8) && Load64(Src + pos + 8) == w) {
      const std::uint64_t pattern = w;
      const int limit = size - pos < kMaxRun ? size - pos : kMaxRun;
      const int run = RunLength(Src + pos, pattern, limit);
      out = PutRun(Dst, out, run, c);
      pos += run;
      control = (control << 1) | 1;
      return true;
    }
    if (pos >= slotEnd) {
      // Worked out ahead in one go so that a lookup does not wait for its
      // hash. Groups start before fastEnd, so their 18 bytes lie inside the block.
      slotEnd = pos + kSlotChunk;
      for (std::ptrdiff_t g = pos; g < slotEnd && g < fastEnd; g += 16) HashSlots16(Src + g, slots + g);
    }
    const int slot = slots[pos];
    // Entry of this position: the two bytes after it above, the position below.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(w << 8) & 0xFFFF0000u) | static_cast<std::uint32_t>(pos);
    const std::uint32_t entry = table[slot];
    table[slot] = key;
    // With the same high half the difference is the distance back; with a
    // different one (or an empty entry) it never lands in 1 .. 4095. So one
    // test tells a usable candidate whose first three bytes agree.
    const std::uint32_t dist = key - entry;
    if (dist - 1 < static_cast<std::uint32_t>(kWindow)) {
      const std::ptrdiff_t cand = pos - dist;
      const std::uint64_t x = w ^ Load64(Src + cand);  // its lowest three bytes are 0
      int len;
      if (x) {
        len = __builtin_ctzll(x) >> 3;
      } else if (const std::uint64_t x2 = Load64(Src + pos + 8) ^ Load64(Src + cand + 8)) {
        len = 8 + (__builtin_ctzll(x2) >> 3);
      } else {
        const std::uint64_t x3 = Load64(Src + pos + 16) ^ Load64(Src + cand + 16);
        const int more = x3 ? __builtin_ctzll(x3) >> 3 : 2;
        len = 16 + (more < 2 ? more : 2);
      }
      out = PutCopy(Dst, out, static_cast<int>(dist), len);
      pos += len;
      control = (control << 1) | 1;
      return false;
    }
    Dst[out++] = c;
    ++pos;
    control <<= 1;
    return false;
  };
  const auto flush = [&]() __attribute__((always_inline)) {
    PutControl(Dst, ctrlPos, control);
    ctrlPos = out;
    out += 2;
    control = 1;
  };

  // Whole words while both ends are far: a word adds at most 66 output
  // bytes, and its items other than runs advance at most 16 * 18 positions,
  // so neither bound needs a test inside the word (only after a run).
  const std::ptrdiff_t wordPosEnd = fastEnd - 16 * kMaxMatch, wordOutEnd = size - 2 - 16 * 4;
  if (pos < wordPosEnd && out <= wordOutEnd) {
    for (;;) {
      if (control & 0x10000) {
        if (pos >= wordPosEnd || out > wordOutEnd) break;
        flush();
      }
      if (item() && pos >= wordPosEnd) break;
    }
  }
  while (pos < fastEnd && out <= size) {
    if (control & 0x10000) flush();
    item();
  }
  // The rest of the block goes on with the positions in HashTable.
  for (int i = 0; i < kHashSlots; ++i)
    HashTable[i] = table[i] == kEmptyEntry ? std::int16_t{-1} : static_cast<std::int16_t>(table[i] & 0xFFFF);
  TCoderState st;
  st.pos = static_cast<int>(pos);
  st.out = static_cast<int>(out);
  st.ctrlPos = static_cast<int>(ctrlPos);
  st.items = 31 - __builtin_clz(control);
  st.control = control;
  return st;
}

}  // namespace

std::uint16_t TLZRW1KH::CompressBlock(const std::uint8_t* Src, std::uint8_t* Dst, std::uint16_t Size) {
  std::int16_t* const hash = HashTable.get();
  const int size = Size;
  Dst[0] = FlagCompressed;
  TCoderState st;
  if (size > 24)
    st = CodeMain(Src, Dst, size, hash);
  else
    std::fill(hash, hash + kHashSlots, std::int16_t{-1});
  int pos = st.pos, out = st.out, ctrlPos = st.ctrlPos, items = st.items;
  std::uint32_t control = st.control;

  // The last bytes of the block, with every bound checked.
  while (pos < size && out <= size) {
    if (items == 16) {
      PutControl(Dst, ctrlPos, control);
      ctrlPos = out;
      out += 2;
      items = 0;
    }
    ++items;
    const std::uint8_t c = Src[pos];
    const int left = size - pos;

    // A run of at least 16 equal bytes wins over any match.
    if (left >= kMinRun) {
      const std::uint64_t pattern = 0x0101010101010101ull * c;
      if (Load64(Src + pos) == pattern && Load64(Src + pos + 8) == pattern) {
        const int limit = left < kMaxRun ? left : kMaxRun;
        const int run = RunLength(Src + pos, pattern, limit);
        out = PutRun(Dst, out, run, c);
        pos += run;
        control = (control << 1) | 1;
        continue;
      }
    }

    std::uint16_t cand, len;
    if (FindMatch(Src, static_cast<std::uint16_t>(pos), static_cast<std::uint16_t>(size), cand, len)) {
      out = PutCopy(Dst, out, pos - cand, len);
      pos += len;
      control = (control << 1) | 1;
      continue;
    }
    Dst[out++] = c;
    ++pos;
    control <<= 1;
  }
  control <<= (16 - items);
  PutControl(Dst, ctrlPos, control);

  if (out > size) {
    Dst[0] = FlagStored;
    std::memcpy(Dst + 1, Src, static_cast<std::size_t>(size));
    return static_cast<std::uint16_t>(size + 1);
  }
  return static_cast<std::uint16_t>(out);
}

std::uint16_t TLZRW1KH::DecompressBlock(const std::uint8_t* Src, std::uint8_t* Dst, std::uint16_t Size) {
  if (Size == 0) return 0;
  if (Src[0] == FlagStored) {
    const int n = Size - 1;
    if (n > BlockSize) WrongFormat();
    std::memcpy(Dst, Src + 1, static_cast<std::size_t>(n));
    return static_cast<std::uint16_t>(n);
  }
  const std::uint8_t* s = Src + 1;
  const std::uint8_t* const end = Src + Size;
  std::uint8_t* d = Dst;
  std::uint8_t* const dEnd = Dst + BlockSize;

  while (s < end) {
    if (end - s < 2) WrongFormat();
    std::uint32_t ctrl = (std::uint32_t{s[0]} << 8 | s[1]) << 16;  // next bit at bit 31
    s += 2;
    int left = 16;
    for (;;) {
      // A row of literals (the leading zero bits, maybe none), then one item.
      int k = ctrl ? __builtin_clz(ctrl) : 16;
      if (k > left) k = left;
      if (k > end - s) k = static_cast<int>(end - s);
      if (k > dEnd - d) WrongFormat();
      if (end - s >= 16 && dEnd - d >= 16)
        std::memcpy(d, s, 16);
      else
        std::memcpy(d, s, static_cast<std::size_t>(k));
      d += k;
      s += k;
      left -= k;
      ctrl <<= k;
      if (left == 0 || s >= end) break;

      if (end - s < 2) WrongFormat();
      const int offset = s[0] << 4 | s[1] >> 4;
      if (offset >= 8 && dEnd - d >= 24) {
        const int len = (s[1] & 0x0F) + 3;
        s += 2;
        if (offset > d - Dst) WrongFormat();
        const std::uint8_t* from = d - offset;
        Store64(d, Load64(from));
        Store64(d + 8, Load64(from + 8));
        Store64(d + 16, Load64(from + 16));
        d += len;
      } else if (offset != 0) {
        const int len = (s[1] & 0x0F) + 3;
        s += 2;
        if (offset > d - Dst || len > dEnd - d) WrongFormat();
        const std::uint8_t* from = d - offset;
        for (int i = 0; i < len; ++i) d[i] = from[i];
        d += len;
      } else {
        if (end - s < 4) WrongFormat();
        const int len = (s[1] << 8 | s[2]) + kMinRun;
        if (len > dEnd - d) WrongFormat();
        std::memset(d, s[3], static_cast<std::size_t>(len));
        d += len;
        s += 4;
      }
      ctrl <<= 1;
      if (--left == 0 || s >= end) break;
    }
  }
  return static_cast<std::uint16_t>(d - Dst);
}

void TLZRW1KH::CompressStream(TStream* Source, TStream* Dest) {
  if (!Source || !Dest) throw ELzrw1KHCompressor("LZRW1KH : Src or Dest Stream is Nil!");
  BytesIn = BytesOut = 0;
  std::uint32_t crc = 0;
  const bool report = static_cast<bool>(OnProgress);
  const std::int64_t total = Source->Size();
  const auto start = Clock::now();
  auto in = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);

  Dest->WriteBuffer("LZRW", 4);
  for (;;) {
    const std::int32_t n = Source->Read(in.get(), BlockSize);
    if (n <= 0) {
      WriteInt32(*Dest, 0);
      break;
    }
    if (!SkipCRC) UpdateCRC(crc, in.get(), n);
    const std::uint16_t c = CompressBlock(in.get(), out.get(), static_cast<std::uint16_t>(n));
    BytesIn += n;
    BytesOut += c;
    LastBlockSize = n;
    if (report && total > 0) OnProgress(this, Percent(BytesIn, total));
    WriteInt32(*Dest, c);
    Dest->WriteBuffer(out.get(), c);
  }
  WriteInt32(*Dest, crc);
  ElapsedSeconds = SecondsSince(start);
}

void TLZRW1KH::DecompressStream(TStream* Source, TStream* Dest) {
  if (!Source || !Dest) throw ELzrw1KHCompressor("LZRW1KH : Src or Dest Stream is Nil!");
  BytesIn = BytesOut = 0;
  const bool report = static_cast<bool>(OnProgress);
  const std::int64_t total = Source->Size();
  const auto start = Clock::now();

  char magic[4];
  Source->ReadBuffer(magic, 4);
  if (std::memcmp(magic, "LZRW", 4) != 0) WrongFormat();

  auto in = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  std::uint32_t crc = 0;
  for (;;) {
    const auto n = static_cast<std::int32_t>(ReadUInt32(*Source));
    if (n <= 0) break;
    if (n > BufferSize) WrongFormat();
    const std::int32_t m = Source->Read(in.get(), n);
    if (m <= 0) break;
    if (m != n)
      throw ELzrw1KHCompressor("LZRW1KH : Problems with reading " + std::to_string(m) + " bytes red!");
    const std::uint16_t d = DecompressBlock(in.get(), out.get(), static_cast<std::uint16_t>(m));
    // Sizes are signed 32-bit: a stream that decodes to more is refused, not cut.
    if (BytesOut > std::numeric_limits<std::int32_t>::max() - d) throw ELzrw1KHCompressor(kTooLarge);
    if (!SkipCRC) UpdateCRC(crc, out.get(), d);
    BytesIn += m;
    BytesOut += d;
    LastBlockSize = d;
    if (report && total > 0) OnProgress(this, Percent(BytesIn, total));
    if (d > 0) Dest->WriteBuffer(out.get(), d);
  }
  // A stream cut off before its CRC field raises the read error here.
  const std::uint32_t stored = ReadUInt32(*Source);
  if (!SkipCRC && stored != 0 && stored != crc) throw ELzrw1KHCompressor("LZRW1KH : CRC Error!");
  ElapsedSeconds = SecondsSince(start);
}

}  // namespace quellix
