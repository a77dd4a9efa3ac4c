#pragma once
// The text form of a registry file, as the registry editor exports it:
// "REGEDIT4", [key] sections, "name"=data lines. Strings are "..." (REG_SZ),
// integers dword:XXXXXXXX (REG_DWORD), every other type hex(N): bytes, kept
// exactly as read.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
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

// Positions of named items in a vector, found by a name that compares
// without regard to ASCII case: open addressing over the items' own names,
// so the index holds no copy of them (4 bytes a slot, at most half full).
// Name(item) gives an item's name; every call passes the same vector.
class TNameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Size() const { return FCount; }
  void Clear() {
    FSlots.clear();
    FCount = 0;
  }
  // Room for Count names without growing; only while the index is empty.
  void Reserve(std::size_t Count) {
    if (FCount == 0 && Count * 2 > FSlots.size()) Grow(Count * 2);
  }

  template <class Items, class NameOf>
  std::size_t Find(const Items& List, NameOf Name, std::string_view Key) const {
    if (FSlots.empty()) return npos;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = TextHash(Key) & mask;; i = (i + 1) & mask) {
      if (FSlots[i] == 0) return npos;
      if (SameText(Name(List[FSlots[i] - 1]), Key)) return FSlots[i] - 1;
    }
  }

  // Item Pos of List stands for its name from now on (in place of an
  // earlier item of that name).
  template <class Items, class NameOf>
  void Set(const Items& List, NameOf Name, std::size_t Pos) {
    MakeRoom(List, Name, Pos);
    Place(List, Name, Pos, true);
  }
  // Item Pos of List stands for its name unless an earlier item does: then
  // that one's position comes back and the index is left as it was.
  template <class Items, class NameOf>
  std::size_t Add(const Items& List, NameOf Name, std::size_t Pos) {
    MakeRoom(List, Name, Pos);
    return Place(List, Name, Pos, false);
  }

 private:
  void Grow(std::size_t AtLeast) {
    std::size_t n = 16;
    while (n < AtLeast) n *= 2;
    FSlots.assign(n, 0);
    FCount = 0;
  }
  // Keeps the table at most half full, placing again every item but Pos.
  template <class Items, class NameOf>
  void MakeRoom(const Items& List, NameOf Name, std::size_t Pos) {
    if ((FCount + 1) * 2 <= FSlots.size()) return;
    Grow(std::max<std::size_t>(16, FSlots.size() * 2));
    for (std::size_t p = 0; p < List.size(); ++p)
      if (p != Pos) Place(List, Name, p, true);
  }
  // The position that stood for the name before, or npos.
  template <class Items, class NameOf>
  std::size_t Place(const Items& List, NameOf Name, std::size_t Pos, bool Replace) {
    const std::string_view key = Name(List[Pos]);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = TextHash(key) & mask;; i = (i + 1) & mask) {
      if (FSlots[i] == 0) {
        FSlots[i] = static_cast<std::uint32_t>(Pos + 1);
        ++FCount;
        return npos;
      }
      if (SameText(Name(List[FSlots[i] - 1]), key)) {
        const std::size_t old = FSlots[i] - 1;
        if (Replace) FSlots[i] = static_cast<std::uint32_t>(Pos + 1);
        return old;
      }
    }
  }

  std::vector<std::uint32_t> FSlots;  // 0: empty, else position + 1
  std::size_t FCount = 0;
};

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

   private:
    // Takes in values added to the list by hand.
    void Sync();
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
