/*
 * Judges only the first 64 bytes: a line end among them completes the request; without one, 64 or
 * more bytes are Unknown.
 */
#include "platform/instancerequest.h"

namespace quellix {

TInstanceRequest ReadInstanceRequest(std::string_view Received) {
  const std::size_t end = Received.substr(0, MaxInstanceRequest).find('\n');
  if (end == std::string_view::npos)
    return Received.size() >= MaxInstanceRequest ? TInstanceRequest::Unknown : TInstanceRequest::Incomplete;
  // Bytes after the first line end are ignored, so "raise\nx" still gives Raise.
  std::string_view line = Received.substr(0, end);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line == "raise" ? TInstanceRequest::Raise : TInstanceRequest::Unknown;
}

}  // namespace quellix
