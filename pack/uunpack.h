#pragma once
// Web packs read with bounded memory: every entry goes straight from the pack
// to its file (or, when a pack is only checked, nowhere) as it is decoded,
// block by block, whatever the entries' sizes.
//
//   TFileStream f("about.pwh", TFileMode::fmOpenReadShareDenyWrite);
//   UnpackStream("/tmp/out", f);   // /tmp/out/bioabout/index.html, ...

#include <cstdint>
#include <string>
#include <vector>

#include "pack/ulzpack.h"
#include "platform/streams.h"

namespace quellix {

// The largest file, entry or pack the format holds: its sizes are signed 32-bit.
inline constexpr std::int64_t MaxPackSize = 0x7FFFFFFF;

// The segments of an entry name taken as a path below the target folder
// (backslashes or slashes between them); raises on every name that could
// lead out of it: "..", a colon, an absolute name, a NUL.
std::vector<std::string> EntrySegments(const std::string& Name);

// What an unpack wrote.
struct TUnpackResult {
  std::int64_t Files = 0;    // files written
  std::int64_t Bytes = 0;    // their bytes
  std::int64_t Unnamed = 0;  // entries without a name, skipped
};

// Writes every entry of the pack at Source's position below the folder open
// as Root, whole or not at all: the entries are unpacked into a private
// folder inside Root and checked as VerifyPack checks them (CRCs, recorded
// sizes, the header's total, nothing after the last entry); two entries of
// the same name are refused. Only then is each file moved to its place
// (replacing a file of the same name); folders on the way are created, and a
// link standing in the way is never followed. On any failure nothing of this
// run stays: no new file or folder, and replaced files keep their content.
TUnpackResult UnpackStream(int Root, TStream& Source, const TProgressEvent& OnProgress = {});
// The same below the folder of that name, which must exist.
TUnpackResult UnpackStream(const std::string& Folder, TStream& Source, const TProgressEvent& OnProgress = {});

struct TPackEntryInfo {
  std::string Name;
  std::int64_t Stored = 0;    // the sub-header's stored size
  std::int64_t Unpacked = 0;  // its uncompressed size (compressed packs)
  std::int64_t End = 0;       // offset right after the entry's data
};

struct TPackInfo {
  bool Compressed = false;
  std::int64_t Total = 0;  // the main header's total size
  std::vector<TPackEntryInfo> Entries;
};

// Walks the headers of the pack at Source's position without decoding it.
// Raises on anything that does not fit, as the loader would.
TPackInfo WalkPack(TStream& Source);

// Reads the whole pack once, decoding every entry with its CRC checked, and
// checks each entry's recorded size, the header's total and that nothing
// follows the last entry. Raises with the first fault found.
TPackInfo VerifyPack(TStream& Source, const TProgressEvent& OnProgress = {});

}  // namespace quellix
