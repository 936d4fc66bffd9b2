#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

namespace tessel {
namespace {

// Signals from outside that would end the process: the run ends through
// the fatal-error path, so a write in progress finishes or unwinds whole.
// The real-time signals (SIGRTMIN .. SIGRTMAX, known only at run time) end
// the process by default too and are handled the same way.
constexpr std::array<int, 13> kBreakSignals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGALRM,
                                               SIGUSR1, SIGUSR2, SIGXCPU,   SIGVTALRM,
                                               SIGPROF, SIGPWR,  SIGSTKFLT, SIGIO};
// Faults of the process itself: nothing more can run safely.
constexpr std::array<int, 7> kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGTRAP, SIGSYS};
// A write over the file-size limit or into a closed pipe is an error of
// that write, not the end of the process.
constexpr std::array<int, 2> kIgnoredSignals = {SIGXFSZ, SIGPIPE};
// Each signal takes one slot, so the signal numbers (the real-time ones
// included) always fit.
constexpr std::size_t kMaxHandled = NSIG;
constexpr std::size_t kMaxReset = 512;
// Room for the fatal handlers when the fault was a stack overflow.
constexpr std::size_t kAltStackSize = std::size_t{64} * 1024;

// What the signal handlers need. A handler can reach nothing but static
// storage, so this one record is process-wide: it is filled in before the
// handlers are installed and only read by them, except for the flags.
struct HandlerState {
  volatile std::sig_atomic_t installed = 0;
  volatile std::sig_atomic_t armed = 0;
  volatile std::sig_atomic_t break_flag = 0;
  volatile std::sig_atomic_t resize_flag = 0;
  volatile std::sig_atomic_t suspended = 0;
  int tty_fd = -1;
  bool have_modes = false;
  termios modes{};
  char reset[kMaxReset] = {};
  volatile std::sig_atomic_t reset_length = 0;
  int wake_write = -1;
  std::size_t handled = 0;  // slots of signals and previous in use
  std::array<int, kMaxHandled> signals{};
  std::array<struct sigaction, kMaxHandled> previous{};
  std::terminate_handler previous_terminate = nullptr;
  char* alt_stack = nullptr;
};
HandlerState g_state;  // NOLINT: the handlers' only way to their state

// The temporary files' list, in static storage for the crash handlers: a
// slot's path is complete before its flag is set and the flag is cleared
// before the path changes.
constexpr std::size_t kMaxPath = 4096;
struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  char path[kMaxPath] = {};
};
std::array<TemporarySlot, kMaxTemporaryFiles> g_temporary;  // NOLINT: see g_state

void RemoveListed() {
  int saved_errno = errno;
  for (TemporarySlot& slot : g_temporary) {
    if (slot.used) {
      unlink(slot.path);
      slot.used = 0;
    }
  }
  errno = saved_errno;
}

void Wake() {
  int saved_errno = errno;
  if (g_state.wake_write >= 0) {
    char byte = 1;
    ssize_t ignored = write(g_state.wake_write, &byte, 1);  // a full pipe already wakes
    (void)ignored;
  }
  errno = saved_errno;
}

void RestoreNow() {
  if (!g_state.armed)
    return;
  int saved_errno = errno;
  const char* p = g_state.reset;
  std::size_t left = static_cast<std::size_t>(g_state.reset_length);
  while (left > 0) {
    ssize_t n = write(g_state.tty_fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (g_state.have_modes)
    tcsetattr(g_state.tty_fd, TCSANOW, &g_state.modes);
  errno = saved_errno;
}

void OnBreak(int sig) {
  if ((sig == SIGINT || sig == SIGQUIT) && g_state.suspended)
    return;
  g_state.break_flag = 1;
  Wake();
}

void OnResize(int) {
  g_state.resize_flag = 1;
  Wake();
}

void OnFatal(int) {
  RestoreNow();
  RemoveListed();
  _exit(0);
}

void OnTerminate() {
  RestoreNow();
  RemoveListed();
  // The previous handler reports the exception and aborts; SIGABRT then
  // ends the process with status 0.
  if (g_state.previous_terminate != nullptr)
    g_state.previous_terminate();
  std::abort();
}

bool Handle(std::size_t slot, int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  g_state.signals[slot] = sig;
  return sigaction(sig, &action, &g_state.previous[slot]) == 0;
}

}  // namespace

Result<std::unique_ptr<TerminalSignals>> TerminalSignals::Install(int tty_fd) {
  if (g_state.installed)
    return Status::Error("terminal signal handlers are already installed");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    return Status::Error(std::string("cannot create the signal pipe: ") + std::strerror(errno));
  }
  std::unique_ptr<TerminalSignals> signals(new TerminalSignals());
  signals->wake_read_ = fds[0];
  g_state.wake_write = fds[1];
  g_state.tty_fd = tty_fd;
  g_state.have_modes = tcgetattr(tty_fd, &g_state.modes) == 0;
  g_state.reset_length = 0;
  g_state.break_flag = 0;
  g_state.resize_flag = 0;
  g_state.suspended = 0;

  g_state.alt_stack = new char[kAltStackSize];
  stack_t stack{};
  stack.ss_sp = g_state.alt_stack;
  stack.ss_size = kAltStackSize;
  sigaltstack(&stack, nullptr);

  std::size_t slot = 0;
  bool ok = true;
  for (int sig : kBreakSignals)
    ok = Handle(slot++, sig, OnBreak, SA_RESTART) && ok;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    ok = Handle(slot++, sig, OnBreak, SA_RESTART) && ok;
  ok = Handle(slot++, SIGWINCH, OnResize, SA_RESTART) && ok;
  for (int sig : kFatalSignals)
    ok = Handle(slot++, sig, OnFatal, SA_ONSTACK | SA_NODEFER) && ok;
  for (int sig : kIgnoredSignals)
    ok = Handle(slot++, sig, SIG_IGN, 0) && ok;
  g_state.handled = slot;
  g_state.previous_terminate = std::set_terminate(OnTerminate);
  g_state.installed = 1;
  g_state.armed = 1;
  if (!ok)
    return Status::Error("cannot install the terminal signal handlers");
  return signals;
}

TerminalSignals::~TerminalSignals() {
  g_state.armed = 0;
  for (std::size_t slot = 0; slot < g_state.handled; ++slot) {
    sigaction(g_state.signals[slot], &g_state.previous[slot], nullptr);
  }
  std::set_terminate(g_state.previous_terminate);
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  delete[] g_state.alt_stack;
  g_state.alt_stack = nullptr;
  close(g_state.wake_write);
  close(wake_read_);
  g_state.wake_write = -1;
  g_state.installed = 0;
}

void TerminalSignals::SetResetSequence(std::string_view bytes) {
  std::size_t n = std::min(bytes.size(), kMaxReset);
  g_state.reset_length = 0;  // a crash meanwhile writes nothing half-copied
  std::memcpy(g_state.reset, bytes.data(), n);
  g_state.reset_length = static_cast<std::sig_atomic_t>(n);
}

void TerminalSignals::SetSuspended(bool suspended) {
  g_state.suspended = suspended ? 1 : 0;
}

TerminalSignals::Pending TerminalSignals::TakePending() {
  char buffer[64];
  while (read(wake_read_, buffer, sizeof buffer) > 0) {
  }
  Pending pending;
  pending.resized = g_state.resize_flag != 0;
  g_state.resize_flag = 0;
  pending.break_requested = g_state.break_flag != 0;
  return pending;
}

bool TerminalSignals::BreakRequested() const {
  return g_state.break_flag != 0;
}

void RestoreTerminalAfterCrash() {
  RestoreNow();
}

void IgnoreWriteSignals() {
  for (int sig : kIgnoredSignals)
    signal(sig, SIG_IGN);
}

void ListTemporaryFile(const std::string& path) {
  if (path.empty() || path.size() >= kMaxPath)
    return;
  for (TemporarySlot& slot : g_temporary) {
    if (!slot.used) {
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used = 1;
      return;
    }
  }
}

void UnlistTemporaryFile(const std::string& path) {
  for (TemporarySlot& slot : g_temporary) {
    if (slot.used && path == slot.path)
      slot.used = 0;
  }
}

void RemoveTemporaryFiles() {
  RemoveListed();
}

std::vector<std::string> ListedTemporaryFiles() {
  std::vector<std::string> out;
  for (const TemporarySlot& slot : g_temporary) {
    if (slot.used)
      out.emplace_back(slot.path);
  }
  return out;
}

}  // namespace tessel
