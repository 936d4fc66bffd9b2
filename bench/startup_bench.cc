// Start-up, the index rebuild and the list keys of the real program on a
// full-sized base of 32767 messages, each beside its anchor in the same
// run:
//
//   start to the first page         cat MSGIDX.BBS MSGINFO.BBS + 23 header
//                                   reads, on a terminal of the same size
//                                   (at most 2x)
//   start, every index entry        the start without deleted entries
//   deleted                         (at most 1.5x)
//   Alt-G, CPU                      cp MSGHDR.BBS (at most 2x)
//   one Down key at the last row,   read a key, one header read, one line
//   CPU                             drawn (at most 2x)
//   one PgDn, CPU                   read a key, 23 header reads, 23 lines
//                                   drawn (at most 3x)
//
// The program runs as a user runs it: tessel on a pseudo-terminal of 80x25
// with TERM=xterm-256color, its output read and thrown away. CPU times are
// the process's own, from /proc/<pid>/schedstat (nanoseconds).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/sample_base.h"
#include "core/context.h"
#include "msgbase/index_images.h"
#include "msgbase/index_rebuild.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

extern char** environ;

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;
using SteadyClock = std::chrono::steady_clock;

constexpr char kDown[] = "\x1b[B";
constexpr char kPgDn[] = "\x1b[6~";
constexpr char kEnd[] = "\x1b[F";

// A program on a pseudo-terminal of 80x25 of its own.
class PtyProgram {
 public:
  // Runs body in the child, with the terminal as its standard input and
  // output (body does not return).
  explicit PtyProgram(const std::function<void()>& body) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      body();
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
      close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads output until it holds needle (searched from the mark) or the
  // terminal closes; false on timeout or close without it.
  bool ReadUntil(const std::string& needle, int timeout_ms = 20000) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (output_.find(needle, mark_) == std::string::npos) {
      if (!Pump(end))
        return false;
    }
    return true;
  }
  // Reads until the terminal closes (the program ended).
  bool ReadToEnd(int timeout_ms = 20000) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (Pump(end)) {
    }
    return !open_;
  }
  // Reads until output came and then nothing more for quiet_ms.
  void ReadAnswer(int quiet_ms = 3) {
    const std::size_t before = output_.size();
    const auto end = SteadyClock::now() + std::chrono::seconds(5);
    while (output_.size() == before && Pump(end)) {
    }
    while (Pump(SteadyClock::now() + std::chrono::milliseconds(quiet_ms))) {
    }
  }
  void Mark() { mark_ = output_.size(); }
  void Send(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0)
      open_ = false;
  }
  // CPU time the program has used so far, in nanoseconds.
  std::uint64_t CpuNs() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    std::uint64_t ns = 0;
    in >> ns;
    return ns;
  }

 private:
  bool Pump(SteadyClock::time_point end) {
    if (!open_)
      return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
    if (left.count() <= 0)
      return false;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
      return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      open_ = false;  // EIO: the last holder of the terminal closed it
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool open_ = true;
  std::string output_;
  std::size_t mark_ = 0;
};

// The sample base again with every message deleted: each index entry says
// so, and the headers too, so the deleted check gives every node its
// number back.
class DeletedBase {
 public:
  DeletedBase() : base_("tessel-bench-deleted") {
    HeaderFile hf(RealFileSystem(), dir() + "/MSGHDR.BBS");
    if (!hf.Open(true))
      std::abort();
    std::vector<std::optional<MsgHdr>> headers;
    for (std::uint32_t r = 0; r < kMessages; ++r) {
      MsgHdr h = *hf.Read(r);
      h.msgattr |= kMsgDeleted;
      if (!hf.Write(r, h))
        std::abort();
      headers.push_back(h);
    }
    static_cast<void>(hf.Close());
    const IndexImages images = ComputeIndexImages(headers);
    WriteWholeFile(RealFileSystem(), dir() + "/MSGIDX.BBS", images.msgidx);
    WriteWholeFile(RealFileSystem(), dir() + "/MSGTOIDX.BBS", images.msgtoidx);
    WriteWholeFile(RealFileSystem(), dir() + "/MSGINFO.BBS", images.msginfo);
  }
  const std::string& dir() const { return base_.dir(); }

 private:
  bench::SampleBase base_;
};

const DeletedBase& Deleted() {
  static const DeletedBase base;
  return base;
}

// The child's side: tessel on the base of dir with its INI file.
std::function<void()> Tessel(const std::string& dir) {
  return [dir] {
    setenv("TESSEL_INI", (dir + "/tessel.ini").c_str(), 1);
    unsetenv("FD");
    if (chdir(dir.c_str()) != 0)
      _exit(126);
    execl(TESSEL_PROGRAM, TESSEL_PROGRAM, static_cast<char*>(nullptr));
  };
}

// Row 25 shows "F10 Menu" once the first page is there.
constexpr char kFirstPageShown[] = "Menu";

void StartToFirstPage(benchmark::State& state, const std::string& dir) {
  double cpu_ns = 0;
  for (auto _ : state) {
    const auto start = SteadyClock::now();
    PtyProgram program(Tessel(dir));
    if (!program.started() || !program.ReadUntil(kFirstPageShown)) {
      state.SkipWithError("no first page");
      break;
    }
    const auto shown = SteadyClock::now();
    cpu_ns += static_cast<double>(program.CpuNs());
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
  // The program's own CPU time up to the first page (and a little beyond).
  state.counters["tessel_cpu_ms"] =
      benchmark::Counter(cpu_ns * 1e-6, benchmark::Counter::kAvgIterations);
}

void BM_StartToFirstPage(benchmark::State& state) {
  StartToFirstPage(state, Base().dir());
}
BENCHMARK(BM_StartToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_StartToFirstPageEveryEntryDeleted(benchmark::State& state) {
  StartToFirstPage(state, Deleted().dir());
}
BENCHMARK(BM_StartToFirstPageEveryEntryDeleted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);

// The anchor of the start: the index and the counters read whole and 23
// headers read one by one, all sent to a terminal of the same size.
void BM_AnchorStart(benchmark::State& state) {
  const std::string dir = Base().dir();
  for (auto _ : state) {
    const auto start = SteadyClock::now();
    PtyProgram program([dir] {
      const std::string command = "cd '" + dir +
                                  "' && cat MSGIDX.BBS MSGINFO.BBS && "
                                  "dd if=MSGHDR.BBS bs=187 count=23 status=none";
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    });
    if (!program.started() || !program.ReadToEnd()) {
      state.SkipWithError("anchor did not end");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
  }
}
BENCHMARK(BM_AnchorStart)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// CPU per key: keys sent one at a time, each once the answer to the one
// before has arrived (the main loop drops keys typed ahead of its turn).
void KeysCpu(benchmark::State& state, PtyProgram& program, const char* key) {
  for (auto _ : state) {
    const std::uint64_t before = program.CpuNs();
    program.Send(key);
    program.ReadAnswer();
    state.SetIterationTime(static_cast<double>(program.CpuNs() - before) * 1e-9);
  }
}

void BM_DownKeyAtTheLastRow(benchmark::State& state) {
  PtyProgram program(Tessel(Base().dir()));
  if (!program.started() || !program.ReadUntil(kFirstPageShown)) {
    state.SkipWithError("no first page");
    return;
  }
  program.ReadAnswer(200);
  program.Send(kEnd);  // the bar on the last row: every Down scrolls
  program.ReadAnswer();
  KeysCpu(state, program, kDown);
}
BENCHMARK(BM_DownKeyAtTheLastRow)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(
    2000);

void BM_PgDnKey(benchmark::State& state) {
  PtyProgram program(Tessel(Base().dir()));
  if (!program.started() || !program.ReadUntil(kFirstPageShown)) {
    state.SkipWithError("no first page");
    return;
  }
  program.ReadAnswer(200);
  KeysCpu(state, program, kPgDn);
}
BENCHMARK(BM_PgDnKey)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

// The anchors of the keys: a curses program that reads a key, reads `lines`
// headers and draws as many list lines.
std::function<void()> KeyAnchor(int lines) {
  const std::string path = Base().dir() + "/MSGHDR.BBS";
  return [path, lines] {
    const int fd = open(path.c_str(), O_RDONLY);
    initscr();
    raw();
    noecho();
    refresh();
    std::uint32_t recno = 0;
    char key[8];
    while (read(0, key, sizeof key) > 0) {
      for (int i = 0; i < lines; ++i) {
        MsgHdrBytes raw{};
        if (pread(fd, raw.data(), raw.size(), static_cast<off_t>(recno) * kMsgHdrSize) < 0)
          break;
        recno = (recno + 1) % kMessages;
        const MsgHdr h = *DecodeMsgHdr(raw);
        char line[96];
        std::snprintf(line, sizeof line, "%5d %-21.21s %-21.21s %-20.20s %-8.8s", h.msgnum,
                      h.whofrom.c_str(), h.whoto.c_str(), h.subject.c_str(), h.postdate.c_str());
        mvaddstr(lines == 1 ? 23 : 1 + i, 0, line);
      }
      refresh();
    }
    endwin();
    _exit(0);
  };
}

void AnchorKeys(benchmark::State& state, int lines) {
  PtyProgram program(KeyAnchor(lines));
  if (!program.started()) {
    state.SkipWithError("anchor not started");
    return;
  }
  program.ReadAnswer(200);
  KeysCpu(state, program, kDown);
}

void BM_AnchorDownKey(benchmark::State& state) {
  AnchorKeys(state, 1);
}
BENCHMARK(BM_AnchorDownKey)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

void BM_AnchorPgDnKey(benchmark::State& state) {
  AnchorKeys(state, 23);
}
BENCHMARK(BM_AnchorPgDnKey)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Alt-G as the command runs it: the box, the progress bar, the message
// (the wait for a key passes at once on the virtual clock).
void BM_AltGRebuildCpu(benchmark::State& state) {
  const std::string dir = Base().dir();
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  ScriptedInput input(clock);
  Keyboard keyboard(input, screen);
  struct Quiet : RebuildReporter {
    void Log(std::string_view) override {}
    void Alarm() override {}
  } reporter;
  HeaderFile hf(RealFileSystem(), dir + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  const ScreenBuffer list_screen;
  for (auto _ : state) {
    const double before = ThreadCpuSeconds();
    const Status st =
        RebuildIndexFilesShown(RealFileSystem(), dir, hf, screen, keyboard, reporter, list_screen);
    if (!st.ok()) {
      state.SkipWithError("rebuild failed");
      break;
    }
    state.SetIterationTime(ThreadCpuSeconds() - before);
  }
}
BENCHMARK(BM_AltGRebuildCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// The anchor of Alt-G: cp of MSGHDR.BBS, its CPU time from wait4.
void BM_AnchorCopyHeadersCpu(benchmark::State& state) {
  const std::string from = Base().dir() + "/MSGHDR.BBS";
  const std::string to = Base().dir() + "/MSGHDR.CPY";
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      execlp("cp", "cp", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) *
                               1e-6);
  }
  std::filesystem::remove(to);
}
BENCHMARK(BM_AnchorCopyHeadersCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace
}  // namespace tessel

BENCHMARK_MAIN();
