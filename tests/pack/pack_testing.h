#pragma once
// Small helpers shared by the pack tests.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pack/umstream.h"

namespace packtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Replaces the old contents and rewinds, so the next reader starts at the first byte.
inline void Put(quellix::TFastMemoryStream& s, const Bytes& b) {
  s.SetSize(0);
  s.SetPosition(0);
  if (!b.empty()) s.Write(b.data(), static_cast<std::int32_t>(b.size()));
  s.SetPosition(0);
}

inline Bytes All(quellix::TFastMemoryStream& s) { return Bytes(s.Memory(), s.Memory() + s.Size()); }

inline Bytes Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// Text-like data with repeats, runs and noise: exercises every item kind.
inline Bytes Mixed(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"<html>", "the ",  "quick ", "brown ", "fox ",       "jumps ",
                                "over ",  "lazy ", "dog. ",  "\r\n",   "biorhythm ", "</td>"};
  Bytes b;
  while (b.size() < n) {
    const unsigned k = rng() % 20;
    if (k < 12) {
      const std::string w = words[k];
      b.insert(b.end(), w.begin(), w.end());
    } else if (k < 14) {
      // Drawn one by one: the order of a call's arguments differs between machines.
      const auto byte = static_cast<std::uint8_t>(rng());
      b.insert(b.end(), rng() % 40 + 1, byte);
    } else if (k < 15) {
      const auto byte = static_cast<std::uint8_t>(rng() % 3);
      b.insert(b.end(), rng() % 6000, byte);
    } else {
      for (unsigned i = rng() % 30; i > 0; --i) b.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  b.resize(n);
  return b;
}

}  // namespace packtest
