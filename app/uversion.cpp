#include "app/uversion.h"

namespace quellix {

std::string VersionText(std::uint16_t Major, std::uint16_t Minor, std::uint16_t Patch, std::uint16_t Tweak) {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch) + "." +
         std::to_string(Tweak);
}

// A project version with fewer than four parts leaves the missing ones
// empty; "+ 0" makes them 0.
std::string FileVersionText() {
  return VersionText(static_cast<std::uint16_t>(QUELLIX_VERSION_MAJOR + 0),
                     static_cast<std::uint16_t>(QUELLIX_VERSION_MINOR + 0),
                     static_cast<std::uint16_t>(QUELLIX_VERSION_PATCH + 0),
                     static_cast<std::uint16_t>(QUELLIX_VERSION_TWEAK + 0));
}

}  // namespace quellix
