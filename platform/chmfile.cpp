#include "platform/chmfile.h"

#include <chm_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/byteorder.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

const std::uint8_t* Bytes(const std::string& D, std::size_t At) {
  return reinterpret_cast<const std::uint8_t*>(D.data()) + At;
}

std::uint32_t Le32(const std::string& D, std::size_t At) { return GetLE32(Bytes(D, At)); }

std::uint16_t Le16(const std::string& D, std::size_t At) { return GetLE16(Bytes(D, At)); }

// Text up to the first NUL of [At, At + Len), clipped to D.
std::string CString(const std::string& D, std::size_t At, std::size_t Len) {
  if (At >= D.size()) return {};
  Len = std::min(Len, D.size() - At);
  const std::size_t end = D.find('\0', At);
  return D.substr(At, std::min(Len, end == std::string::npos ? Len : end - At));
}

std::string Lower(std::string S) {
  for (char& c : S) c = AsciiLower(c);
  return S;
}

// The value of attribute Name inside one tag's text, HTML entities for
// quotes and ampersands decoded; empty when it is not there.
std::string Attribute(const std::string& Tag, const std::string& Name) {
  const std::string low = Lower(Tag);
  std::size_t at = 0;
  while ((at = low.find(Name, at)) != std::string::npos) {
    std::size_t i = at + Name.size();
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(low[at - 1]));
    while (i < low.size() && std::isspace(static_cast<unsigned char>(low[i]))) ++i;
    if (!starts || i >= low.size() || low[i] != '=') {
      at += Name.size();
      continue;
    }
    ++i;
    while (i < low.size() && std::isspace(static_cast<unsigned char>(low[i]))) ++i;
    std::string v;
    if (i < Tag.size() && (Tag[i] == '"' || Tag[i] == '\'')) {
      const std::size_t end = Tag.find(Tag[i], i + 1);
      v = Tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    } else {
      std::size_t end = i;
      while (end < Tag.size() && !std::isspace(static_cast<unsigned char>(Tag[end])) && Tag[end] != '>') ++end;
      v = Tag.substr(i, end - i);
    }
    std::string out;
    for (std::size_t k = 0; k < v.size(); ++k) {
      static const std::pair<const char*, char> entities[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'},
                                                             {"&gt;", '>'}, {"&#39;", '\''}};
      bool done = false;
      for (const auto& [text, c] : entities)
        if (v.compare(k, std::char_traits<char>::length(text), text) == 0) {
          out += c;
          k += std::char_traits<char>::length(text) - 1;
          done = true;
          break;
        }
      if (!done) out += v[k];
    }
    return out;
  }
  return {};
}

}  // namespace

std::string ContextStringFromTables(const std::string& Ivb, const std::string& Strings, std::uint32_t Context) {
  // /#IVB: a 32-bit byte count, then pairs of (context number, offset into
  // /#STRINGS), all little-endian.
  if (Ivb.size() < 4) return {};
  const std::size_t declared = Le32(Ivb, 0);
  const std::size_t pairs = std::min(declared, Ivb.size() - 4) / 8;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t at = 4 + 8 * i;
    if (Le32(Ivb, at) != Context) continue;
    const std::size_t offset = Le32(Ivb, at + 4);
    if (offset >= Strings.size()) return {};
    const std::size_t end = Strings.find('\0', offset);
    if (end == std::string::npos) return {};  // a string cut off by the table's end
    return Strings.substr(offset, end - offset);
  }
  return {};
}

namespace {

std::uint64_t Le64(const std::string& D, std::size_t At) { return GetLE64(Bytes(D, At)); }

// Sizes chmlib allocates from: a directory block, a compressed block.
constexpr std::uint32_t MaxBlock = 1u << 20;

// The header fields that are checked, each at its offset from the start of
// its own header; every header opens with its four-letter signature.
//   file header "ITSF"
constexpr std::size_t FileVersionOfs = 0x04;
constexpr std::size_t FileDirOffsetOfs = 0x48;  // where the directory starts
constexpr std::size_t FileDirLengthOfs = 0x50;
constexpr std::size_t FileContentOfs = 0x58;  // where the content starts, from version 3
constexpr std::size_t FileHeaderSize = 0x60;
//   directory header "ITSP"; the directory's blocks follow it
constexpr std::size_t DirBlockLengthOfs = 0x10;
constexpr std::size_t DirHeaderSize = 0x54;
//   listing block "PMGL"; its entries follow the header
constexpr std::size_t ListFreeOfs = 0x04;  // unused bytes at the block's end
constexpr std::size_t ListHeaderSize = 0x14;
//   reset table
constexpr std::size_t ResetBlocksOfs = 0x04;
constexpr std::size_t ResetTableOfs = 0x0C;  // where the block starts are listed
constexpr std::size_t ResetCompressedOfs = 0x18;
constexpr std::size_t ResetBlockLengthOfs = 0x20;
constexpr std::size_t ResetHeaderSize = 0x28;
//   control data: a word count, then "LZXC"
constexpr std::size_t ControlSignatureOfs = 0x04;
constexpr std::size_t ControlVersionOfs = 0x08;
constexpr std::size_t ControlResetOfs = 0x0C;  // the reset interval
constexpr std::size_t ControlWindowOfs = 0x10;
constexpr std::size_t ControlPerResetOfs = 0x14;  // windows per reset
constexpr std::size_t ControlSize = 0x18;
constexpr std::uint64_t ControlUnit2 = 0x8000;  // version 2 counts both sizes in these

}  // namespace

namespace {

// A number of the directory: 7 bits a byte, high bits first, the top bit
// set on every byte but the last.
bool EncInt(const std::string& D, std::size_t& At, std::size_t End, std::uint64_t& Value) {
  Value = 0;
  for (int n = 0; n < 9 && At < End; ++n) {
    const auto b = static_cast<unsigned char>(D[At++]);
    Value = Value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

bool SameNoCase(const std::string& A, std::size_t At, std::size_t Len, const char* B) {
  return SameText(std::string_view(A).substr(At, Len), B);
}

}  // namespace

bool ChmFileSound(const std::string& File) {
  const std::uint64_t size = File.size();
  // Before version 3 the content follows the directory.
  if (size < FileHeaderSize || File.compare(0, 4, "ITSF") != 0) return false;
  const std::uint32_t version = Le32(File, FileVersionOfs);
  const std::uint64_t dirOffset = Le64(File, FileDirOffsetOfs), dirLength = Le64(File, FileDirLengthOfs);
  if (dirOffset > size || dirLength > size - dirOffset || dirLength < DirHeaderSize) return false;
  const std::uint64_t content = version >= 3 ? Le64(File, FileContentOfs) : dirOffset + dirLength;
  const std::size_t at = static_cast<std::size_t>(dirOffset);
  if (File.compare(at, 4, "ITSP") != 0) return false;
  const std::uint32_t blockLength = Le32(File, at + DirBlockLengthOfs);
  if (blockLength < ListHeaderSize || blockLength > MaxBlock || blockLength > dirLength - DirHeaderSize)
    return false;

  // chmlib follows the directory's index to any block after the header and
  // trusts the control data and reset table it finds there: look at every
  // listing block ("PMGL") it could reach.
  std::vector<std::string> resets;
  std::uint64_t compressedEnd = 0;
  for (std::uint64_t block = dirOffset + DirHeaderSize; block + blockLength <= size; block += blockLength) {
    const std::size_t b = static_cast<std::size_t>(block);
    if (File.compare(b, 4, "PMGL") != 0) continue;
    const std::uint32_t free = Le32(File, b + ListFreeOfs);
    const std::size_t end = b + blockLength - std::min<std::uint32_t>(free, blockLength - ListHeaderSize);
    std::size_t p = b + ListHeaderSize;
    std::uint64_t nameLength, section, offset, length;
    // An entry that runs past the block's end, or a number too long for 64
    // bits, is damage chmlib would read on through: refuse the file.
    while (p < end) {
      if (!EncInt(File, p, end, nameLength) || nameLength > end - p) return false;
      const std::size_t name = p;
      p += static_cast<std::size_t>(nameLength);
      if (!EncInt(File, p, end, section) || !EncInt(File, p, end, offset) || !EncInt(File, p, end, length))
        return false;
      const bool isControl = SameNoCase(File, name, nameLength, "::DataSpace/Storage/MSCompressed/ControlData");
      const bool isReset = SameNoCase(
          File, name, nameLength,
          "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable");
      if (section != 0) {  // a page of the compressed section: where it ends there
        if (length > ~std::uint64_t{0} - offset) return false;
        compressedEnd = std::max(compressedEnd, offset + length);
      }
      if (!isControl && !isReset) continue;
      if (section != 0 || content > size || offset > size - content || length > size - content - offset) return false;
      const std::string data = File.substr(static_cast<std::size_t>(content + offset), static_cast<std::size_t>(length));
      if (isControl && !ChmControlDataSound(data)) return false;
      if (isReset) resets.push_back(data);
    }
  }
  for (const std::string& r : resets)
    if (!ChmResetTableSound(r, compressedEnd)) return false;
  return true;
}

bool ChmResetTableSound(const std::string& Data, std::uint64_t CompressedEnd) {
  // The table gives each block's start in the compressed data.
  if (Data.size() < ResetHeaderSize) return false;
  const std::uint64_t blocks = Le32(Data, ResetBlocksOfs), table = Le32(Data, ResetTableOfs);
  const std::uint64_t compressed = Le64(Data, ResetCompressedOfs), blockLength = Le64(Data, ResetBlockLengthOfs);
  if (blockLength == 0 || blockLength > MaxBlock || blocks == 0) return false;
  if (table > Data.size() || blocks > (Data.size() - table) / 8) return false;
  // No page may lie beyond the last block, and no block may hold more than
  // chmlib's buffer for one (its length and 6144 bytes of slack).
  if (CompressedEnd > blocks * blockLength) return false;
  const std::uint64_t most = blockLength + 6144;
  for (std::uint64_t i = 0; i < blocks; ++i) {
    const std::uint64_t start = Le64(Data, static_cast<std::size_t>(table + 8 * i));
    const std::uint64_t next = i + 1 < blocks ? Le64(Data, static_cast<std::size_t>(table + 8 * (i + 1))) : compressed;
    if (next < start || next - start > most) return false;
  }
  return true;
}

bool ChmControlDataSound(const std::string& Data) {
  if (Data.size() < ControlSize || Data.compare(ControlSignatureOfs, 4, "LZXC") != 0) return false;
  const std::uint32_t version = Le32(Data, ControlVersionOfs);
  if (version != 1 && version != 2) return false;
  const std::uint64_t unit = version == 2 ? ControlUnit2 : 1;
  const std::uint64_t reset = Le32(Data, ControlResetOfs) * unit, window = Le32(Data, ControlWindowOfs) * unit;
  const std::uint64_t perReset = Le32(Data, ControlPerResetOfs);
  // The decoder takes windows of 2^15 to 2^21 bytes; resets come after a
  // whole number of half windows.
  if (window < (1u << 15) || window > (1u << 21) || (window & (window - 1)) != 0) return false;
  if (reset == 0 || reset % (window / 2) != 0 || perReset == 0) return false;
  return reset / (window / 2) * perReset <= 0xFFFFFFFFu;
}

TChmSystem ParseSystem(const std::string& Data) {
  // A 32-bit version, then entries of (16-bit code, 16-bit length, data).
  TChmSystem s;
  std::size_t at = 4;
  while (at + 4 <= Data.size()) {
    const std::uint16_t code = Le16(Data, at), len = Le16(Data, at + 2);
    at += 4;
    if (len > Data.size() - at) break;
    switch (code) {
      case 0: s.ContentsFile = CString(Data, at, len); break;
      case 2: s.DefaultTopic = CString(Data, at, len); break;
      case 3: s.Title = CString(Data, at, len); break;
      default: break;
    }
    at += len;
  }
  return s;
}

std::vector<TChmContentsEntry> ParseSitemap(const std::string& Html) {
  std::vector<TChmContentsEntry> out;
  int level = -1;  // the first <UL> opens level 0
  bool inEntry = false;
  TChmContentsEntry entry;
  std::size_t at = 0;
  while ((at = Html.find('<', at)) != std::string::npos) {
    const std::size_t end = Html.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = Html.substr(at + 1, end - at - 1);
    at = end + 1;
    std::size_t n = 0;
    while (n < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[n])) || tag[n] == '/')) ++n;
    const std::string name = Lower(tag.substr(0, n));
    if (name == "ul") {
      ++level;
    } else if (name == "/ul") {
      level = std::max(level - 1, -1);
    } else if (name == "object") {
      inEntry = Lower(Attribute(tag, "type")) == "text/sitemap";
      entry = {std::max(level, 0), {}, {}};
    } else if (name == "param" && inEntry) {
      const std::string p = Lower(Attribute(tag, "name"));
      if (p == "name" && entry.Name.empty()) entry.Name = Attribute(tag, "value");
      if (p == "local" && entry.Local.empty()) entry.Local = Attribute(tag, "value");
    } else if (name == "/object" && inEntry) {
      inEntry = false;
      if (!entry.Name.empty() || !entry.Local.empty()) out.push_back(entry);
    }
  }
  return out;
}

TChmFile::~TChmFile() { Close(); }

void TChmFile::Close() {
  if (FFile) chm_close(FFile);
  FFile = nullptr;
  FSystem = {};
  FIvb.clear();
  FStrings.clear();
  FContents.clear();
}

bool TChmFile::Open(const std::string& Path) {
  Close();
  // chmlib takes anything it can map; refuse what cannot be a help file
  // (a folder, an empty or tiny file) before it looks.
  struct stat st;
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uint64_t>(st.st_size) < FileHeaderSize) return false;
  if (static_cast<std::uint64_t>(st.st_size) > ChmMaxFileSize) return false;
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::ifstream in(Path, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !ChmFileSound(bytes)) return false;
  FFile = chm_open(Path.c_str());
  if (!FFile) return false;
  std::string system;
  if (ReadObject("/#SYSTEM", system)) FSystem = ParseSystem(system);
  ReadObject("/#IVB", FIvb);
  ReadObject("/#STRINGS", FStrings);
  std::string hhc;
  const std::string contents = Present(FSystem.ContentsFile);
  if (!contents.empty() && ReadObject(contents, hhc)) FContents = ParseSitemap(hhc);
  for (TChmContentsEntry& e : FContents) e.Local = Present(e.Local);
  return true;
}

bool TChmFile::Exists(const std::string& Path) const {
  if (!FFile || Path.empty() || Path.size() >= CHM_MAX_PATHLEN) return false;
  chmUnitInfo ui;
  return chm_resolve_object(FFile, Path.c_str(), &ui) == CHM_RESOLVE_SUCCESS;
}

bool TChmFile::ReadObject(const std::string& Path, std::string& Data) const {
  Data.clear();
  if (!FFile || Path.empty() || Path.size() >= CHM_MAX_PATHLEN) return false;
  chmUnitInfo ui;
  if (chm_resolve_object(FFile, Path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return false;
  if (ui.length > ChmMaxObjectSize) return false;
  Data.resize(static_cast<std::size_t>(ui.length));
  if (ui.length == 0) return true;
  const LONGINT64 got = chm_retrieve_object(FFile, &ui, reinterpret_cast<unsigned char*>(Data.data()), 0,
                                            static_cast<LONGINT64>(ui.length));
  if (got != static_cast<LONGINT64>(ui.length)) {
    Data.clear();
    return false;
  }
  return true;
}

std::string TChmFile::Present(const std::string& Path) const {
  if (Path.empty()) return {};
  std::string p = Path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p[0] != '/') p.insert(p.begin(), '/');
  if (Exists(p)) return p;
  // A page with an anchor: "/a.htm#part".
  const std::size_t hash = p.find('#', 2);
  return hash != std::string::npos && Exists(p.substr(0, hash)) ? p : std::string();
}

std::string TChmFile::TopicOfContext(std::uint32_t Context) const {
  const std::string written = ContextStringFromTables(FIvb, FStrings, Context);
  return MatchCompiledPath(written, [this](const std::string& P) { return Exists(P); });
}

std::string TChmFile::TopicOrDefault(std::uint32_t Context) const {
  const std::string t = TopicOfContext(Context);
  return t.empty() ? DefaultTopic() : t;
}

std::string TChmFile::DefaultTopic() const {
  std::string t = Present(FSystem.DefaultTopic);
  for (const TChmContentsEntry& e : FContents)
    if (t.empty() && !e.Local.empty()) t = e.Local;
  return t;
}

std::string TChmFile::HelpOnHelpTopic() const {
  for (const TChmContentsEntry& e : FContents)
    if (!e.Local.empty() && SameText(e.Name, "How to use help")) return e.Local;
  return DefaultTopic();
}

}  // namespace quellix
