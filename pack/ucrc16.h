#pragma once
// CRC-16 (polynomial 0x1021, MSB first) folded into an unmasked 32-bit
// accumulator. The low 16 bits are CRC-16/XMODEM; the upper bits keep the high
// bytes of the two previous steps. Packs store and compare all 32 bits.

#include <cstdint>

namespace quellix {

// Entry i: the CRC-16 of the single byte i; every entry is below 0x10000.
extern const std::uint32_t CRCTable[256];

// Folds Count bytes of Data into Acc; a Count of zero or less changes nothing.
void UpdateCRC(std::uint32_t& Acc, const void* Data, std::int32_t Count);

}  // namespace quellix
