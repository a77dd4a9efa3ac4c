#include "pack/ulzpack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "pack/ucrc16.h"
#include "platform/byteorder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quellix {

namespace {

constexpr int kHashSlots = 4096;
constexpr int kWindow = 4095;
constexpr int kMaxMatch = 18;
constexpr int kMinRun = 16;
constexpr int kMaxRun = 4095;

const char kMagic[4] = {'L', 'Z', 'R', 'W'};
using E = ELzrw1KHCompressor;

[[noreturn]] void WrongFormat() { throw E(E::WrongFormat); }

// Each byte with its bits in reverse order.
constexpr auto kReversed = [] {
  std::array<std::uint32_t, 256> t{};
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 8; ++j)
      if (i >> j & 1) t[i] |= 0x80u >> j;
  return t;
}();

// Host-order words, only for copies and for equality tests whose first
// differing byte EqualBytes finds for either byte order.
inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
inline std::uint32_t Load16BE(const std::uint8_t* p) { return GetBE16(p); }

std::uint32_t ReadUInt32(TStream& s) {
  std::uint8_t b[4];
  s.ReadBuffer(b, 4);
  return GetLE32(b);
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

// Number of equal leading bytes told by the XOR x of two 8-byte loads (x != 0).
inline int EqualBytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little)
    return std::countr_zero(x) >> 3;
  else
    return std::countl_zero(x) >> 3;
}

// v as loaded from little-endian bytes.
inline std::uint64_t EndianLE(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little)
    return v;
  else
    return __builtin_bswap64(v);
}

// Positions whose hash slots are worked out in one go.
constexpr int kSlotChunk = 256;

// The hash slots of the 16 positions from P on; reads P[0 .. 18).
inline void HashSlots16(const std::uint8_t* P, std::uint16_t* Out) {
#if defined(__SSE2__)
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
#else
  for (int i = 0; i < 16; ++i) Out[i] = static_cast<std::uint16_t>(HashSlot(P[i], P[i + 1], P[i + 2]));
#endif
}

// Number of bytes equal to P[0] from P on, at most Limit; the first 16 are
// known to match. Reads only inside P[0 .. Limit).
inline int RunLength(const std::uint8_t* P, std::uint64_t Pattern, int Limit) {
  int run = kMinRun;
  while (run + 8 <= Limit) {
    const std::uint64_t x = Load64(P + run) ^ Pattern;
    if (x) return run + EqualBytes(x);
    run += 8;
  }
  while (run < Limit && P[run] == P[0]) ++run;
  return run;
}

// Length of the common prefix of a and b, at most limit (limit <= 18).
inline int CommonLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
  int n = 0;
  while (n + 8 <= limit) {
    const std::uint64_t x = Load64(a + n) ^ Load64(b + n);
    if (x) return n + EqualBytes(x);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

TLZRW1KH::TLZRW1KH() {
  HashTable.reset(new (std::nothrow) std::int16_t[kHashSlots]);
  if (!HashTable) throw E(E::NoMemory);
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

// An empty entry of the coder's table: position 32768, which no block
// reaches, below high half 0xFFFF. Its difference to any entry made at a
// position of the block lies outside 1 .. 4095 (for all high halves).
constexpr std::uint32_t kEmptyEntry = 0xFFFF8000u;

// The block coder: FindMatch's rules with its own table. An entry holds a
// position in its low half and the two bytes after it in its high half; a
// slot together with those two bytes fixes the first byte as well, so an
// entry of the same slot with the same high half starts with the same three
// bytes. Empty entries are kEmptyEntry.
//
// The coder runs over the block in two stretches of the same code: first on
// the caller's bytes up to 24 positions before the end (so that every load
// for a position stays inside the block), then on a copy of the block's last
// 4160 bytes followed by zeros, so that its loads need no tests there either;
// only the length of a copy and the start of a run are held to the end of
// the block there. Between the stretches, and between the items:
//   pos      the next position of the block to code
//   out      the next free byte of Dst
//   ctrlPos  where the control word of the current items goes
//   control  the control bits of those items, the latest in bit 0, below a
//            sentinel bit that reaches bit 16 with the sixteenth item
//   slotEnd  slots[] holds the hash slots of the positions from pos below it
//   table    the hash table of the positions coded so far
// Returns the output position after the last item; the caller places the
// last control word. Kept apart from its caller so that its state stays in
// registers.
[[gnu::noinline]] std::ptrdiff_t CodeBlock(const std::uint8_t* Src, std::uint8_t* Dst,
                                           const std::ptrdiff_t size, std::ptrdiff_t& lastCtrlPos,
                                           std::uint32_t& lastControl) {
  alignas(64) std::uint32_t table[kHashSlots];
  std::fill(table, table + kHashSlots, kEmptyEntry);
  alignas(16) std::uint16_t slots[TLZRW1KH::BlockSize + 16];
  std::ptrdiff_t pos = 0, out = 3, ctrlPos = 1, slotEnd = 0;
  std::uint32_t control = 1;

  // Codes the positions below posEnd, or until the output passes the size
  // of the block. At(p) must be readable for 24 bytes from every p below
  // posEnd; the end of the block is within reach of those loads when Near.
  const auto stretch = [&]<bool Near>(std::bool_constant<Near>, const auto At, const std::ptrdiff_t posEnd)
      __attribute__((always_inline)) {
    // The emitters, one per item kind and one for the control word.
    const auto putLiteral = [&](std::uint8_t b) __attribute__((always_inline)) {
      Dst[out++] = b;
      control <<= 1;
    };
    const auto putCopy = [&](std::uint32_t dist, int len) __attribute__((always_inline)) {
      // Distance back in 12 bits, then the length less 3 in 4, high byte first.
      const std::uint32_t code = dist << 4 | static_cast<std::uint32_t>(len - 3);
      Dst[out] = static_cast<std::uint8_t>(code >> 8);
      Dst[out + 1] = static_cast<std::uint8_t>(code);
      out += 2;
      control = control << 1 | 1;
    };
    const auto putRun = [&](int len, std::uint8_t b) __attribute__((always_inline)) {
      // 0, the length above 16 in 12 bits, the byte.
      const int r = len - kMinRun;
      Dst[out] = 0;
      Dst[out + 1] = static_cast<std::uint8_t>(r >> 8);
      Dst[out + 2] = static_cast<std::uint8_t>(r);
      Dst[out + 3] = b;
      out += 4;
      control = control << 1 | 1;
    };
    const auto putControl = [&]() __attribute__((always_inline)) {
      Dst[ctrlPos] = static_cast<std::uint8_t>(control >> 8);
      Dst[ctrlPos + 1] = static_cast<std::uint8_t>(control);
      ctrlPos = out;
      out += 2;
      control = 1;
    };

    // One item at pos < posEnd; returns whether it was a run.
    const auto item = [&]() __attribute__((always_inline))->bool {
      const std::uint8_t* const p = At(pos);
      const std::ptrdiff_t left = size - pos;
      const std::uint64_t w = Load64(p);
      // A run of at least 16 equal bytes wins over any match. All eight
      // bytes are equal when a turn by one byte leaves w as it is.
      if (w == std::rotr(w, 8) && Load64(p + 8) == w && (!Near || left >= kMinRun)) {
        const int len = RunLength(p, w, left < kMaxRun ? static_cast<int>(left) : kMaxRun);
        putRun(len, static_cast<std::uint8_t>(EndianLE(w)));
        pos += len;
        return true;
      }
      if (pos >= slotEnd) {
        // Worked out ahead in one go so that a lookup does not wait for its hash.
        const std::ptrdiff_t to = pos + kSlotChunk < posEnd ? pos + kSlotChunk : posEnd;
        for (slotEnd = pos; slotEnd < to; slotEnd += 16) HashSlots16(At(slotEnd), slots + slotEnd);
      }
      const int slot = slots[pos];
      // Entry of this position: the two bytes after it above, the position below.
      const std::uint32_t key =
          (static_cast<std::uint32_t>(EndianLE(w) << 8) & 0xFFFF0000u) | static_cast<std::uint32_t>(pos);
      const std::uint32_t entry = table[slot];
      table[slot] = key;
      // With the same high half the difference is the distance back; with a
      // different one (or an empty entry) it never lands in 1 .. 4095. So one
      // test tells a usable candidate whose first three bytes agree.
      const std::uint32_t dist = key - entry;
      if (dist - 1 < static_cast<std::uint32_t>(kWindow)) {
        const std::uint8_t* const q = p - dist;
        int len;
        if (const std::uint64_t x = w ^ Load64(q)) {  // its three lowest bytes are 0
          len = EqualBytes(x);
        } else if (const std::uint64_t x2 = Load64(p + 8) ^ Load64(q + 8)) {
          len = 8 + EqualBytes(x2);
        } else {
          const std::uint64_t x3 = Load64(p + 16) ^ Load64(q + 16);
          len = x3 && EqualBytes(x3) < 2 ? 16 + EqualBytes(x3) : kMaxMatch;
        }
        // The zeros after the block are none of its bytes.
        if (Near && len > left) len = static_cast<int>(left);
        if (!Near || len >= 3) {
          putCopy(dist, len);
          pos += len;
          return false;
        }
      }
      putLiteral(static_cast<std::uint8_t>(EndianLE(w)));
      ++pos;
      return false;
    };

    // Whole words while both ends are far: a word adds at most 66 output
    // bytes, and its items other than runs advance at most 16 * 18 positions,
    // so neither bound needs a test inside the word (only after a run).
    const std::ptrdiff_t wordPosEnd = posEnd - 16 * kMaxMatch, wordOutEnd = size - 2 - 16 * 4;
    if (pos < wordPosEnd && out <= wordOutEnd) {
      for (;;) {
        if (control & 0x10000) {
          if (pos >= wordPosEnd || out > wordOutEnd) break;
          putControl();
        }
        if (item() && pos >= wordPosEnd) break;
      }
    }
    // Then item by item, testing both bounds before each.
    while (pos < posEnd && out <= size) {
      if (control & 0x10000) putControl();
      item();
    }
  };

  constexpr std::ptrdiff_t kReach = 24, kTail = kWindow + kReach + 41;
  if (size > kReach)
    stretch(
        std::false_type{}, [Src](std::ptrdiff_t p) { return Src + p; }, size - kReach);
  if (pos < size && out <= size) {
    // Copies here reach back at most 4095 bytes from a position at most 24
    // before the end; a group of slots reads 18 bytes.
    const std::ptrdiff_t first = size > kTail ? size - kTail : 0;
    alignas(16) std::uint8_t tail[kTail + 48];
    std::memcpy(tail, Src + first, static_cast<std::size_t>(size - first));
    std::memset(tail + (size - first), 0, sizeof tail - static_cast<std::size_t>(size - first));
    slotEnd = 0;  // the slots from here on come from the copy
    stretch(
        std::true_type{}, [&tail, first](std::ptrdiff_t p) { return tail + (p - first); }, size);
  }
  lastCtrlPos = ctrlPos;
  lastControl = control;
  return out;
}

}  // namespace

std::uint16_t TLZRW1KH::CompressBlock(const std::uint8_t* Src, std::uint8_t* Dst, std::uint16_t Size) {
  const std::ptrdiff_t size = Size;
  Dst[0] = FlagCompressed;
  std::ptrdiff_t ctrlPos;
  std::uint32_t control;
  const std::ptrdiff_t out = CodeBlock(Src, Dst, size, ctrlPos, control);

  // The last word, its bits moved up to the top (under the sentinel).
  const int items = 31 - std::countl_zero(control);
  control <<= 16 - items;
  Dst[ctrlPos] = static_cast<std::uint8_t>(control >> 8);
  Dst[ctrlPos + 1] = static_cast<std::uint8_t>(control);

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

  // Between the loops and items:
  //   s     the next byte of the block to read
  //   d     the next byte of output to write
  //   bits  the control word with its bits in reverse order (the word's
  //         first item at bit 0), the bits of decoded items cleared, and a
  //         sentinel at bit 16; 0 when s is at a control word
  //   next  the index in the word of the next item
  // The lowest set bit is the next item that is not a literal (or the
  // sentinel), so the literals before it are a row of known length. Clearing
  // it is the only step that waits for the one before, which keeps the loop's
  // chain short (a count of leading zeros would be in it).
  std::uint32_t bits = 0;
  int next = 0;
  const auto startWord = [&]() __attribute__((always_inline)) {
    bits = kReversed[s[0]] | kReversed[s[1]] << 8 | 0x10000u;
    next = 0;
    s += 2;
  };

  // Whole words while both ends are far: a word reads at most 66 bytes, a
  // literal row copies 16 at once, and items other than runs write at most
  // 18 bytes each (24 with the copy's overshoot), so only runs need a bound
  // test. A run that comes near the end hands the rest of its word over.
  constexpr std::ptrdiff_t kFastIn = 2 + 16 * 4 + 16, kFastOut = 16 * kMaxMatch + 24;
  while (bits == 0 && end - s >= kFastIn && dEnd - d >= kFastOut) {
    startWord();
    for (;;) {
      const int item = std::countr_zero(bits);
      const int k = item - next;
      std::memcpy(d, s, 16);
      d += k;
      s += k;
      if (item == 16) {
        bits = 0;
        break;
      }
      bits &= bits - 1;
      next = item + 1;
      const std::uint32_t code = Load16BE(s);
      const int offset = static_cast<int>(code >> 4);
      const int len = static_cast<int>(code & 0x0F) + 3;
      if (offset >= 8) {
        s += 2;
        if (offset > d - Dst) WrongFormat();
        const std::uint8_t* from = d - offset;
        Store64(d, Load64(from));
        Store64(d + 8, Load64(from + 8));
        Store64(d + 16, Load64(from + 16));
        d += len;
      } else if (offset != 0) {
        s += 2;
        if (offset > d - Dst) WrongFormat();
        const std::uint8_t* from = d - offset;
        for (int i = 0; i < kMaxMatch; ++i) d[i] = from[i];
        d += len;
      } else {
        const int run = (s[1] << 8 | s[2]) + kMinRun;
        if (run > dEnd - d) WrongFormat();
        std::memset(d, s[3], static_cast<std::size_t>(run));
        d += run;
        s += 4;
        if (dEnd - d < kFastOut) break;
      }
    }
  }

  // The rest with every bound tested.
  for (;;) {
    if (bits == 0) {
      if (s >= end) break;
      if (end - s < 2) WrongFormat();
      startWord();
    }
    const int item = std::countr_zero(bits);
    int k = item - next;
    if (k > end - s) k = static_cast<int>(end - s);
    if (k > dEnd - d) WrongFormat();
    std::memcpy(d, s, static_cast<std::size_t>(k));
    d += k;
    s += k;
    if (s >= end) break;  // decoding ends with the block, whatever bits remain
    if (item == 16) {
      bits = 0;
      continue;
    }
    bits &= bits - 1;
    next = item + 1;
    if (end - s < 2) WrongFormat();
    const int offset = s[0] << 4 | s[1] >> 4;
    if (offset != 0) {
      const int len = (s[1] & 0x0F) + 3;
      s += 2;
      if (offset > d - Dst || len > dEnd - d) WrongFormat();
      const std::uint8_t* from = d - offset;
      for (int i = 0; i < len; ++i) d[i] = from[i];
      d += len;
    } else {
      if (end - s < 4) WrongFormat();
      const int run = (s[1] << 8 | s[2]) + kMinRun;
      if (run > dEnd - d) WrongFormat();
      std::memset(d, s[3], static_cast<std::size_t>(run));
      d += run;
      s += 4;
    }
  }
  return static_cast<std::uint16_t>(d - Dst);
}

void TLZRW1KH::WriteStreamStart(TStream& Dest) { Dest.WriteBuffer(kMagic, 4); }

void TLZRW1KH::WriteBlockSize(TStream& Dest, std::int32_t Size) {
  std::uint8_t b[4];
  PutLE32(b, static_cast<std::uint32_t>(Size));
  Dest.WriteBuffer(b, 4);
}

void TLZRW1KH::WriteStreamEnd(TStream& Dest, std::uint32_t Crc) {
  std::uint8_t b[8];
  PutLE32(b, 0);
  PutLE32(b + 4, Crc);
  Dest.WriteBuffer(b, 8);
}

void TLZRW1KH::ReadStreamStart(TStream& Source) {
  char magic[4];
  Source.ReadBuffer(magic, 4);
  if (std::memcmp(magic, kMagic, 4) != 0) WrongFormat();
}

std::int32_t TLZRW1KH::ReadBlockSize(TStream& Source) {
  const auto n = static_cast<std::int32_t>(ReadUInt32(Source));
  if (n <= 0) return 0;
  if (n > BufferSize) WrongFormat();
  return n;
}

std::uint32_t TLZRW1KH::ReadStreamCRC(TStream& Source) { return ReadUInt32(Source); }

void TLZRW1KH::CompressStream(TStream* Source, TStream* Dest) {
  if (!Source || !Dest) throw E(E::NoStream);
  BytesIn = BytesOut = 0;
  std::uint32_t crc = 0;
  const bool report = static_cast<bool>(OnProgress);
  const std::int64_t total = Source->Size();
  const auto start = Clock::now();
  auto in = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);

  WriteStreamStart(*Dest);
  for (;;) {
    const std::int32_t n = Source->Read(in.get(), BlockSize);
    if (n <= 0) break;
    if (!SkipCRC) UpdateCRC(crc, in.get(), n);
    const std::uint16_t c = CompressBlock(in.get(), out.get(), static_cast<std::uint16_t>(n));
    BytesIn += n;
    BytesOut += c;
    LastBlockSize = n;
    if (report && total > 0) OnProgress(this, ProgressPercent(BytesIn, total));
    WriteBlockSize(*Dest, c);
    Dest->WriteBuffer(out.get(), c);
  }
  WriteStreamEnd(*Dest, crc);
  ElapsedSeconds = SecondsSince(start);
}

void TLZRW1KH::CompressBlocks(const std::uint8_t* Src, std::int64_t Size, TStream* Dest) {
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  for (std::int64_t at = 0; at < Size; at += BlockSize) {
    const auto n = static_cast<std::int32_t>(Size - at < BlockSize ? Size - at : BlockSize);
    const std::uint16_t c = CompressBlock(Src + at, out.get(), static_cast<std::uint16_t>(n));
    BytesIn += n;
    BytesOut += c;
    LastBlockSize = n;
    WriteBlockSize(*Dest, c);
    Dest->WriteBuffer(out.get(), c);
  }
}

void TLZRW1KH::DecompressStream(TStream* Source, TStream* Dest) {
  if (!Source || !Dest) throw E(E::NoStream);
  BytesIn = BytesOut = 0;
  const bool report = static_cast<bool>(OnProgress);
  const std::int64_t total = Source->Size();
  const auto start = Clock::now();

  ReadStreamStart(*Source);
  auto in = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
  std::uint32_t crc = 0;
  while (const std::int32_t n = ReadBlockSize(*Source)) {
    const std::int32_t m = Source->Read(in.get(), n);
    if (m <= 0) break;
    if (m != n) throw E(E::ShortBlock + std::to_string(m) + " bytes red!");
    const std::uint16_t d = DecompressBlock(in.get(), out.get(), static_cast<std::uint16_t>(m));
    // Sizes are signed 32-bit: a stream that decodes to more is refused, not cut.
    if (BytesOut > std::numeric_limits<std::int32_t>::max() - d) throw E(E::TooLarge);
    if (!SkipCRC) UpdateCRC(crc, out.get(), d);
    BytesIn += m;
    BytesOut += d;
    LastBlockSize = d;
    if (report && total > 0) OnProgress(this, ProgressPercent(BytesIn, total));
    if (d > 0) Dest->WriteBuffer(out.get(), d);
  }
  // A stream cut off before its CRC field raises the read error here.
  const std::uint32_t stored = ReadStreamCRC(*Source);
  if (!SkipCRC && stored != 0 && stored != crc) throw E(E::CrcError);
  ElapsedSeconds = SecondsSince(start);
}

}  // namespace quellix
