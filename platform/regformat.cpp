/*
 * Turns registry text into sections of typed values and back again. Parsing joins continued hex
 * lines, sends each value line through the name and data readers, and marks the result damaged
 * wherever a line fails, while still keeping the lines that could be read. Formatting picks for
 * each value a notation that the data reader turns back into the same type and bytes. Lookups on
 * both levels go through name indexes holding only positions, so each one is compared by size with
 * its list, and rebuilt if they differ, before use.
 */
#include "platform/regformat.h"

#include <algorithm>
#include <cstdio>

#include "platform/byteorder.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

// Narrows the view without copying. Dropping '\r' at the end is what lets files with CRLF line
// ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses a hex number of 1..8 digits; fails on anything else.
bool ParseHex32(std::string_view s, std::uint32_t& out) {
  // Eight digits fill 32 bits exactly, so the loop cannot overflow.
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

// Reads a quoted string with \\ and \" escapes starting at s[0] == '"'.
// On success `used` is the length consumed including both quotes.
bool ParseQuoted(std::string_view s, std::string& out, std::size_t& used) {
  if (s.empty() || s[0] != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      // For "a\"b"=1 the text is a"b and `used` is 6, leaving the caller at the equals sign.
      used = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) return false;
      const char n = s[++i];
      if (n != '\\' && n != '"') return false;
      out += n;
    } else {
      out += c;
    }
  }
  return false;
}

// An empty list is valid and gives no bytes. Each item needs exactly two digits, so "1,02" and
// "01,,02" both fail.
bool ParseHexBytes(std::string_view s, std::vector<std::uint8_t>& out) {
  out.clear();
  s = Trim(s);
  if (s.empty()) return true;
  while (true) {
    std::string_view item = s.substr(0, s.find(','));
    item = Trim(item);
    if (item.size() != 2) return false;
    const int h = HexDigit(item[0]), l = HexDigit(item[1]);
    if (h < 0 || l < 0) return false;
    out.push_back(static_cast<std::uint8_t>(h * 16 + l));
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return true;
    s = Trim(s.substr(comma + 1));
    if (s.empty()) return true;  // a trailing comma is tolerated
  }
}

// On failure `v` may already be partly filled; Parse drops it in that case.
bool ParseData(std::string_view data, TRegValue& v) {
  data = Trim(data);
  if (!data.empty() && data[0] == '"') {
    std::string text;
    std::size_t used = 0;
    if (!ParseQuoted(data, text, used) || !Trim(data.substr(used)).empty()) return false;
    v.Type = REG_SZ;
    v.Data.assign(text.begin(), text.end());
    return true;
  }
  if (data.substr(0, 6) == "dword:") {
    std::uint32_t n = 0;
    if (!ParseHex32(data.substr(6), n)) return false;
    v.Type = REG_DWORD;
    v.Data.resize(4);
    PutLE32(v.Data.data(), n);
    return true;
  }
  if (data.substr(0, 4) == "hex:") {
    v.Type = REG_BINARY;
    return ParseHexBytes(data.substr(4), v.Data);
  }
  if (data.substr(0, 4) == "hex(") {
    const std::size_t close = data.find("):");
    if (close == std::string_view::npos) return false;
    // The type is read as hex, matching the %x in FormatData. An empty "hex():" fails here because
    // ParseHex32 wants at least one digit.
    if (!ParseHex32(data.substr(4, close - 4), v.Type)) return false;
    if (!ParseHexBytes(data.substr(close + 2), v.Data)) return false;
    // A string in hex form is still a string; drop the terminating NUL that
    // the writer adds, and only that, so every byte before it comes back.
    if (v.Type == REG_SZ && !v.Data.empty() && v.Data.back() == 0) v.Data.pop_back();
    return true;
  }
  return false;
}

bool ParseValueLine(std::string_view line, TRegValue& v) {
  std::size_t used = 0;
  // Needs a non-empty line, which Parse ensures by skipping blank ones.
  if (line[0] == '@') {
    v.Name.clear();
    used = 1;
  } else if (!ParseQuoted(line, v.Name, used)) {
    return false;
  }
  std::string_view rest = Trim(line.substr(used));
  if (rest.empty() || rest[0] != '=') return false;
  return ParseData(rest.substr(1), v);
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string HexBytes(const std::vector<std::uint8_t>& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string FormatData(const TRegValue& v) {
  char buf[32];
  // A REG_DWORD whose data is not 4 bytes long falls through to the hex(4) form, so its bytes
  // survive as they are.
  if (v.Type == REG_DWORD && v.Data.size() == 4) {
    const std::uint32_t n = GetLE32(v.Data.data());
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    return buf;
  }
  if (v.Type == REG_SZ) {
    const std::string_view text(reinterpret_cast<const char*>(v.Data.data()), v.Data.size());
    // Line breaks and other control characters cannot stand between quotes.
    if (!HasControl(text)) return Quote(text);
    // The added NUL is the one ParseData removes: "a\nb" is written as hex(1):61,0a,62,00 and read
    // back as three bytes.
    std::vector<std::uint8_t> z = v.Data;
    z.push_back(0);
    return "hex(1):" + HexBytes(z);
  }
  if (v.Type == REG_BINARY) return "hex:" + HexBytes(v.Data);
  std::snprintf(buf, sizeof buf, "hex(%x):", v.Type);
  return buf + HexBytes(v.Data);
}

}  // namespace

bool HasControl(std::string_view s) {
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // count as controls.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

TRegFile TRegFile::Parse(std::string_view Text) {
  TRegFile f;
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  // About one value a line: room for all of them in the first key's index
  // and list saves growing them line by line.
  const auto lines = static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n'));
  bool header = false;
  TSection* section = nullptr;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    std::size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Trim(Text.substr(pos, end - pos));
    pos = end + 1;
    // hex data may continue on the next lines after a trailing backslash;
    // only such a line is copied together
    std::string joined;
    if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string_view::npos) {
      joined = line;
      // "hex:01,\" followed by "  02" becomes "hex:01,02". If the text ends right after a
      // backslash, the backslash stays and ParseHexBytes rejects the line.
      while (!joined.empty() && joined.back() == '\\' && pos < Text.size()) {
        joined.pop_back();
        std::size_t e = Text.find('\n', pos);
        if (e == std::string_view::npos) e = Text.size();
        joined += Trim(Text.substr(pos, e - pos));
        pos = e + 1;
      }
      // `line` now points into `joined`, which therefore has to live until the end of this pass of
      // the loop.
      line = joined;
    }
    if (line.empty() || line[0] == ';') continue;
    if (!header) {
      if (line != kHeader) {
        f.Damaged = true;  // not a registry file at all: nothing in it counts
        return f;
      }
      header = true;
      continue;
    }
    if (line[0] == '[') {
      // The size test comes before line[1] is read and also turns away "[]". Clearing `section`
      // keeps the values below a bad header from landing in the previous key.
      if (line.back() != ']' || line.size() < 3 || line[1] == '-') {
        f.Damaged = true;
        section = nullptr;
        continue;
      }
      // A key that appears again continues its existing section. Ensure may move the sections in
      // memory, so the pointer is taken anew at each header.
      section = &f.Ensure(line.substr(1, line.size() - 2));
      // Only the first key gets this room; reserving the full line count for every key would
      // multiply the memory by the number of keys.
      if (section->Values.empty() && f.Sections.size() == 1) {
        section->Values.reserve(lines);
        section->Index.Reserve(lines);
      }
      continue;
    }
    TRegValue v;
    if (!section || (line[0] != '"' && line[0] != '@') || !ParseValueLine(line, v)) {
      f.Damaged = true;
      continue;
    }
    section->Put(std::move(v));  // the last of two lines for one name wins
  }
  // Text with only blank lines or comments counts as damaged, while empty text is simply an empty
  // registry.
  if (!header && !Text.empty()) f.Damaged = true;
  return f;
}

std::string TRegFile::Format() const {
  std::string out(kHeader);
  out += "\n";
  for (const TSection& s : Sections) {
    out += "\n[" + s.Key + "]\n";
    for (const TRegValue& v : s.Values)
      out += (v.Name.empty() ? std::string("@") : Quote(v.Name)) + "=" + FormatData(v) + "\n";
  }
  return out;
}

namespace {
std::string_view KeyOf(const TRegFile::TSection& S) { return S.Key; }
std::string_view NameOf(const TRegValue& V) { return V.Name; }
}  // namespace

TRegFile::TSection* TRegFile::Find(std::string_view Key) {
  // Differing counts reveal sections added to the list directly. Renaming a key in place leaves
  // the count equal and goes unnoticed.
  if (SectionIndex.Size() != Sections.size()) {
    SectionIndex.Clear();
    // Set replaces earlier entries, so walking backwards leaves the lowest position: for keys A,
    // B, a the name "a" ends at position 0.
    for (std::size_t i = Sections.size(); i-- > 0;)
      SectionIndex.Set(Sections, KeyOf, i);  // the first one counts
  }
  const std::size_t at = SectionIndex.Find(Sections, KeyOf, Key);
  return at == TNameIndex::npos ? nullptr : &Sections[at];
}

TRegFile::TSection& TRegFile::Ensure(std::string_view Key) {
  // Find also brings the index up to date, so only the new section has to be entered below. The
  // returned reference holds until Sections grows again.
  if (TSection* s = Find(Key)) return *s;
  Sections.push_back(TSection{std::string(Key), {}, {}});
  SectionIndex.Set(Sections, KeyOf, Sections.size() - 1);
  return Sections.back();
}

// Walks forwards, unlike the rebuild for sections, so the last of several equal names wins, as it
// does in Put.
void TRegFile::TSection::Sync() {
  if (Index.Size() == Values.size()) return;
  Index.Clear();
  for (std::size_t i = 0; i < Values.size(); ++i) Index.Set(Values, NameOf, i);
}

TRegValue* TRegFile::TSection::Find(std::string_view Name) {
  Sync();
  const std::size_t at = Index.Find(Values, NameOf, Name);
  return at == TNameIndex::npos ? nullptr : &Values[at];
}

// The value is appended first because the index reads names out of the list. For a known name, Add
// leaves the index alone and the new value moves into the old slot: x=1, y=2 with X=3 put gives
// X=3, y=2. The pop then makes list and index equal in size again.
TRegValue& TRegFile::TSection::Put(TRegValue Value) {
  Sync();
  Values.push_back(std::move(Value));
  const std::size_t old = Index.Add(Values, NameOf, Values.size() - 1);
  if (old == TNameIndex::npos) return Values.back();
  Values[old] = std::move(Values.back());
  Values.pop_back();
  return Values[old];
}

TRegValue* FindValue(TRegFile::TSection& Section, std::string_view Name) { return Section.Find(Name); }

}  // namespace quellix
