// The settings store with 10,000 people beside the same store with none, in
// one run, the two interleaved round by round; medians and ratios printed.
//
// Through the real program (build/app/quellix, offscreen, a fresh runtime
// folder per start):
//   start        exec to the first chart frame, as the program reports it
//                on QUELLIX_FIRST_FRAME_FD, with its peak resident memory;
//   term idle    SIGTERM a moment after the first frame until the process
//                has ended (saving its settings on the way);
//   term start   SIGTERM while the program starts and reads its store.
// In this process, with the main window (offscreen):
//   manager      a click on "Manager..." until the dialog has painted;
//   compat       the compatibility report's dialog the same way;
//   save         the Manager's Ok with one name changed (SavePersons);
//   term manager SIGTERM to a child whose Manager is open until it ended.
//
//   build/bench/bench_settings [rounds, default 9]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/fcompat.h"
#include "app/fmanager.h"
#include "app/main.h"
#include "app/udate.h"
#include "app/upersons.h"
#include "app/uregdata.h"
#include "app/usignals.h"

using namespace quellix;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const std::size_t n = V.size();
  return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

struct TStore {
  const char* Name;
  std::string Config;  // XDG_CONFIG_HOME
  std::map<std::string, std::vector<double>> Figures;
};

// A settings folder whose store holds Count people (and the main window's
// values, as after a first run).
std::string MakeStore(const std::string& Root, int Count) {
  const std::string config = Root + "/config" + std::to_string(Count);
  fs::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  TRegData reg;
  TPersons people;
  for (int n = 0; n < Count; ++n)
    people.push_back({"Person " + std::to_string(n) + (n % 3 ? "" : " \"Smith\""),
                      DayCount(1920 + n % 90, 1 + n % 12, 1 + n % 28)});
  if (!SavePersons(reg, people)) {
    std::fprintf(stderr, "cannot write the store in %s: %s\n", config.c_str(), reg.WriteError().c_str());
    std::exit(1);
  }
  reg.BeginUpdate();
  reg.SetStr("LZName", "Ann");
  reg.SetInt("LBorn", DayNumber(1975, 6, 2));
  reg.SetInt("showtip", 1);  // no tip window at start
  if (!reg.EndUpdate()) std::exit(1);
  return config;
}

// Waits for a line on Fd for up to Ms milliseconds.
bool ReadLine(int Fd, std::string& Line, int TimeoutMs) {
  Line.clear();
  const auto until = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (Clock::now() < until) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char c;
    const ssize_t n = ::read(Fd, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    Line += c;
  }
  return false;
}

// Waits for Pid to end; false if it did not within 5 s (it is then killed).
bool Reap(pid_t Pid, int& Status) {
  for (int i = 0; i < 5000; ++i) {
    if (::waitpid(Pid, &Status, WNOHANG) == Pid) return true;
    ::usleep(1000);
  }
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, &Status, 0);
  return false;
}

// One start of the real program. TermAfter < 0: runs to the first frame,
// then gets SIGTERM 300 ms later; otherwise gets SIGTERM TermAfter ms after
// exec. Records start (ms), peak (MB), term (ms).
struct TRun {
  double StartMs = -1, PeakMb = -1, TermMs = -1;
  bool CleanExit = false;
};
TRun RunProgram(const std::string& Program, const std::string& Config, const std::string& Root,
                int TermAfter) {
  static int serial = 0;
  const std::string runtime = Root + "/runtime" + std::to_string(++serial);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  int mark[2];
  if (::pipe2(mark, O_CLOEXEC) != 0) std::exit(1);
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(mark[1], 9);
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QUELLIX_FIRST_FRAME_FD", "9", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(mark[1]);
  TRun run;
  int status = 0;
  if (TermAfter >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(TermAfter));
    const auto k = Clock::now();
    ::kill(pid, SIGTERM);
    const bool ended = Reap(pid, status);
    run.TermMs = ended ? Ms(Clock::now() - k) : 5000;
  } else {
    std::string line;
    if (ReadLine(mark[0], line, 30000)) {
      run.StartMs = Ms(Clock::now() - t0);
      run.PeakMb = std::atof(line.substr(line.find(' ') + 1).c_str()) / 1024;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto k = Clock::now();
    ::kill(pid, SIGTERM);
    const bool ended = Reap(pid, status);
    run.TermMs = ended ? Ms(Clock::now() - k) : 5000;
  }
  run.CleanExit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  ::close(mark[0]);
  fs::remove_all(runtime);
  return run;
}

// A click on Open until the modal dialog it opens has painted, in ms.
double TimeDialog(const std::function<void()>& Open) {
  Clock::time_point t0, t1;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (d) {
      d->repaint();
      t1 = Clock::now();
      d->close();
    }
  });
  t0 = Clock::now();
  Open();
  return t1 > t0 ? Ms(t1 - t0) : -1;
}

// SIGTERM to a child of this process whose Manager is open, until it ended.
double TermWithManagerOpen(const std::string& Config) {
  int up[2];
  if (::pipe(up) != 0) std::exit(1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    TFMain f;
    CloseOnSignals(&f);
    f.show();
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget()) [[maybe_unused]]
          ssize_t n = ::write(up[1], "m", 1);
      });
      f.fpbut->click();
    });
    const int rc = QApplication::exec();
    ::_exit(rc);
  }
  ::close(up[1]);
  char c = 0;
  pollfd p{up[0], POLLIN, 0};
  const bool open = ::poll(&p, 1, 30000) > 0 && ::read(up[0], &c, 1) == 1;
  ::close(up[0]);
  const auto k = Clock::now();
  ::kill(pid, SIGTERM);
  int status = 0;
  const bool ended = Reap(pid, status);
  if (!open || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ended ? Ms(Clock::now() - k) : 5000;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string program = fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/quellix";
  if (!fs::exists(program)) {
    std::fprintf(stderr, "no %s: build it first\n", program.c_str());
    return 1;
  }
  char tmpl[] = "/tmp/quellix-bench-settings-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  QApplication app(argc, argv);

  TStore stores[] = {{"empty", MakeStore(root, 0), {}}, {"10,000", MakeStore(root, MaxPersons), {}}};
  const std::uintmax_t fileSize = fs::file_size(stores[1].Config + "/Brelvo/Quellix.reg");
  bool failed = false;
  for (int r = 0; r < rounds; ++r) {
    for (TStore& s : stores) {
      auto& f = s.Figures;
      const TRun start = RunProgram(program, s.Config, root, -1);
      if (start.StartMs < 0 || !start.CleanExit) {
        std::fprintf(stderr, "%s store: no first frame or no clean exit on SIGTERM\n", s.Name);
        failed = true;
      }
      f["start ms"].push_back(start.StartMs);
      f["peak MB"].push_back(start.PeakMb);
      f["term idle ms"].push_back(start.TermMs);
      // During the start: at 5, 20, 40 ms after exec by turns.
      const int at[] = {5, 20, 40};
      const TRun early = RunProgram(program, s.Config, root, at[r % 3]);
      f["term start ms"].push_back(early.TermMs);

      setenv("XDG_CONFIG_HOME", s.Config.c_str(), 1);
      {
        TFMain w;
        w.show();
        QElapsedTimer settle;  // the window's first frame and what follows it
        settle.start();
        while (settle.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
        f["manager ms"].push_back(TimeDialog([&] { w.fpbut->click(); }));
        f["compat ms"].push_back(TimeDialog([&] { w.DisplayCompatibilityReport1->trigger(); }));
        w.hide();
      }
      {
        TRegData reg;
        TPersons people = LoadPersons(reg);
        if (people.empty()) people.push_back({"Someone", DayCount(1980, 1, 1)});
        people[people.size() / 2].Name = "Changed " + std::to_string(r);
        const auto t0 = Clock::now();
        if (!SavePersons(reg, people)) failed = true;
        f["save ms"].push_back(Ms(Clock::now() - t0));
      }
      f["term manager ms"].push_back(TermWithManagerOpen(s.Config));
    }
  }
  std::printf("settings store, %d rounds, medians; store file with 10,000 people: %.1f MB\n", rounds,
              static_cast<double>(fileSize) / (1024 * 1024));
  std::printf("%-16s %12s %12s %10s\n", "", "empty", "10,000", "ratio");
  for (const auto& [what, values] : stores[0].Figures) {
    const double e = Median(values), p = Median(stores[1].Figures[what]);
    std::printf("%-16s %12.1f %12.1f %10.2f\n", what.c_str(), e, p, e > 0 ? p / e : 0.0);
  }
  const double peak = Median(stores[1].Figures["peak MB"]) - Median(stores[0].Figures["peak MB"]);
  std::printf("memory beyond the empty store at the first frame: %.1f MB\n", peak);
  fs::remove_all(root);
  return failed ? 1 : 0;
}
