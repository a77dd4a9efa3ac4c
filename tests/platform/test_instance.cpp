// The single-instance guard under attack from another local user: whatever
// is planted where the lock could live, copies started at the same moment
// leave exactly one running, and a copy that cannot take any lock says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using quellix::testing::MakeScratchDir;
using quellix::testing::TEnvScope;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TCopy {
  pid_t Pid = -1;
  bool Ended = false;
  int Status = 0;
  std::string Out, Err;
};

// Starts Count probes that all wait for one pipe to close, closes it, and
// waits until all but one have ended (or Timeout passes).
std::vector<TCopy> ReleaseAtOnce(int Count, const std::string& Logs, std::chrono::seconds Timeout) {
  int gate[2];
  if (::pipe(gate) != 0) return {};
  std::vector<TCopy> copies(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    TCopy& c = copies[static_cast<std::size_t>(i)];
    c.Out = Logs + "/out" + std::to_string(i);
    c.Err = Logs + "/err" + std::to_string(i);
    c.Pid = ::fork();
    if (c.Pid == 0) {
      ::dup2(gate[0], 0);
      ::close(gate[1]);
      const int out = ::open(c.Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(c.Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::execl(QUELLIX_INSTANCE_PROBE, "instance_probe", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ::close(gate[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let every copy reach its read
  ::close(gate[1]);
  const auto until = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    int running = 0;
    for (TCopy& c : copies) {
      if (!c.Ended && ::waitpid(c.Pid, &c.Status, WNOHANG) == c.Pid) c.Ended = true;
      running += c.Ended ? 0 : 1;
    }
    if (running <= 1 || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A copy that would still end should have time to.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (TCopy& c : copies)
    if (!c.Ended && ::waitpid(c.Pid, &c.Status, WNOHANG) == c.Pid) c.Ended = true;
  return copies;
}

void EndAll(std::vector<TCopy>& copies) {
  for (TCopy& c : copies)
    if (!c.Ended) {
      ::kill(c.Pid, SIGKILL);
      ::waitpid(c.Pid, &c.Status, 0);
      c.Ended = true;
    }
}

// Each test gets a base folder: base/tmp is $TMPDIR, base/cache the user's
// cache folder; states plant things there or at the runtime folder.
class InstanceRace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(base + "/tmp");
    fs::create_directories(base + "/logs");
  }
  void TearDown() override { fs::remove_all(base); }

  std::string base = MakeScratchDir("race");
  std::string fixed = base + "/tmp/quellix-" + std::to_string(::geteuid());
  TEnvScope tmp{"TMPDIR", (base + "/tmp").c_str()};
  TEnvScope cache{"XDG_CACHE_HOME", (base + "/cache").c_str()};
};

TEST_F(InstanceRace, TwentyCopiesAtOnceLeaveOneWhateverIsPlanted) {
  struct State {
    const char* What;
    std::function<std::string()> Plant;  // answers $XDG_RUNTIME_DIR, "" for unset
    bool NeedsRoot = false;
  };
  const auto openFolder = [&](const std::string& p) {
    fs::create_directories(p);
    ::chmod(p.c_str(), 0777);
  };
  const State states[] = {
      {"private runtime folder",
       [&] {
         fs::create_directories(base + "/rt");
         ::chmod((base + "/rt").c_str(), 0700);
         return base + "/rt";
       }},
      {"no runtime folder, a link planted in the temporary folder",
       [&] {
         openFolder(base + "/open");
         fs::create_directory_symlink(base + "/open", fixed);
         return std::string();
       }},
      {"no runtime folder, a world-writable folder planted",
       [&] {
         openFolder(fixed);
         return std::string();
       }},
      {"no runtime folder, another user's folder planted",
       [&] {
         fs::create_directories(fixed);
         ::chmod(fixed.c_str(), 0700);
         EXPECT_EQ(::chown(fixed.c_str(), 65534, 65534), 0) << "planting needs root";
         return std::string();
       },
       true},
      {"no runtime folder, a plain file planted",
       [&] {
         std::ofstream(fixed) << "x";
         return std::string();
       }},
      {"world-writable runtime folder",
       [&] {
         openFolder(base + "/rt");
         return base + "/rt";
       }},
      {"runtime folder given as a link",
       [&] {
         fs::create_directories(base + "/rt");
         ::chmod((base + "/rt").c_str(), 0700);
         fs::create_directory_symlink(base + "/rt", base + "/rtlink");
         return base + "/rtlink";
       }},
      {"another user's runtime folder",
       [&] {
         fs::create_directories(base + "/rt");
         ::chmod((base + "/rt").c_str(), 0700);
         EXPECT_EQ(::chown((base + "/rt").c_str(), 65534, 65534), 0) << "planting needs root";
         return base + "/rt";
       },
       true},
  };
  constexpr int kRounds = 2, kCopies = 20;
  int rounds = 0;
  for (const State& s : states) {
    SCOPED_TRACE(s.What);
    if (s.NeedsRoot && ::geteuid() != 0) {
      std::printf("skipped \"%s\": planting another user's folder needs root\n", s.What);
      continue;
    }
    fs::remove_all(fixed);
    fs::remove_all(base + "/rt");
    fs::remove_all(base + "/rtlink");
    fs::remove_all(base + "/cache");
    const std::string runtime = s.Plant();
    TEnvScope rt("XDG_RUNTIME_DIR", runtime.empty() ? nullptr : runtime.c_str());
    for (int round = 0; round < kRounds; ++round) {
      std::vector<TCopy> copies = ReleaseAtOnce(kCopies, base + "/logs", std::chrono::seconds(20));
      ASSERT_EQ(copies.size(), std::size_t{kCopies});
      int running = 0, clean = 0;
      std::string survivorErr;
      for (const TCopy& c : copies) {
        if (!c.Ended) {
          ++running;
          survivorErr = Slurp(c.Err);
          EXPECT_EQ(Slurp(c.Out).rfind("first\n", 0), 0u);
        } else if (WIFEXITED(c.Status) && WEXITSTATUS(c.Status) == 0) {
          ++clean;
          EXPECT_EQ(Slurp(c.Out).rfind("later", 0), 0u) << Slurp(c.Err);
        }
      }
      EndAll(copies);
      EXPECT_EQ(running, 1) << "round " << round;
      EXPECT_EQ(clean, kCopies - 1) << "round " << round;
      EXPECT_EQ(survivorErr, "") << "the first copy ran unguarded";
      ++rounds;
    }
    // Every copy found the same place: the private runtime folder, or else
    // the user's own cache folder, never the planted one.
    const std::string lock =
        &s == &states[0] ? runtime + "/QUELLIX.lock" : base + "/cache/quellix/QUELLIX.lock";
    EXPECT_TRUE(fs::exists(lock)) << lock;
  }
  std::printf("instance rounds: %d of %d copies each\n", rounds, kCopies);
}

// With no place for a lock at all the copy runs, and says why.
TEST_F(InstanceRace, NoLockAtAllIsSaidAndTheCopyRuns) {
  fs::create_directories(base + "/cache");
  fs::create_directory_symlink(base + "/tmp", base + "/cache/quellix");
  TEnvScope rt("XDG_RUNTIME_DIR", nullptr);
  std::vector<TCopy> copies = ReleaseAtOnce(1, base + "/logs", std::chrono::seconds(2));
  ASSERT_EQ(copies.size(), 1u);
  const bool running = !copies[0].Ended;
  EndAll(copies);
  EXPECT_TRUE(running);
  EXPECT_NE(Slurp(copies[0].Err).find("unguarded: " + base + "/cache/quellix: it is a link"),
            std::string::npos)
      << Slurp(copies[0].Err);
  EXPECT_EQ(Slurp(copies[0].Out), "first\n");
}

}  // namespace
