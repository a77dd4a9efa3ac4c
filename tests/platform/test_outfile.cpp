// The output-file rule against every kind of target, all made inside the
// test's own scratch folder (device nodes with mknod where the test may):
// what is left at the target, its mode, owner and links, and the error when
// it cannot be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "platform/outfile.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Reads to end of file, so on a FIFO it blocks until a writer has opened and closed the other end.
// A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// mode changes. The mode is set by chmod because creation is subject to the umask: 0666 asked for
// under 022 would come out as 0644. It also lets a 0444 file be filled first.
void Put(const fs::path& p, const std::string& Text, mode_t Mode = 0644) {
  std::ofstream(p, std::ios::binary) << Text;
  ::chmod(p.c_str(), Mode);
}

struct stat StatOf(const fs::path& p, bool Follow = true) {
  // Zeroed first, so a path that can't be examined gives mode, owner and link count 0, and the
  // comparisons fail instead of reading garbage.
  struct stat st {};
  (Follow ? ::stat : ::lstat)(p.c_str(), &st);
  return st;
}

class OutputFile : public ::testing::Test {
 protected:
  // The mode of a new file depends on the umask; fixing it at 022 makes the expected 0644 (0666
  // without 022) hold whatever the caller's shell has set.
  void SetUp() override { old = ::umask(022); }
  void TearDown() override {
    ::umask(old);
    // A test that stops early can leave a folder without write permission, whose entries an
    // ordinary user can't remove. The root is opened up first, then each folder below it before
    // the iterator steps into it.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }
  // Entries in the folder other than those named: a temporary left behind.
  std::vector<std::string> Strays(const fs::path& Folder, std::vector<std::string> Known) {
    std::vector<std::string> s;
    for (const auto& e : fs::directory_iterator(Folder)) {
      const std::string n = e.path().filename().string();
      if (std::find(Known.begin(), Known.end(), n) == Known.end()) s.push_back(n);
    }
    return s;
  }
  mode_t old = 022;
  // gtest builds a new fixture object for each test, so this initialiser gives each one its own
  // folder, which TearDown removes.
  fs::path root = quellix::testing::MakeScratchDir("outfile");
};

const std::string kData = "new content\n";

TEST_F(OutputFile, EachKindOfTargetIsWrittenAsGnuToolsDo) {
  struct Case {
    const char* What;
    // Prepares the target; the empty text, or why this row cannot run here.
    std::function<std::string(const fs::path&)> Setup;
    const char* Error;  // part of the expected error, "" for success
    // May be empty, as in the "missing folder" row; the loop tests it first, since calling an
    // empty std::function throws.
    std::function<void(const fs::path&)> Check;
  };
  const fs::path dir = root / "d";
  const Case cases[] = {
      {"new file", [](const fs::path&) { return std::string(); }, "",
       [](const fs::path& t) {
         EXPECT_EQ(ReadAll(t), kData);
         // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
         EXPECT_EQ(StatOf(t).st_mode & 07777, 0644u);
       }},
      {"0640 file keeps its mode",
       [](const fs::path& t) {
         Put(t, "old", 0640);
         return std::string();
       },
       "",
       [](const fs::path& t) {
         EXPECT_EQ(ReadAll(t), kData);
         EXPECT_EQ(StatOf(t).st_mode & 07777, 0640u);
       }},
      {"0600 file keeps its mode",
       [](const fs::path& t) {
         Put(t, "old", 0600);
         return std::string();
       },
       "", [](const fs::path& t) { EXPECT_EQ(StatOf(t).st_mode & 07777, 0600u); }},
      {"link to a file is written through",
       [&](const fs::path& t) {
         Put(dir / "real", "old", 0640);
         // The link text is relative, so it resolves against the link's own folder and means
         // dir/real, whatever the working directory.
         fs::create_symlink("real", t);
         return std::string();
       },
       "",
       [&](const fs::path& t) {
         EXPECT_TRUE(fs::is_symlink(t));
         EXPECT_EQ(ReadAll(dir / "real"), kData);
         EXPECT_EQ(StatOf(dir / "real").st_mode & 07777, 0640u);
       }},
      {"link to a file still to be made",
       [](const fs::path& t) {
         fs::create_symlink("later", t);
         return std::string();
       },
       "",
       [&](const fs::path& t) {
         EXPECT_TRUE(fs::is_symlink(t));
         EXPECT_EQ(ReadAll(dir / "later"), kData);
       }},
      {"hard link stays one file",
       [&](const fs::path& t) {
         Put(t, "old");
         fs::create_hard_link(t, dir / "other");
         return std::string();
       },
       "",
       [&](const fs::path& t) {
         EXPECT_EQ(ReadAll(dir / "other"), kData);
         // Renaming a new file over the target would give it another inode with link count 1 and
         // leave "other" holding the old text.
         EXPECT_EQ(StatOf(t).st_ino, StatOf(dir / "other").st_ino);
         EXPECT_EQ(StatOf(t).st_nlink, 2u);
       }},
      {"another user's file keeps its owner",
       [](const fs::path& t) {
         Put(t, "old", 0666);
         if (::geteuid() != 0) return std::string("only root can give a file to another user");
         return ::chown(t.c_str(), 4321, 4321) == 0 ? std::string() : std::string("chown failed");
       },
       "",
       [](const fs::path& t) {
         EXPECT_EQ(ReadAll(t), kData);
         // Running as root, a replacement file would belong to uid 0 unless its owner were set.
         EXPECT_EQ(StatOf(t).st_uid, 4321u);
         EXPECT_EQ(StatOf(t).st_gid, 4321u);
       }},
      {"file in a folder closed to new files is written in place",
       [&](const fs::path& t) {
         Put(t, "old");
         ::chmod(dir.c_str(), 0555);
         // Mode bits don't stop root, so the row would prove nothing. The folder is already 0555
         // here, which is why the loop restores 0755 on the skip path too.
         if (::geteuid() == 0) return std::string("root may write any folder");
         return std::string();
       },
       "", [](const fs::path& t) { EXPECT_EQ(ReadAll(t), kData); }},
      {"new file in a read-only folder",
       [&](const fs::path&) {
         ::chmod(dir.c_str(), 0555);
         if (::geteuid() == 0) return std::string("root may write any folder");
         return std::string();
       },
       "Permission denied", [](const fs::path& t) { EXPECT_FALSE(fs::exists(t)); }},
      {"read-only file",
       [](const fs::path& t) {
         // The folder itself stays writable, so a rename could replace this file; the row demands
         // that its own mode is respected and the old text kept.
         Put(t, "old", 0444);
         if (::geteuid() == 0) return std::string("root may write any file");
         return std::string();
       },
       "Permission denied", [](const fs::path& t) { EXPECT_EQ(ReadAll(t), "old"); }},
      {"folder",
       [](const fs::path& t) {
         fs::create_directory(t);
         return std::string();
       },
       "Is a directory", [](const fs::path& t) { EXPECT_TRUE(fs::is_directory(t)); }},
      {"missing folder", [](const fs::path&) { return std::string(); }, "No such file or directory", {}},
      {"null device stays a device",
       [](const fs::path& t) {
         return ::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                    ? std::string()
                    : std::string("mknod is not permitted here: ") + std::strerror(errno);
       },
       "", [](const fs::path& t) { EXPECT_TRUE(S_ISCHR(StatOf(t).st_mode)); }},
      {"full device stays a device and says so",
       [](const fs::path& t) {
         // Writes to this device fail with ENOSPC, so the error has to come from writing the data,
         // not from opening the target.
         return ::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0
                    ? std::string()
                    : std::string("mknod is not permitted here: ") + std::strerror(errno);
       },
       "No space left on device", [](const fs::path& t) { EXPECT_TRUE(S_ISCHR(StatOf(t).st_mode)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each row starts from an empty folder, so no link or file of an earlier row can affect it.
    fs::remove_all(dir);
    fs::create_directory(dir);
    const fs::path target = std::string(c.What) == "missing folder" ? dir / "no/such/x" : dir / "target";
    const std::string skip = c.Setup(target);
    if (!skip.empty()) {
      std::printf("skipped \"%s\": %s\n", c.What, skip.c_str());
      ::chmod(dir.c_str(), 0755);
      continue;
    }
    std::string error;
    try {
      WriteOutputFile(target.string(), kData.data(), kData.size());
    } catch (const std::exception& e) {
      error = e.what();
    }
    ::chmod(dir.c_str(), 0755);
    if (*c.Error) {
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
      // The message must hold the full target path as well as the system's reason.
      EXPECT_NE(error.find(target.string()), std::string::npos) << "names the file: " << error;
    } else {
      EXPECT_EQ(error, "");
    }
    if (c.Check) c.Check(target);
    // Checked after failed writes too. The listed names are those the rows may create themselves;
    // anything else counts as a leftover.
    EXPECT_EQ(Strays(dir, {"target", "real", "later", "other", "no"}), std::vector<std::string>{});
  }
}

TEST_F(OutputFile, FifoGetsTheDataAndStaysAFifo) {
  const fs::path fifo = root / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO blocks until both ends are open, so the reader needs its own thread. With a
  // deferred launch it would not start until get(), which the blocked writer would never reach.
  auto reader = std::async(std::launch::async, [&] { return ReadAll(fifo); });
  WriteOutputFile(fifo.string(), kData.data(), kData.size());
  EXPECT_EQ(reader.get(), kData);
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
}

TEST_F(OutputFile, NothingReachesTheTargetBeforeCommit) {
  const fs::path t = root / "kept";
  Put(t, "old");
  {
    TOutputFile out(t.string());
    out.WriteBuffer(kData.data(), static_cast<std::int32_t>(kData.size()));
    // Read while the output object is still alive and holds the new data: the target must show the
    // old text even now.
    EXPECT_EQ(ReadAll(t), "old");
  }  // dropped without Commit, as when the writer fails half way
  EXPECT_EQ(ReadAll(t), "old");
  // Looked at after the inner scope has ended, so the destructor must have removed any temporary.
  EXPECT_EQ(Strays(root, {"kept"}), std::vector<std::string>{});
}

TEST(OutputFileNames, StandardOutputNames) {
  for (const char* n : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
    EXPECT_TRUE(IsStandardOutputName(n)) << n;
  // Only the exact name "-" counts: "./-" names an ordinary file called "-", and /dev/stderr is
  // another stream.
  for (const char* n : {"--", "stdout", "/dev/stderr", "./-"}) EXPECT_FALSE(IsStandardOutputName(n)) << n;
}

}  // namespace
