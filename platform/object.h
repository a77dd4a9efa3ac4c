#pragma once
// Root of the program's object classes, and the plain notification event.

#include <functional>

namespace quellix {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event that only names its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace quellix
