/*
 * Encodes one block greedily: at each position it tries a run, then a copy from the last position
 * with the same three-byte hash, then a literal. Groups of up to sixteen items follow a big-endian
 * control word whose bits, from the top, are 1 for a run or copy and 0 for a literal.
 * test_ulzpack.cpp compares whole blocks, so the hash, the item choice and the limits all matter.
 */
#pragma once
// Straightforward block coder used to check the optimised one byte for byte.

#include <cstdint>
#include <vector>

namespace lzref {

inline std::vector<std::uint8_t> CompressBlock(const std::vector<std::uint8_t>& src) {
  const int size = static_cast<int>(src.size());
  std::vector<int> hash(4096, -1);
  std::vector<std::uint8_t> dst(size + 16, 0);
  auto at = [&](int i) -> int { return i < size ? src[i] : 0; };
  dst[0] = 0x40;
  int ctrlPos = 1, out = 3, items = 0, pos = 0;
  std::uint16_t control = 0;
  // One pass adds at most six bytes, a control word and a run, so the 16 spare bytes cover the
  // overshoot past size.
  while (pos < size && out <= size) {
    if (items == 16) {
      dst[ctrlPos] = control >> 8;
      dst[ctrlPos + 1] = control & 0xFF;
      ctrlPos = out;
      out += 2;
      items = 0;
    }
    int run = 0;
    while (run < 4095 && pos + run < size && src[pos + run] == src[pos]) ++run;
    // A run's second byte is at most 0x0F, while a copy that starts with 0 has 0x10 or more there,
    // since its distance is at least 1.
    if (run >= 16) {
      dst[out++] = 0;
      dst[out++] = (run - 16) >> 8;
      dst[out++] = (run - 16) & 0xFF;
      dst[out++] = src[pos];
      pos += run;
      control = static_cast<std::uint16_t>(control * 2 + 1);
    } else {
      const unsigned key = ((at(pos) * 16u) ^ at(pos + 1)) * 16u ^ at(pos + 2);
      const int slot = ((key * 40543u) >> 4) & 0x0FFF;
      const int cand = hash[slot];
      int len = 0;
      // Distances stop at 4095 because the code has twelve bits for them.
      if (cand != -1 && pos - cand < 4096)
        while (len < 18 && pos + len < size && src[pos + len] == src[cand + len]) ++len;
      hash[slot] = pos;
      if (len >= 3) {
        const int code = (pos - cand) * 16 + (len - 3);
        dst[out++] = code >> 8;
        dst[out++] = code & 0xFF;
        pos += len;
        control = static_cast<std::uint16_t>(control * 2 + 1);
      } else {
        dst[out++] = src[pos++];
        control = static_cast<std::uint16_t>(control * 2);
      }
    }
    ++items;
  }
  control = static_cast<std::uint16_t>(control << (16 - items));
  dst[ctrlPos] = control >> 8;
  dst[ctrlPos + 1] = control & 0xFF;
  if (out > size) {
    std::vector<std::uint8_t> stored{0x80};
    stored.insert(stored.end(), src.begin(), src.end());
    return stored;
  }
  dst.resize(out);
  return dst;
}

}  // namespace lzref
