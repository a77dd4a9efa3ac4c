/*
 * Makes uniquely named temporary folders and swaps an environment variable for the life of an
 * object.
 */
#include "tests/support/scratch.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quellix::testing {

std::string MakeScratchDir(const std::string& Tag) {
  std::string templ = std::filesystem::temp_directory_path().string() + "/quellix-" + Tag + "-XXXXXX";
  // mkdtemp replaces the six X characters in place, so templ holds the real folder name
  // afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

TEnvScope::TEnvScope(const char* Name, const char* Value) : FName(Name) {
  // The old value is copied before setenv can invalidate the pointer; the flag tells an empty
  // variable from an unset one.
  if (const char* old = std::getenv(Name)) {
    FHadOld = true;
    FOld = old;
  }
  if (Value)
    ::setenv(Name, Value, 1);
  else
    ::unsetenv(Name);
}

TEnvScope::~TEnvScope() {
  if (FHadOld)
    ::setenv(FName.c_str(), FOld.c_str(), 1);
  else
    ::unsetenv(FName.c_str());
}

}  // namespace quellix::testing
