#include "pack/uwpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "platform/exception.h"
#include "platform/outfile.h"
#include "platform/resstream.h"
#include "platform/shell.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

const char kSomeError[] = "Some error accoured!";

std::string StripOneSlash(std::string folder) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// Pack names use backslashes; the file system uses "/".
std::string ToPackName(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
std::string ToLocalName(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Order of names within a folder: folded to upper case (so "_" comes after
// the letters), then as they are.
bool NameBefore(const std::string& a, const std::string& b) {
  const auto foldedLess = [](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(AsciiUpper(p)) < static_cast<unsigned char>(AsciiUpper(q));
    });
  };
  return foldedLess(a, b) || (!foldedLess(b, a) && a < b);
}

[[noreturn]] void SystemError(const std::string& what) {
  throw Exception(what + ": " + std::strerror(errno));
}

// Threads that compress the entries of a pack: the processors this process
// may run on (at most 16), or QUELLIX_PACK_THREADS when set (1 to 64).
int PackThreads() {
  if (const char* v = std::getenv("QUELLIX_PACK_THREADS")) {
    const int n = std::atoi(v);
    if (n >= 1 && n <= 64) return n;
  }
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::clamp(CPU_COUNT(&set), 1, 16);
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

// Files are compressed in pieces of up to this many bytes (whole blocks),
// several pieces at once.
constexpr std::int64_t kPiece = 32 * TLZRW1KH::BlockSize;

// One piece of one file: which, where, and what it became.
struct TPackJob {
  std::size_t Entry = 0;
  std::int64_t At = 0, Size = 0;
  bool First = false, Last = false;
  std::vector<std::uint8_t> Data;
  std::unique_ptr<TFastMemoryStream> Records;
  std::int32_t Stored = 0;
  std::exception_ptr Error;
  bool Done = false;
};

// Reads Job's piece of the file at Path and compresses it.
void PackPiece(TPackJob& Job, const std::string& Path, TLZRW1KH& Lz) {
  TFileStream f(Path, TFileMode::fmOpenReadShareDenyWrite);
  f.SetPosition(static_cast<std::int32_t>(Job.At));
  Job.Data.resize(static_cast<std::size_t>(Job.Size));
  std::int64_t got = 0;
  while (got < Job.Size) {
    const std::int32_t n = f.Read(Job.Data.data() + got, static_cast<std::int32_t>(Job.Size - got));
    if (n <= 0) break;  // the file became shorter since it was listed
    got += n;
  }
  Job.Data.resize(static_cast<std::size_t>(got));
  Job.Records = std::make_unique<TFastMemoryStream>();
  Job.Records->Grow(static_cast<std::int32_t>(got + got / 256 + 64));
  Lz.BytesOut = 0;
  Lz.CompressBlocks(Job.Data.data(), got, Job.Records.get());
  Job.Stored = Lz.BytesOut;
}

// What a pack of the files (names relative to folder, as ListFiles gives
// them) is made of: each file's path and entry name, and its pieces in order.
struct TPackPlan {
  std::vector<std::string> Paths, Names;
  std::vector<TPackJob> Jobs;
  std::int64_t Total = 0;
};

// Refuses what the pack cannot hold before anything is packed: names it
// cannot hold whole (never cut), and sizes beyond its signed 32-bit fields
// (each file's and their sum).
TPackPlan PlanFolderPack(const std::string& folder, const std::vector<std::string>& files) {
  const std::string prefix = ToPackName(folder);
  TPackPlan plan;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = plan.Paths.emplace_back(folder + ToLocalName(files[i]));
    const std::string& name = plan.Names.emplace_back(prefix + files[i]);
    if (name.size() > static_cast<std::size_t>(TMultiStream::MaxNameLength))
      throw Exception("\"" + Printable(path) + "\" cannot be packed: its entry name is " +
                      std::to_string(name.size()) + " bytes, a pack holds names of at most " +
                      std::to_string(TMultiStream::MaxNameLength));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) SystemError("Cannot read \"" + Printable(path) + "\"");
    const std::int64_t size = st.st_size;
    if (size > MaxPackSize)
      throw Exception("\"" + Printable(path) + "\" is " + std::to_string(size) +
                      " bytes; a pack holds files of at most 2 GiB - 1 bytes");
    plan.Total += size;
    std::int64_t at = 0;
    do {
      TPackJob job;
      job.Entry = i;
      job.At = at;
      job.Size = std::min(kPiece, size - at);
      job.First = at == 0;
      at += job.Size;
      job.Last = at >= size;
      plan.Jobs.push_back(std::move(job));
    } while (at < size);
  }
  if (plan.Total > MaxPackSize)
    throw Exception("the files come to " + std::to_string(plan.Total) +
                    " bytes; a pack holds at most 2 GiB - 1 bytes in all");
  return plan;
}

// Threads that read and compress the pieces of a plan in order, at most a
// few pieces ahead of the one being written, so the memory in use stays
// bounded whatever the number and size of the files. Destroying the pool
// stops and joins them however the writing ends.
class TPackPool {
 public:
  TPackPool(TPackPlan& Plan, int Threads) : FPlan(Plan), FAhead(static_cast<std::size_t>(Threads) + 2) {
    for (int t = 0; t < Threads; ++t) FPool.emplace_back([this] { Work(); });
  }
  ~TPackPool() {
    {
      std::lock_guard lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    for (auto& t : FPool) t.join();
  }
  TPackPool(const TPackPool&) = delete;
  TPackPool& operator=(const TPackPool&) = delete;

  // Job I once it is compressed.
  TPackJob& Wait(std::size_t I) {
    TPackJob& job = FPlan.Jobs[I];
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return job.Done; });
    return job;
  }
  // Jobs up to I are written: the threads may go further ahead.
  void Written(std::size_t I) {
    {
      std::lock_guard lock(FMutex);
      FWritten = I + 1;
    }
    FChanged.notify_all();
  }

 private:
  void Work() {
    TLZRW1KH lz;
    auto& jobs = FPlan.Jobs;
    for (;;) {
      std::unique_lock lock(FMutex);
      FChanged.wait(lock, [&] { return FStop || FNext >= jobs.size() || FNext < FWritten + FAhead; });
      if (FStop || FNext >= jobs.size()) return;
      TPackJob& job = jobs[FNext++];
      lock.unlock();
      try {
        PackPiece(job, FPlan.Paths[job.Entry], lz);
      } catch (...) {
        job.Error = std::current_exception();
      }
      lock.lock();
      job.Done = true;
      FChanged.notify_all();
    }
  }

  TPackPlan& FPlan;
  const std::size_t FAhead;  // pieces in hand beyond the one written
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::size_t FNext = 0, FWritten = 0;
  bool FStop = false;
  std::vector<std::thread> FPool;
};

// Writes the pieces in their order as they come from the pool, so the pack
// is the one a single thread makes; nothing reaches the pack's name before
// the pack is complete (TOutputFile). Answers the pack's size.
std::int64_t WritePieces(const std::string& PackFileName, TPackPlan& Plan, TPackPool& Pool,
                         const TProgressEvent& OnProgress) {
  TOutputFile out(PackFileName);
  TMultiStreamWriter writer(out, Plan.Total, OnProgress);
  for (std::size_t i = 0; i < Plan.Jobs.size(); ++i) {
    TPackJob& job = Pool.Wait(i);
    if (job.Error) std::rethrow_exception(job.Error);
    if (job.First) writer.BeginEntry(Plan.Names[job.Entry]);
    writer.AddBlocks(job.Data.data(), static_cast<std::int32_t>(job.Data.size()), *job.Records, job.Stored);
    if (job.Last) writer.EndEntry();
    std::vector<std::uint8_t>().swap(job.Data);  // gives the memory back
    job.Records.reset();
    Pool.Written(i);
  }
  writer.Finish();
  const std::int64_t packed = out.Size();
  out.Commit();
  return packed;
}

// Writes the files as a compressed pack: files are cut into pieces of whole
// blocks, compressed on several threads at once and written in order.
TWWWPackCreator::TPackSummary WriteFolderPack(const std::string& PackFileName, const std::string& folder,
                                              const std::vector<std::string>& files,
                                              const TProgressEvent& OnProgress) {
  TPackPlan plan = PlanFolderPack(folder, files);
  TPackPool pool(plan, PackThreads());
  const std::int64_t packed = WritePieces(PackFileName, plan, pool, OnProgress);
  return {static_cast<std::int64_t>(files.size()), plan.Total, packed};
}

}  // namespace

bool TWWWPackCreator::Fail(const std::string& Message, const std::string& Cause) {
  FLastError = Cause;
  ShowMessage(Message);
  return false;
}

void TWWWPackCreator::ForceFolders(const std::string& Path) {
  for (std::size_t k = 1; k < Path.size(); ++k)
    if (Path[k] == '/') ::mkdir(Path.substr(0, k).c_str(), 0777);  // failures do not matter
}

void TWWWPackCreator::ListFiles(std::vector<std::string>& List, const std::string& Folder,
                                const std::string& Prefix) {
  const std::string folder = StripOneSlash(Folder);
  const std::string path = folder.empty() ? "/" : folder;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
  if (!d) SystemError("Cannot list folder \"" + path + "\"");
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  if (errno != 0) SystemError("Cannot list folder \"" + path + "\"");
  std::sort(names.begin(), names.end(), NameBefore);
  if (names.empty() && !Prefix.empty() && Prefix != "\\") EmptyFolders.push_back(folder);
  for (const std::string& n : names) {
    struct stat st;
    const std::string full = folder + "/" + n;
    // The backslash separates folders in an entry name, so no name may hold one.
    if (n.find('\\') != std::string::npos)
      throw Exception("\"" + Printable(full) + "\" cannot be packed: packs use the backslash to separate folders");
    if (::lstat(full.c_str(), &st) != 0) SystemError("Cannot read \"" + full + "\"");
    if (S_ISDIR(st.st_mode))
      ListFiles(List, full, Prefix + n + "\\");
    else if (!S_ISLNK(st.st_mode) || (::stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)))
      List.push_back(Prefix + n);  // linked folders are not followed, so no walk can loop
  }
}

bool TWWWPackCreator::CreatePack(const std::string& PackFileName, const std::string& Folder) {
  try {
    const std::string folder = StripOneSlash(Folder);
    std::vector<std::string> files;
    EmptyFolders.clear();
    ListFiles(files, folder, "\\");
    LastPack = WriteFolderPack(PackFileName, folder, files, OnProgress);
  } catch (const std::exception& e) {
    return Fail(kSomeError, e.what());
  }
  FLastError.clear();
  ShowMessage("Done, saved into: " + PackFileName);
  return true;
}

bool TWWWPackCreator::ExtractStream(const std::string& Folder, TStream& Stream) {
  try {
    const std::string folder = StripOneSlash(Folder);
    // The folders on the way that this run makes go again when it fails.
    std::vector<std::string> missing;
    for (std::string f = folder; !f.empty() && f != "/" && f != "." && ::access(f.c_str(), F_OK) != 0;) {
      missing.push_back(f);
      const std::size_t slash = f.rfind('/');
      f = slash == std::string::npos ? "" : f.substr(0, slash);
    }
    ForceFolders(folder + "/");
    try {
      LastUnpack = UnpackStream(folder, Stream, OnProgress);
    } catch (...) {
      for (const std::string& f : missing) ::rmdir(f.c_str());
      throw;
    }
  } catch (const std::exception& e) {
    return Fail(kSomeError, e.what());
  }
  FLastError.clear();
  return true;
}

bool TWWWPackCreator::ExtractPackFile(const std::string& Folder, const std::string& PackFileName) {
  std::unique_ptr<TFileStream> f;
  try {
    f = std::make_unique<TFileStream>(PackFileName, TFileMode::fmOpenReadShareDenyWrite);
  } catch (const std::exception& e) {
    return Fail("Failed to read from " + PackFileName, e.what());
  }
  return ExtractStream(Folder, *f);
}

bool TWWWPackCreator::ExtractResource(const std::string& Folder, const std::string& ResourceName) {
  std::unique_ptr<TResourceStream> r;
  try {
    r = std::make_unique<TResourceStream>(ResourceName);
  } catch (const std::exception& e) {
    return Fail("Failed to read from resource " + ResourceName, e.what());
  }
  return ExtractStream(Folder, *r);
}

}  // namespace quellix
