#pragma once
// Scratch folders and environment variables for the span of one test.

#include <string>

namespace quellix::testing {

// A new private folder "quellix-<Tag>-XXXXXX" under the system temporary
// path; raises std::runtime_error when none can be made.
std::string MakeScratchDir(const std::string& Tag);

// Sets an environment variable (unsets it for a null Value) while the object
// lives; then it comes back as it was, unset included.
class TEnvScope {
 public:
  TEnvScope(const char* Name, const char* Value);
  ~TEnvScope();
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;

 private:
  std::string FName, FOld;
  bool FHadOld = false;
};

}  // namespace quellix::testing
