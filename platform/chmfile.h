#pragma once
// Reader of the program's compiled HTML help file (.chm) over chmlib: the
// pages inside it, the topic of a help context number, the default topic,
// the topic on using help and the table of contents. The file is outside
// data: every table inside it is read with bounds checks, and a missing,
// empty, truncated or damaged file only makes Open fail or a look-up come
// back empty.
//
//   TChmFile chm;
//   if (chm.Open(HelpFile)) {
//     std::string page;
//     chm.ReadObject(chm.TopicOfContext(1005), page);
//   }

#include <cstdint>
#include <string>
#include <vector>

struct chmFile;

namespace quellix {

// One entry of the table of contents: its depth (0 at the top), its title
// and its page inside the file ("/controls.htm"; empty for a heading).
struct TChmContentsEntry {
  int Level = 0;
  std::string Name;
  std::string Local;
};

// What the file's system table names.
struct TChmSystem {
  std::string DefaultTopic;  // as written, e.g. "understanding.htm"
  std::string Title;
  std::string ContentsFile;  // e.g. "contents.hhc"
};

// The largest page the reader takes from a file, and the largest file.
inline constexpr std::uint64_t ChmMaxObjectSize = 16u << 20;
inline constexpr std::uint64_t ChmMaxFileSize = 64u << 20;

class TChmFile {
 public:
  TChmFile() = default;
  ~TChmFile();
  TChmFile(const TChmFile&) = delete;
  TChmFile& operator=(const TChmFile&) = delete;

  // Opens Path and reads its tables; false for a file that is missing, empty
  // or no help file. A file whose tables are damaged still opens; the
  // look-ups that need them come back empty.
  bool Open(const std::string& Path);
  void Close();
  bool IsOpen() const { return FFile != nullptr; }

  // Whether the file holds the object Path ("/a.htm"; names match without
  // regard to case, as in the help system).
  bool Exists(const std::string& Path) const;
  // Reads the whole object; false when there is none, it is larger than
  // ChmMaxObjectSize or it cannot be read in full.
  bool ReadObject(const std::string& Path, std::string& Data) const;

  // The page of a context number ("/understanding.htm"), empty when the
  // file's context tables do not name one that the file holds.
  std::string TopicOfContext(std::uint32_t Context) const;
  // The page of a context number, else the default topic.
  std::string TopicOrDefault(std::uint32_t Context) const;
  // The project's default topic, else the first page of the contents;
  // empty when neither names a page of the file.
  std::string DefaultTopic() const;
  // The contents entry titled "How to use help", else the default topic.
  std::string HelpOnHelpTopic() const;
  const std::vector<TChmContentsEntry>& Contents() const { return FContents; }
  const std::string& Title() const { return FSystem.Title; }

 private:
  // Path made absolute inside the file ("a.htm" -> "/a.htm"), empty unless
  // the file holds it.
  std::string Present(const std::string& Path) const;

  chmFile* FFile = nullptr;
  TChmSystem FSystem;
  std::string FIvb, FStrings;
  std::vector<TChmContentsEntry> FContents;
};

// Parsers of the tables, apart so they can be tested and fuzzed on bytes.

// The string of /#STRINGS that /#IVB gives Context, as written (chmcmd writes
// the path the topic had when it was compiled); empty when there is none.
std::string ContextStringFromTables(const std::string& Ivb, const std::string& Strings, std::uint32_t Context);
// Whether a whole help file's header, directory and the decoder settings
// listed in it are within what chmlib can take: it trusts the sizes and
// settings it reads there (allocating, dividing and decoding by them), so
// the reader looks first.
bool ChmFileSound(const std::string& File);
// Whether the compressed section's control data sets up a decoder chmlib
// can run: a window of 2^15 .. 2^21 bytes, resets at whole half windows.
bool ChmControlDataSound(const std::string& Data);
// Whether the compressed section's reset table lets chmlib read every
// block that pages ending at CompressedEnd need, each within its buffer.
bool ChmResetTableSound(const std::string& Data, std::uint64_t CompressedEnd);
// The entries of /#SYSTEM that the reader uses.
TChmSystem ParseSystem(const std::string& Data);
// The entries of a sitemap (.hhc), in order, with their nesting depth.
std::vector<TChmContentsEntry> ParseSitemap(const std::string& Html);
// The path inside the file that a path written at compile time stands for:
// the longest tail, starting at a separator, for which Exists answers true.
// "C:\help\a.htm" and "/build/help/a.htm" both give "/a.htm".
template <class TExists>
std::string MatchCompiledPath(const std::string& Written, TExists Exists);

}  // namespace quellix

template <class TExists>
std::string quellix::MatchCompiledPath(const std::string& Written, TExists Exists) {
  std::string p = Written;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty()) return {};
  if (p[0] != '/') p.insert(p.begin(), '/');
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '/' || i + 1 == p.size()) continue;
    const std::string tail = p.substr(i);
    if (Exists(tail)) return tail;
  }
  return {};
}
