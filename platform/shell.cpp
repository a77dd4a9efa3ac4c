#include "platform/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quellix {

namespace {

TMessageHandler& Handler() {
  static TMessageHandler h;
  return h;
}

// A real folder (not a link) of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

}  // namespace

void ShowMessage(const std::string& Text) {
  if (Handler()) {
    Handler()(Text);
    return;
  }
  std::fprintf(stderr, "%s\n", Text.c_str());
  std::fflush(stderr);
}

TMessageHandler SetMessageHandler(TMessageHandler NewHandler) {
  TMessageHandler old = std::move(Handler());
  Handler() = std::move(NewHandler);
  return old;
}

std::string ProgramFilePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string PrivateTempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return WithSlash(runtime);

  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string fixed = base + "/quellix-" + std::to_string(::geteuid());
  ::mkdir(fixed.c_str(), 0700);
  if (IsPrivateFolder(fixed)) return fixed + "/";

  // The fixed name is taken by something we cannot trust: use a fresh
  // folder of our own for the rest of this run.
  static std::mutex lock;
  static std::string fresh;
  std::lock_guard<std::mutex> guard(lock);
  if (fresh.empty() || !IsPrivateFolder(fresh)) {
    std::string templ = fixed + "-XXXXXX";
    fresh = ::mkdtemp(templ.data()) ? templ : std::string();
  }
  return fresh.empty() ? fixed + "/" : fresh + "/";
}

}  // namespace quellix
