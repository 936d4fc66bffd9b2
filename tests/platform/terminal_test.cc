#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal_input.h"
#include "platform/terminal_style.h"

namespace tessel {
namespace {

using Clock = std::chrono::steady_clock;

// A child process on a pseudo-terminal of its own: the test reads what it
// draws, types at it, resizes it and hears from it through a report pipe.
// Every wait has a limit, so a broken child fails the test instead of
// hanging it.
class PtyChild {
 public:
  PtyChild(int cols, int rows, const char* term, std::function<int(int report_fd)> body) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      return;
    int report[2];
    if (pipe(report) != 0)
      return;
    fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      close(report[0]);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (slave_ > 2)
        close(slave_);
      setenv("TERM", term, 1);
      _exit(body(report[1]));
    }
    close(report[1]);
    report_ = report[0];
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (report_ >= 0)
      close(report_);
    if (master_ >= 0)
      close(master_);
    if (slave_ >= 0)
      close(slave_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

  // Reads the terminal output until it holds needle (counted from `from`).
  bool ReadUntil(const std::string& needle, std::size_t from = 0, int timeout_ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output_.find(needle, from) == std::string::npos) {
      if (Clock::now() >= end)
        return false;
      Pump(end);
    }
    return true;
  }

  // The next line the child reports, without its newline.
  std::optional<std::string> Report(int timeout_ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      std::size_t nl = reports_.find('\n');
      if (nl != std::string::npos) {
        std::string line = reports_.substr(0, nl);
        reports_.erase(0, nl + 1);
        return line;
      }
      if (Clock::now() >= end)
        return std::nullopt;
      Pump(end);
    }
  }

  void Send(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    EXPECT_EQ(n, static_cast<ssize_t>(bytes.size()));
  }

  // The line drops: the terminal's side is closed.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  void Resize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // The child's exit status; -1 if it died of a signal or did not end.
  int Finish(int timeout_ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= end)
        return -1;
      Pump(Clock::now() + std::chrono::milliseconds(20));
    }
    reaped_ = true;
    while (Pump(Clock::now() + std::chrono::milliseconds(10))) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The terminal's modes now, read through the test's own slave descriptor.
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  // Takes in what the terminal and the report pipe have, waiting at most
  // until end; true when bytes came.
  bool Pump(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd fds[2] = {{master_, POLLIN, 0}, {report_eof_ ? -1 : report_, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(std::max<long>(left.count(), 0))) <= 0)
      return false;
    char buffer[4096];
    bool got = false;
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        got = true;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(report_, buffer, sizeof buffer);
      if (n > 0) {
        reports_.append(buffer, static_cast<std::size_t>(n));
        got = true;
      } else {
        report_eof_ = true;
      }
    }
    return got;
  }

  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool report_eof_ = false;
  std::string output_;
  std::string reports_;
};

void Say(int fd, const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
}

// An image with a yellow-on-blue box and a white-on-red word in it.
ScreenBuffer BoxImage() {
  ScreenBuffer screen;
  screen.Fill(Cell{' ', 0x1E});
  const std::uint8_t kTop[] = {0xDA, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xBF};
  const std::uint8_t kBottom[] = {0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xD9};
  for (int i = 0; i < 8; ++i) {
    screen.At(2 + i, 2) = Cell{kTop[i], 0x1E};
    screen.At(2 + i, 4) = Cell{kBottom[i], 0x1E};
  }
  screen.At(2, 3) = Cell{0xB3, 0x1E};
  screen.At(9, 3) = Cell{0xB3, 0x1E};
  const char kWord[] = "Tessel";
  for (int i = 0; i < 6; ++i)
    screen.At(3 + i, 3) = Cell{static_cast<std::uint8_t>(kWord[i]), 0x4F};
  return screen;
}

std::string KeyText(const std::optional<BiosKey>& key) {
  if (!key)
    return "none";
  return std::to_string(key->ch) + "/" + std::to_string(key->scan);
}

// Opens the terminal, shows the box, reports "ready", reads one key and
// reports it, closes the terminal.
int ShowBoxAndReadKey(int report) {
  auto terminal = OpenTerminal();
  if (!terminal) {
    Say(report, "open failed: " + terminal.message());
    return 1;
  }
  (*terminal)->Present(BoxImage());
  Say(report, "ready " + std::to_string((*terminal)->Cols()) + "x" +
                  std::to_string((*terminal)->Rows()) +
                  ((*terminal)->Monochrome() ? " mono" : " colour"));
  bool woke = (*terminal)->Wait(5000);
  std::optional<BiosKey> key = (*terminal)->TakeKey();
  bool brk = (*terminal)->BreakRequested();
  terminal->reset();
  Say(report,
      std::string(woke ? "woke" : "timeout") + " key " + KeyText(key) + (brk ? " break" : ""));
  return 0;
}

// Waits for a break and tells whether the terminal is still there.
int WaitForBreakAndLookAtTheTerminal(int report) {
  auto terminal = OpenTerminal();
  if (!terminal) {
    Say(report, "open failed: " + terminal.message());
    return 1;
  }
  Say(report, "ready");
  (*terminal)->Wait(5000);
  const bool brk = (*terminal)->BreakRequested();
  const bool gone = (*terminal)->TerminalGone();
  terminal->reset();
  Say(report, std::string(brk ? "break" : "no break") + (gone ? " gone" : " there"));
  return 0;
}

// Runs f where no handler can catch what it throws: on a thread of its own,
// away from the test framework's handlers around the child.
void RunWithoutCatching(const std::function<void()>& f) {
  std::thread(f).join();
}

bool RawModes(const termios& m) {
  return !(m.c_lflag & ECHO) && !(m.c_lflag & ICANON) && !(m.c_lflag & ISIG) &&
         !(m.c_iflag & IXON) && !(m.c_iflag & ICRNL);
}
bool CookedModes(const termios& m) {
  return (m.c_lflag & ECHO) && (m.c_lflag & ICANON) && (m.c_lflag & ISIG);
}

TEST(TerminalPty, DrawsTheBoxReadsAKeyAndRestoresTheModes) {
  PtyChild child(80, 25, "xterm-256color", ShowBoxAndReadKey);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Report(), "ready 80x25 colour") << child.output();
  ASSERT_TRUE(child.ReadUntil("Tessel")) << child.output();
  EXPECT_TRUE(RawModes(child.Modes()));
  const std::string& out = child.output();
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);  // the alternate screen
  EXPECT_NE(out.find("┌──────┐"), std::string::npos);
  EXPECT_NE(out.find("│"), std::string::npos);
  EXPECT_NE(out.find("└──────┘"), std::string::npos);
  EXPECT_NE(out.find("\x1b[93m"), std::string::npos);     // bright yellow
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos);     // on blue
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos);     // bright white
  EXPECT_NE(out.find("\x1b[41m"), std::string::npos);     // on red
  EXPECT_NE(out.find("\x1b[?1006h"), std::string::npos);  // SGR mouse reports

  std::size_t before_key = out.size();
  child.Send("\x1b[1;5D");
  EXPECT_EQ(child.Report(), "woke key 0/115");
  EXPECT_EQ(child.Finish(), 0);
  EXPECT_TRUE(CookedModes(child.Modes()));
  EXPECT_NE(child.output().find("\x1b[?1049l", before_key), std::string::npos);
  EXPECT_NE(child.output().find("\x1b[?1000l", before_key), std::string::npos);
}

// The parameters of the SGR sequences written just before the first text
// (the run of CSI sequences that ends where text begins).
std::vector<int> AttributesBefore(const std::string& out, const std::string& text) {
  std::vector<int> params;
  std::size_t end = out.find(text);
  while (end != std::string::npos && end > 0) {
    std::size_t esc = out.rfind("\x1b[", end - 1);
    if (esc == std::string::npos)
      break;
    std::string body = out.substr(esc + 2, end - esc - 2);
    if (body.empty() || body.find_first_not_of("0123456789;") != body.size() - 1)
      break;
    if (body.back() == 'm') {
      int value = 0;
      for (char c : body) {
        if (c == ';' || c == 'm') {
          params.push_back(value);
          value = 0;
        } else {
          value = value * 10 + (c - '0');
        }
      }
    }
    end = esc;
  }
  return params;
}

bool Has(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

int Count(const std::string& text, char c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

// Only changed cells are sent; sounds ring the bell once each; the block
// cursor shows; a suspension hands the terminal over in its normal modes
// and resuming takes it back and draws the whole image again.
TEST(TerminalPty, ChangesSoundsCursorAndSuspension) {
  PtyChild child(80, 25, "xterm-256color", [](int report) {
    auto opened = OpenTerminal();
    if (!opened)
      return 1;
    Terminal& terminal = **opened;
    ScreenBuffer screen = BoxImage();
    terminal.Present(screen);
    terminal.SetCursor(CursorShape::kBlock, 5, 3);
    terminal.Sound(SoundEffect::kBeep);
    terminal.Sound(SoundEffect::kAlarm);
    Say(report, "ready");
    terminal.Wait(5000);
    terminal.TakeKey();
    screen.At(40, 10) = Cell{'Z', 0x1E};
    terminal.Present(screen);
    Say(report, "changed");
    terminal.Suspend();
    Say(report, "suspended");
    char line[16];
    ssize_t n = read(0, line, sizeof line);  // a child program's line, in cooked mode
    terminal.Resume();
    Say(report, "resumed " + std::to_string(n));
    bool woke = terminal.Wait(5000);
    Say(report, std::string(woke ? "woke" : "timeout") + " key " + KeyText(terminal.TakeKey()));
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Report(), "ready");
  ASSERT_TRUE(child.ReadUntil("└──────┘"));
  for (int i = 0; i < 100 && Count(child.output(), '\a') < 2; ++i)
    child.ReadUntil("\a", child.output().size(), 50);
  EXPECT_EQ(Count(child.output(), '\a'), 2);
  EXPECT_NE(child.output().find("\x1b[?25h"), std::string::npos);  // cursor shown
  EXPECT_NE(child.output().find("\x1b[2 q"), std::string::npos);   // as a steady block

  std::size_t mark = child.output().size();
  child.Send("n");
  ASSERT_EQ(child.Report(), "changed");
  ASSERT_TRUE(child.ReadUntil("Z", mark));
  std::string change = child.output().substr(mark);
  change = change.substr(0, change.find("\x1b[?1006l"));  // where the suspension begins
  EXPECT_EQ(change.find("Tessel"), std::string::npos) << change;
  EXPECT_EQ(change.find("─"), std::string::npos) << change;
  EXPECT_LT(change.size(), 64u) << change;

  ASSERT_EQ(child.Report(), "suspended");
  ASSERT_TRUE(child.ReadUntil("\x1b[?1049l", mark));
  EXPECT_TRUE(CookedModes(child.Modes()));
  mark = child.output().size();
  child.Send("ls\n");
  ASSERT_EQ(child.Report(), "resumed 3");
  ASSERT_TRUE(child.ReadUntil("└──────┘", mark));
  std::string resumed = child.output().substr(mark);
  EXPECT_NE(resumed.find("ls"), std::string::npos);  // echoed while the child had it
  EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(resumed.find("\x1b[?1000h"), std::string::npos);
  EXPECT_NE(resumed.find("Tessel"), std::string::npos);
  EXPECT_TRUE(RawModes(child.Modes()));
  child.Send("\x1bOP");
  EXPECT_EQ(child.Report(), "woke key 0/59");
  EXPECT_EQ(child.Finish(), 0);
}

// A list moved by one line goes out as a scroll of its rows and the new
// line, a small part of what redrawing its 23 rows would send.
TEST(TerminalPty, AListMovedByALineIsSentAsAScroll) {
  const auto list = [](int first) {
    ScreenBuffer screen;
    screen.Fill(Cell{' ', 0x1E});
    for (int row = 2; row <= 24; ++row) {
      const std::string text = "Message number " + std::to_string(first + row) + " from someone";
      for (std::size_t i = 0; i < text.size(); ++i)
        screen.At(static_cast<int>(i) + 2, row) = Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
    }
    return screen;
  };
  PtyChild child(80, 25, "xterm-256color", [&](int report) {
    auto opened = OpenTerminal();
    if (!opened)
      return 1;
    Terminal& terminal = **opened;
    terminal.Present(list(0));
    Say(report, "ready");
    terminal.Wait(5000);
    terminal.TakeKey();
    terminal.Present(list(1));
    Say(report, "scrolled");
    terminal.Wait(5000);
    terminal.TakeKey();
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Report(), "ready");
  ASSERT_TRUE(child.ReadUntil("Message number 24 from"));
  const std::size_t mark = child.output().size();
  child.Send("n");
  ASSERT_EQ(child.Report(), "scrolled");
  ASSERT_TRUE(child.ReadUntil("25 from", mark));
  child.ReadUntil("\x1b[1;25r", mark, 200);  // the region set back, when curses sends it
  const std::string change = child.output().substr(mark);
  EXPECT_NE(change.find("\x1b[2;24r"), std::string::npos) << change;  // the scroll region
  EXPECT_EQ(change.find("number 10 "), std::string::npos) << change;  // old lines not resent
  EXPECT_LT(change.size(), 200u) << change;
  child.Send("n");
  EXPECT_EQ(child.Finish(), 0);
}

// Ctrl-\ typed, and the signals an operator or the system sends, are the
// PC's Ctrl-Break; the wait ends at once.
TEST(TerminalPty, ControlBreakFromTheKeyAndFromSignals) {
  struct Row {
    const char* name;
    const char* bytes;  // typed, or null
    int signal;         // sent, or 0
  };
  const Row kRows[] = {
      {"ctrl-backslash", "\x1c", 0},
      {"SIGINT", nullptr, SIGINT},
      {"SIGTERM", nullptr, SIGTERM},
      {"SIGHUP", nullptr, SIGHUP},
  };
  for (const Row& row : kRows) {
    PtyChild child(80, 25, "xterm-256color", ShowBoxAndReadKey);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.Report(), "ready 80x25 colour") << row.name;
    if (row.bytes != nullptr)
      child.Send(row.bytes);
    if (row.signal != 0)
      kill(child.pid(), row.signal);
    EXPECT_EQ(child.Report(), "woke key none break") << row.name;
    EXPECT_EQ(child.Finish(), 0) << row.name;
    EXPECT_TRUE(CookedModes(child.Modes())) << row.name;
  }
}

// A break from a signal leaves the terminal there; a dropped line is gone.
TEST(TerminalPty, OnlyADroppedLineIsATerminalGone) {
  for (bool drop : {false, true}) {
    PtyChild child(80, 25, "xterm-256color", WaitForBreakAndLookAtTheTerminal);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.Report(), "ready");
    if (drop)
      child.HangUp();
    else
      kill(child.pid(), SIGHUP);
    EXPECT_EQ(child.Report(), drop ? "break gone" : "break there");
    EXPECT_EQ(child.Finish(), 0);
  }
}

// However narrow the terminal, the notice shows whole, broken at blanks.
TEST(TerminalNotice, WrapsAtBlanksToTheWidth) {
  struct Row {
    int width;
    std::vector<std::string> lines;
  };
  const std::string notice = TooSmallNotice(60, 15);
  const Row kRows[] = {
      {79, {notice}},
      {static_cast<int>(notice.size()), {notice}},
      {59, {"Tessel needs a terminal of at least 80x25 characters (now", "60x15)."}},
      {20, {"Tessel needs a", "terminal of at least", "80x25 characters", "(now 60x15)."}},
      {5,
       {"Tesse", "l", "needs", "a", "termi", "nal", "of at", "least", "80x25", "chara", "cters",
        "(now", "60x15", ")."}},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(WrapNotice(notice, row.width), row.lines) << row.width;
}

TEST(TerminalPty, SmallTerminalShowsANoticeUntilResized) {
  PtyChild child(60, 20, "xterm-256color", ShowBoxAndReadKey);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Report(), "ready 60x20 colour");
  ASSERT_TRUE(child.ReadUntil("60x20).")) << child.output();
  EXPECT_EQ(child.output().find("Tessel needs"), child.output().find("Tessel"));  // no image yet
  std::size_t mark = child.output().size();
  child.Resize(80, 25);
  ASSERT_TRUE(child.ReadUntil("┌──────┐", mark)) << child.output().substr(mark);
  child.Send("q");
  EXPECT_EQ(child.Report(), "woke key 113/0");
  EXPECT_EQ(child.Finish(), 0);
}

TEST(TerminalPty, TerminalWithoutColoursUsesTheMonochromeScheme) {
  PtyChild child(80, 25, "xterm-mono", [](int report) {
    auto terminal = OpenTerminal();
    if (!terminal) {
      Say(report, terminal.message());
      return 1;
    }
    ScreenBuffer screen;
    for (int i = 0; i < 4; ++i) {
      screen.At(1 + i, 1) = Cell{static_cast<std::uint8_t>("REV!"[i]), 0x70};
      screen.At(1 + i, 2) = Cell{static_cast<std::uint8_t>("BLD!"[i]), 0x0F};
    }
    (*terminal)->Present(screen);
    Say(report, (*terminal)->Monochrome() ? "mono" : "colour");
    (*terminal)->Wait(5000);
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Report(), "mono");
  ASSERT_TRUE(child.ReadUntil("BLD!")) << child.output();
  const std::string& out = child.output();
  // Reverse (7) just before REV!, bold (1) just before BLD!, in whichever
  // combined form the terminal's sgr string writes them.
  EXPECT_TRUE(Has(AttributesBefore(out, "REV!"), 7)) << out;
  EXPECT_TRUE(Has(AttributesBefore(out, "BLD!"), 1)) << out;
  EXPECT_FALSE(Has(AttributesBefore(out, "REV!"), 1)) << out;
  EXPECT_EQ(out.find("\x1b[3"), std::string::npos);  // no colour at all
  child.Send("x");
  EXPECT_EQ(child.Finish(), 0);
}

// Every way out hands the terminal back: modes restored, the shell's
// screen back, mouse reporting off, exit status 0.
TEST(TerminalPty, EveryExitPathRestoresTheTerminal) {
  struct Row {
    const char* name;
    void (*end)();
  };
  const Row kRows[] = {
      {"segmentation fault", [] { raise(SIGSEGV); }},
      {"bus error", [] { raise(SIGBUS); }},
      {"arithmetic trap", [] { raise(SIGFPE); }},
      {"abort", [] { std::abort(); }},
      {"uncaught exception", [] { throw std::runtime_error("uncaught"); }},
      {"std::terminate", [] { std::terminate(); }},
      {"exception unwinding", [] { throw std::logic_error("caught in main"); }},
  };
  for (const Row& row : kRows) {
    bool caught = std::string(row.name) == "exception unwinding";
    PtyChild child(80, 25, "xterm-256color", [&](int report) {
      auto run = [&] {
        auto terminal = OpenTerminal();
        if (!terminal)
          return;
        (*terminal)->Present(BoxImage());
        Say(report, "ready");
        row.end();
      };
      if (!caught) {
        RunWithoutCatching(run);
        return 3;
      }
      try {
        run();
      } catch (const std::exception&) {
        Say(report, "caught");
      }
      return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.Report(), "ready") << row.name;
    ASSERT_TRUE(child.ReadUntil("└──────┘")) << row.name;
    std::size_t mark = child.output().find("└──────┘");
    if (caught) {
      EXPECT_EQ(child.Report(), "caught");
    }
    EXPECT_EQ(child.Finish(), 0) << row.name;
    EXPECT_TRUE(CookedModes(child.Modes())) << row.name;
    EXPECT_NE(child.output().find("\x1b[?1049l", mark), std::string::npos) << row.name;
    EXPECT_NE(child.output().find("\x1b[?1000l", mark), std::string::npos) << row.name;
  }
}

TEST(Terminal, BadTerminalTypesAreAMessageNotAnExit) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalOptions options;
  options.term = "xterm-256color";
  options.in_fd = fds[0];
  options.out_fd = fds[1];
  auto not_a_terminal = OpenTerminal(options);
  EXPECT_FALSE(not_a_terminal.ok());
  EXPECT_EQ(not_a_terminal.message(), "Tessel needs a terminal: its input or output is not one.");
  options.term = "no-such-terminal-type";

  // On a real terminal the type is what fails.
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  options.in_fd = options.out_fd = slave;
  auto bad = OpenTerminal(options);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(),
            "Unknown terminal type \"no-such-terminal-type\" (set TERM to your terminal).");
  // A type without cursor addressing cannot show the screen at all.
  options.term = "dumb";
  auto dumb = OpenTerminal(options);
  EXPECT_FALSE(dumb.ok());
  EXPECT_EQ(dumb.message(), "Terminal type \"dumb\" cannot show a screen.");

  const char* saved = std::getenv("TERM");
  std::string saved_term = saved ? saved : "";
  unsetenv("TERM");
  options.term.clear();
  auto unset = OpenTerminal(options);
  EXPECT_FALSE(unset.ok());
  EXPECT_EQ(unset.message(), "The TERM environment variable is not set; Tessel needs a terminal.");
  if (saved)
    setenv("TERM", saved_term.c_str(), 1);
  close(master);
  close(slave);
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalStyle, AttributesOnEachKindOfTerminal) {
  struct Row {
    std::uint8_t attr;
    ColourDepth depth;
    CellStyle style;
  };
  auto S = [](int fg, int bg, bool bold = false, bool blink = false, bool reverse = false,
              bool underline = false) {
    return CellStyle{fg, bg, bold, blink, reverse, underline};
  };
  const Row kRows[] = {
      {0x1E, ColourDepth::kSixteen, S(11, 4)},  // yellow on blue
      {0x1E, ColourDepth::kEight, S(3, 4, true)},
      {0x4F, ColourDepth::kSixteen, S(15, 1)},              // white on red
      {0x31, ColourDepth::kSixteen, S(4, 6)},               // blue on cyan
      {0x74, ColourDepth::kSixteen, S(1, 7)},               // red on light grey
      {0x9C, ColourDepth::kSixteen, S(9, 4, false, true)},  // blinking light red
      {0x78, ColourDepth::kEight, S(0, 7, true)},
      {0x07, ColourDepth::kNone, S(7, 0)},
      {0x0F, ColourDepth::kNone, S(7, 0, true)},
      {0x70, ColourDepth::kNone, S(7, 0, false, false, true)},
      {0xF0, ColourDepth::kNone, S(7, 0, false, true, true)},
      {0x01, ColourDepth::kNone, S(7, 0, false, false, false, true)},
      {0x09, ColourDepth::kNone, S(7, 0, true, false, false, true)},
      // The shadow over 07h is dim, never brighter than what it shades.
      {0x08, ColourDepth::kNone, CellStyle{7, 0, false, false, false, false, true}},
      {0x08, ColourDepth::kSixteen, S(8, 0)},
  };
  for (const Row& row : kRows) {
    CellStyle got = StyleOf(row.attr, row.depth);
    EXPECT_EQ(got, row.style) << std::hex << int{row.attr} << " depth "
                              << static_cast<int>(row.depth);
  }
  EXPECT_EQ(ColourPairOf(S(15, 7), ColourDepth::kSixteen),
            ColourPairsNeeded(ColourDepth::kSixteen) - 1);
  // On 8 colours light grey on black is pair 0 and black on black takes its
  // number, so 64 pairs are enough.
  EXPECT_EQ(ColourPairOf(S(7, 0), ColourDepth::kEight), 0);
  EXPECT_EQ(ColourPairOf(S(0, 0), ColourDepth::kEight), 7);
  EXPECT_EQ(ColourPairOf(S(7, 7), ColourDepth::kEight), ColourPairsNeeded(ColourDepth::kEight) - 1);
}

// The terminal input on a pipe: what the terminal would send, written by
// the test.
class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    if (fds_[0] >= 0)
      close(fds_[0]);
    if (fds_[1] >= 0)
      close(fds_[1]);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int fds_[2] = {-1, -1};
};

TEST_F(TerminalInputTest, KeysArriveThroughWait) {
  TerminalInput input(fds_[0]);
  EXPECT_FALSE(input.Wait(0));
  EXPECT_FALSE(input.KeyWaiting());
  Type("a\x1b[1;5D\r");
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.TakeKey(), (BiosKey{'a', 0}));
  EXPECT_EQ(input.TakeKey(), (BiosKey{0, scan::kCtrlLeft}));
  EXPECT_TRUE(input.KeyWaiting());
  EXPECT_EQ(input.TakeKey(), (BiosKey{13, 0}));
  EXPECT_EQ(input.TakeKey(), std::nullopt);
  EXPECT_FALSE(input.BreakRequested());
}

TEST_F(TerminalInputTest, LoneEscArrivesAfterTheEscapeTimeout) {
  TerminalInput input(fds_[0]);
  Type("\x1b");
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.TakeKey(), (BiosKey{27, 0}));
}

TEST_F(TerminalInputTest, FlushDiscardsKeysMouseAndHalfSequences) {
  TerminalInput input(fds_[0]);
  input.SetMousePresent(true);
  Type("abc\x1b[<0;5;3M\x1b[1;");
  input.Flush();
  EXPECT_FALSE(input.KeyWaiting());
  EXPECT_EQ(input.Mouse().left_presses, 0);
  EXPECT_FALSE(input.Mouse().left);
  Type("5D");  // sent long after: plain keys, not the end of the dropped sequence
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.TakeKey(), (BiosKey{'5', 0}));
}

TEST_F(TerminalInputTest, MouseButtonsPointerAndPressCounters) {
  TerminalInput input(fds_[0]);
  input.SetMousePresent(true);
  Type("\x1b[<0;5;3M");
  ASSERT_TRUE(input.Wait(5000));
  MouseState m = input.Mouse();
  EXPECT_TRUE(m.left);
  EXPECT_FALSE(m.right);
  EXPECT_EQ(m.col0, 4);
  EXPECT_EQ(m.row0, 2);
  EXPECT_EQ(m.left_presses, 1);
  EXPECT_FALSE(input.Wait(0));  // nothing changed since
  Type("\x1b[<0;5;3m\x1b[<2;6;3M\x1b[<2;6;3m\x1b[<2;6;3M");
  ASSERT_TRUE(input.Wait(5000));
  m = input.Mouse();
  EXPECT_FALSE(m.left);
  EXPECT_TRUE(m.right);
  EXPECT_EQ(m.left_presses, 1);
  EXPECT_EQ(m.right_presses, 2);
  input.ClearPresses(true);
  EXPECT_EQ(input.Mouse().right_presses, 0);
  EXPECT_EQ(input.Mouse().left_presses, 1);
  Type("\x1b[<35;120;40M");  // beyond the image: at its edge
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.Mouse().col0, 79);
  EXPECT_EQ(input.Mouse().row0, 24);
  EXPECT_FALSE(input.KeyWaiting());
}

// The pointer cannot be put on the parking cell, so parking makes its
// present place count as that cell: only motion after parking moves the
// driver position, while clicks still see the real cell.
TEST_F(TerminalInputTest, ParkingMovesTheReferenceNotThePointer) {
  TerminalInput input(fds_[0]);
  input.SetMousePresent(true);
  input.ParkPointer(0, 1);  // before any report: the first one sets the reference
  Type("\x1b[<35;41;13M");  // motion to column 41, row 13
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.Mouse().col0, 0);
  EXPECT_EQ(input.Mouse().row0, 1);
  EXPECT_EQ(input.Mouse().cell_col0, 40);
  EXPECT_EQ(input.Mouse().cell_row0, 12);
  Type("\x1b[<35;41;16M");  // three rows further down
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.Mouse().row0, 4);
  EXPECT_EQ(input.Mouse().cell_row0, 15);
  input.ParkPointer(0, 1);  // parked again where it rests: no motion left
  EXPECT_EQ(input.Mouse().col0, 0);
  EXPECT_EQ(input.Mouse().row0, 1);
  EXPECT_EQ(input.Mouse().cell_row0, 15);
}

// While the small-terminal notice hides the screen, what is typed is
// dropped, but Ctrl-\ still breaks.
TEST_F(TerminalInputTest, DiscardingDropsKeysAndMouseButNotTheBreak) {
  TerminalInput input(fds_[0]);
  input.SetMousePresent(true);
  input.SetDiscarding(true);
  Type("y\r\x1b[<0;5;3M");
  EXPECT_FALSE(input.Wait(100));
  EXPECT_FALSE(input.KeyWaiting());
  EXPECT_EQ(input.Mouse().left_presses, 0);
  EXPECT_FALSE(input.BreakRequested());
  Type("\x1c");
  EXPECT_TRUE(input.Wait(5000));
  EXPECT_TRUE(input.BreakRequested());
  input.SetDiscarding(false);
  Type("n");
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_EQ(input.TakeKey(), (BiosKey{'n', 0}));
}

TEST_F(TerminalInputTest, ControlBackslashAndHangUpRequestBreak) {
  {
    TerminalInput input(fds_[0]);
    Type("\x1c");
    ASSERT_TRUE(input.Wait(-1));
    EXPECT_TRUE(input.BreakRequested());
    EXPECT_FALSE(input.KeyWaiting());
  }
  TerminalInput input(fds_[0]);
  input.SetMousePresent(true);
  Type("\x1b[<0;5;3M");  // the left button goes down, then the line drops
  ASSERT_TRUE(input.Wait(5000));
  EXPECT_TRUE(input.Mouse().left);
  close(fds_[1]);
  fds_[1] = -1;
  ASSERT_TRUE(input.Wait(-1));  // ends at once instead of waiting forever
  EXPECT_TRUE(input.BreakRequested());
  EXPECT_TRUE(input.Wait(-1));
  // No release can come any more: a button held then is up.
  EXPECT_FALSE(input.Mouse().left);
  EXPECT_EQ(input.Mouse().left_presses, 0);
}

// A break request alone leaves the terminal there; a dropped line is seen
// when asked, even before any wait read it.
TEST_F(TerminalInputTest, TerminalGoneOnlyAfterTheLineDropped) {
  TerminalInput input(fds_[0]);
  Type("\x1c");
  ASSERT_TRUE(input.Wait(-1));
  EXPECT_TRUE(input.BreakRequested());
  EXPECT_FALSE(input.TerminalGone());
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_TRUE(input.TerminalGone());
  EXPECT_TRUE(input.TerminalGone());
}

TEST_F(TerminalInputTest, SignalsWakeTheWait) {
  auto signals = TerminalSignals::Install(fds_[1]);
  ASSERT_TRUE(signals.ok());
  int resizes = 0;
  TerminalInput input(fds_[0], signals->get(), [&] { ++resizes; });
  raise(SIGWINCH);
  EXPECT_FALSE(input.Wait(0));
  EXPECT_EQ(resizes, 1);
  raise(SIGTERM);
  EXPECT_TRUE(input.Wait(-1));
  EXPECT_TRUE(input.BreakRequested());
}

}  // namespace
}  // namespace tessel
