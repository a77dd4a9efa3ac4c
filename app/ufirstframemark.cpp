/*
 * Reads the process's peak memory from /proc and writes it as one short line to the descriptor
 * named in the environment.
 */
#include "app/ufirstframemark.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quellix {

namespace {

// Peak resident set of this process in kB, from /proc.
long PeakResidentKB() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  // Reached when no VmHWM line could be read; the mark then says "frame -1".
  return -1;
}

}  // namespace

void WriteFirstFrameMark() {
  const char* fd = std::getenv("QUELLIX_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "frame %ld\n", PeakResidentKB());
  if (n > 0) (void)!::write(std::atoi(fd), line, static_cast<std::size_t>(n));
}

}  // namespace quellix
