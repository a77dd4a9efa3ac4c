#pragma once
// Web packs: a folder tree saved as one compressed container and unpacked
// again. Entry names use backslashes ("bioabout\index.html"); the folder side
// uses "/". Every outcome is reported in a message box; nothing is raised.

#include <string>
#include <vector>

#include "pack/ulzpack.h"
#include "pack/uunpack.h"
#include "platform/object.h"
#include "platform/streams.h"

namespace quellix {

class TWWWPackCreator : public TObject {
 public:
  // Creates every folder along Path up to its last "/".
  void ForceFolders(const std::string& Path);
  // Appends Prefix + the relative name (backslash separated) of every file
  // below Folder, depth first, names of a folder in name order.
  void ListFiles(std::vector<std::string>& List, const std::string& Folder, const std::string& Prefix);

  // Each returns whether it succeeded; the user has been told either way.
  bool CreatePack(const std::string& PackFileName, const std::string& Folder);
  bool ExtractPackFile(const std::string& Folder, const std::string& PackFileName);
  bool ExtractStream(const std::string& Folder, TStream& Stream);
  bool ExtractResource(const std::string& Folder, const std::string& ResourceName);

  // The folders below the packed one that ListFiles found empty; a pack
  // holds files only, so they are not in it.
  std::vector<std::string> EmptyFolders;
  // What the last successful create packed: files, their bytes, the pack's size.
  struct TPackSummary {
    std::int64_t Files = 0, Bytes = 0, Packed = 0;
  } LastPack;
  // What the last successful extract wrote.
  TUnpackResult LastUnpack;

  // Progress of the container while it saves or loads (optional).
  TProgressEvent OnProgress;
  // The cause of the last failure, for callers that can show details.
  const std::string& LastError() const { return FLastError; }

 private:
  bool Fail(const std::string& Message, const std::string& Cause);
  std::string FLastError;
};

}  // namespace quellix
