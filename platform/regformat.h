#pragma once
// The text form of a registry file, as the registry editor exports it:
// "REGEDIT4", [key] sections, "name"=data lines. Strings are "..." (REG_SZ),
// integers dword:XXXXXXXX (REG_DWORD), every other type hex(N): bytes, kept
// exactly as read.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/textutil.h"

namespace quellix {

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

struct TRegValue {
  std::string Name;  // "" is the key's default value (@)
  std::uint32_t Type = REG_NONE;
  std::vector<std::uint8_t> Data;  // REG_SZ: the text (UTF-8, no NUL); REG_DWORD: 4 bytes LE
};

// Position in a vector by a name that compares without regard to ASCII case.
using TNameIndex = std::unordered_map<std::string, std::size_t, TextHash, TextEqual>;

// The parsed content of a registry file. Keys and values keep the order of
// the file; the indexes find them in constant time.
struct TRegFile {
  struct TSection {
    std::string Key;                // e.g. HKEY_CURRENT_USER\Software\Brelvo\Quellix
    std::vector<TRegValue> Values;  // add through Put, which keeps the index
    TNameIndex Index;

    TRegValue* Find(std::string_view Name);
    // Replaces the value of the same name (the later one wins) or appends it.
    TRegValue& Put(TRegValue Value);
  };
  std::vector<TSection> Sections;
  TNameIndex SectionIndex;
  bool Damaged = false;  // some line could not be read

  // Reads what can be read; never throws.
  static TRegFile Parse(std::string_view Text);
  std::string Format() const;

  // Keys and value names compare without regard to ASCII case.
  TSection* Find(std::string_view Key);
  TSection& Ensure(std::string_view Key);
};

TRegValue* FindValue(TRegFile::TSection& Section, std::string_view Name);

// Line breaks and other control characters, which cannot stand between quotes.
bool HasControl(std::string_view s);

}  // namespace quellix
