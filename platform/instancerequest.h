#pragma once
// What a later copy of the program sends to the first one over the local
// socket: one line "raise". The reader takes whatever has arrived so far.
//
//   ReadInstanceRequest("rai")       -> TInstanceRequest::Incomplete
//   ReadInstanceRequest("raise\n")   -> TInstanceRequest::Raise
//   ReadInstanceRequest("hello\n")   -> TInstanceRequest::Unknown

#include <cstddef>
#include <string_view>

namespace quellix {

enum class TInstanceRequest {
  Incomplete,  // no line end yet: wait for more
  Raise,       // raise the window
  Unknown,     // not one of ours (or too long): drop the connection
};

// The longest request line, its line end included.
inline constexpr std::size_t MaxInstanceRequest = 64;

// Judges the bytes received so far; spaces, tabs and a CR around the word
// are allowed.
TInstanceRequest ReadInstanceRequest(std::string_view Received);

}  // namespace quellix
