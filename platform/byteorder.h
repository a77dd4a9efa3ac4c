#pragma once
// Fixed byte order for the program's byte formats: every multi-byte field of
// a file or stream is read and written through these, never by a host-order
// copy or cast, so the bytes are the same on every machine. The compiler
// turns each into one load or store (plus a byte swap on big-endian hosts).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quellix {

constexpr void PutLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr void PutLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

constexpr void PutLE64(std::uint8_t* p, std::uint64_t v) {
  PutLE32(p, static_cast<std::uint32_t>(v));
  PutLE32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

constexpr std::uint16_t GetLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint32_t GetLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

constexpr std::uint64_t GetLE64(const std::uint8_t* p) {
  return std::uint64_t{GetLE32(p)} | std::uint64_t{GetLE32(p + 4)} << 32;
}

constexpr std::uint16_t GetBE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Turns Bytes bytes of Word-byte host-order words into little-endian ones or
// back (the same step either way); nothing to do on a little-endian host.
inline void SwapToLE(std::uint8_t* p, std::size_t Bytes, std::size_t Word) {
  if constexpr (std::endian::native == std::endian::little) return;
  if (Word < 2) return;
  for (std::size_t at = 0; at + Word <= Bytes; at += Word)
    for (std::size_t i = 0, j = Word - 1; i < j; ++i, --j) std::swap(p[at + i], p[at + j]);
}

}  // namespace quellix
