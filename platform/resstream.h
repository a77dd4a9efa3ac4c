#pragma once
// Read-only stream over one of the program's data resources, found by name
// without regard to case.

#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/streams.h"

namespace quellix {

class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

class TResourceStream : public TStream {
 public:
  // Raises EResNotFound when there is no resource of that name.
  explicit TResourceStream(const std::string& ResourceName);

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // A resource cannot be written: Write and SetSize raise.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  void SetSize(std::int32_t NewSize) override;
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override;

  // Whether a resource of that name exists.
  static bool Exists(const std::string& ResourceName);

 private:
  std::vector<char> FData;
  std::int32_t FPosition = 0;
};

}  // namespace quellix
