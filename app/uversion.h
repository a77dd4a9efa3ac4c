#pragma once
// The program's version as a dotted text of four numbers, for window
// captions such as the About window's ("1.10.1.259"), and its homepage.

#include <cstdint>
#include <string>

namespace quellix {

// The product's homepage, opened by Help > Visit Homepage.
inline constexpr const char* HomepageAddress = "https://quellix.brelvo.org/";

// The version the program was built as (the project's version).
std::string FileVersionText();

// The four numbers joined with ".", each in decimal.
std::string VersionText(std::uint16_t Major, std::uint16_t Minor, std::uint16_t Patch, std::uint16_t Tweak);

}  // namespace quellix
