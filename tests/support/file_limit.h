#pragma once
// Writes fail beyond a size in any file of this process (EFBIG, "File too
// large"), as on a full disk, while the object lives or until Lift().
//
//   TFileSizeLimit limit(1000);  // a save of more than 1000 bytes now fails

#include <sys/resource.h>

#include <csignal>

namespace quellix::testing {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = FOld;
    now.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~TFileSizeLimit() { Lift(); }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  void Lift() {
    if (FLifted) return;
    FLifted = true;
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
  bool FLifted = false;
};

}  // namespace quellix::testing
