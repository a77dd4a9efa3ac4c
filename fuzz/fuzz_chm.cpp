// Feeds arbitrary bytes to the help file reader, as a whole file and as each
// of its tables: every look-up must come back, empty or naming a page that
// the file holds, without reading outside what it was given.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/chmfile.h"

using namespace quellix;

namespace {

std::string ScratchFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-chm-XXXXXX";
  const int fd = ::mkstemp(t.data());
  if (fd < 0) std::abort();
  ::close(fd);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);

  // The tables on their own.
  const std::size_t half = Size / 2;
  for (std::uint32_t context : {0u, 1000u, 1005u}) ContextStringFromTables(bytes.substr(0, half), bytes.substr(half), context);
  ParseSystem(bytes);
  ParseSitemap(bytes);

  // The whole file.
  static const std::string path = ScratchFile();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
  TChmFile chm;
  if (!chm.Open(path)) return 0;
  std::string page;
  for (const std::string& topic :
       {chm.TopicOfContext(1000), chm.TopicOfContext(1005), chm.DefaultTopic(), chm.HelpOnHelpTopic()}) {
    // A page of the file, with or without an anchor after it.
    if (!topic.empty() && !chm.Exists(topic.substr(0, topic.find('#', 2)))) std::abort();
    chm.ReadObject(topic, page);
  }
  for (const TChmContentsEntry& e : chm.Contents()) chm.ReadObject(e.Local, page);
  return 0;
}
