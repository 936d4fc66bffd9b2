// The print command's pipe: /bin/sh -c command with its standard input on a
// non-blocking pipe and its standard output and errors on another, read
// while writing so a chatty command can never block on its own output.
#include "platform/print_pipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/child_spawn.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/system.h"

extern char** environ;

namespace tessel {
namespace {

// LastLine needs just the end of the output, so DrainOutput drops older text from the front beyond
// this size.
constexpr std::size_t kOutputKept = 4096;
constexpr int kExitNotFound = 127;
// How long a command whose input already failed may take to end: it has
// been given its time while the writes waited.
constexpr int kEndAfterFailureMs = 1000;

// Monotonic time, so setting the system clock can neither stretch nor cut short the limits
// measured with it.
std::uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

// Directories usually carry the execute bit as well and would pass access(), hence the test for a
// regular file.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A write into a pipe whose reader has gone fails with EPIPE instead of
// ending the process, whatever the process does with SIGPIPE.
ssize_t WriteWithoutSigpipe(int fd, const void* data, std::size_t size) {
  // SIGPIPE is blocked for this thread around the write, so a signal the write raises stays
  // pending and can be taken back before the old mask returns.
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  const ssize_t n = ::write(fd, data, size);
  const int saved = errno;
  // A SIGPIPE that was pending before the write is not ours and stays for its owner. Otherwise the
  // zero timeout collects the new one without waiting; left pending, it would be delivered as soon
  // as the mask is restored.
  if (n < 0 && saved == EPIPE && !was_pending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return n;
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Owns the child and the parent's ends of both pipes. pid_ is positive until the child has been
// reaped, and output_ becomes -1 at the end of the output. The first error is kept in error_ and
// every later Write or Close reports it again.
class ChildPipe : public PrintPipe {
 public:
  ChildPipe(std::string program, pid_t pid, int input, int output, int stall_ms)
      : program_(std::move(program)), pid_(pid), input_(input), output_(output),
        stall_ms_(stall_ms) {}

  // Without a Close the command is killed at once, not waited for; after a Close pid_ is already
  // -1 and just the output is left to close.
  ~ChildPipe() override {
    if (pid_ > 0) {
      CloseFd(input_);
      Kill();
    }
    CloseFd(output_);
  }

  Status Write(std::span<const std::uint8_t> data) override {
    if (!error_.empty())
      return Status::Error(error_);
    std::size_t done = 0;
    // The stall limit runs from the last byte accepted, not from the start of the call, so a slow
    // command that keeps reading can take a large block without an error.
    std::uint64_t last_progress = NowMs();
    while (done < data.size()) {
      const ssize_t n = WriteWithoutSigpipe(input_, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        last_progress = NowMs();
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        // The command has gone (EPIPE): what it said tells why.
        return Fail(StoppedText());
      }
      const std::uint64_t waited = NowMs() - last_progress;
      if (waited >= static_cast<std::uint64_t>(stall_ms_))
        return Fail(program_ + " does not take the output");
      // waited is below the limit here, so the rest is positive: with a limit of 30000 and 12000
      // ms waited, the poll may last 18000.
      WaitReady(static_cast<int>(static_cast<std::uint64_t>(stall_ms_) - waited));
    }
    return Status::Ok();
  }

  // Closing the input gives the command its end of file. pid_ is already -1 when StoppedText
  // reaped the child or Close ran before; then just the stored result is left to report.
  Status Close() override {
    CloseFd(input_);
    if (pid_ <= 0)
      return error_.empty() ? Status::Ok() : Status::Error(error_);
    const std::uint64_t start = NowMs();
    const int limit_ms = error_.empty() ? stall_ms_ : std::min(stall_ms_, kEndAfterFailureMs);
    int status = 0;
    for (;;) {
      // Read before each look at the child: one blocked on a full output pipe could not exit.
      DrainOutput();
      const pid_t waited = ::waitpid(pid_, &status, WNOHANG);
      if (waited == pid_)
        break;
      if (waited < 0 && errno != EINTR) {
        pid_ = -1;
        return Fail(program_ + " could not be watched");
      }
      const std::uint64_t elapsed = NowMs() - start;
      if (elapsed >= static_cast<std::uint64_t>(limit_ms)) {
        Kill();
        return Fail(program_ + " did not finish");
      }
      // Output, or the end of it, wakes the wait; a quiet child is looked
      // at again every 50 ms.
      pollfd fd{output_, POLLIN, 0};
      ::poll(&fd, output_ >= 0 ? 1 : 0, 50);
    }
    // Cleared as soon as the child is reaped, since the system may reuse the number and Kill must
    // not signal a stranger. The drain after it fetches what was written between the last read and
    // the exit.
    pid_ = -1;
    DrainOutput();
    if (!error_.empty())
      return Status::Error(error_);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      return Status::Ok();
    return Fail(FailureText(status));
  }

 private:
  Status Fail(std::string text) {
    if (error_.empty())
      error_ = std::move(text);
    return Status::Error(error_);
  }

  // Waits until the input takes bytes again (or the command ends), reading
  // its output meanwhile.
  void WaitReady(int timeout_ms) {
    // A closed output is left out of the poll; its hang-up would otherwise end each wait at once
    // and turn the loop in Write into a busy one.
    pollfd fds[2] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
    const int count = output_ >= 0 ? 2 : 1;
    if (::poll(fds, static_cast<nfds_t>(count), std::max(timeout_ms, 1)) > 0 && count == 2 &&
        (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      DrainOutput();
    }
  }

  void DrainOutput() {
    if (output_ < 0)
      return;
    char buf[1024];
    for (;;) {
      const ssize_t n = ::read(output_, buf, sizeof buf);
      if (n > 0) {
        output_text_.append(buf, static_cast<std::size_t>(n));
        // With 4000 bytes kept and 1024 read, the first 928 go and the newest 4096 stay.
        if (output_text_.size() > kOutputKept)
          output_text_.erase(0, output_text_.size() - kOutputKept);
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n == 0)
        CloseFd(output_);
      return;
    }
  }

  // The last line the command wrote, without control characters.
  std::string LastLine() const {
    // Trailing line ends and blanks go first, or the last line would be empty: "busy\nno
    // paper\r\n" gives "no paper".
    std::string text = output_text_;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    const std::size_t from = text.find_last_of("\r\n");
    std::string line = from == std::string::npos ? text : text.substr(from + 1);
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 32)
        c = ' ';
    }
    return line;
  }

  // Why the command stopped reading: it has ended (or is ending) and has
  // usually said something.
  std::string StoppedText() {
    // Waits up to a second for the exit, so that the final message and status can be had. A
    // command that merely closed its input keeps its pid_, and Close or the destructor deals with
    // it later.
    const std::uint64_t start = NowMs();
    int status = 0;
    while (NowMs() - start < 1000) {
      DrainOutput();
      const pid_t waited = ::waitpid(pid_, &status, WNOHANG);
      if (waited == pid_) {
        pid_ = -1;
        DrainOutput();
        return FailureText(status);
      }
      pollfd fd{output_, POLLIN, 0};
      ::poll(&fd, output_ >= 0 ? 1 : 0, 20);
    }
    const std::string line = LastLine();
    return line.empty() ? program_ + " stopped taking the output" : line;
  }

  // The command's own words win over its status; 127 is what the shell returns for a command it
  // cannot find.
  std::string FailureText(int status) const {
    const std::string line = LastLine();
    if (!line.empty())
      return line;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNotFound)
      return program_ + ": not found";
    if (WIFEXITED(status))
      return program_ + " ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
      return program_ + " ended by signal " + std::to_string(WTERMSIG(status));
    return program_ + " failed";
  }

  // The negative pid addresses the whole process group, which exists because StartPrintCommand
  // made the child its leader. SIGKILL cannot be caught, so the blocking waitpid that reaps the
  // child follows it.
  void Kill() {
    if (pid_ <= 0)
      return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  std::string program_;
  pid_t pid_;
  int input_;
  int output_;
  int stall_ms_;
  std::string output_text_;
  std::string error_;
};

}  // namespace

std::string CommandProgram(const std::string& command) {
  std::size_t at = 0;
  for (;;) {
    at = command.find_first_not_of(" \t", at);
    if (at == std::string::npos)
      return "";
    const std::size_t end = command.find_first_of(" \t", at);
    // An "=" counts as an assignment when a name stands before it without a "/": "A=/x lp" gives
    // "lp", but "./a=b" and "=b" are programs themselves.
    std::string word = command.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Assignments in front of a command only set its environment.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0 || word.find('/') < equals)
      return word;
    if (end == std::string::npos)
      return "";
    at = end;
  }
}

bool PrintCommandAvailable(const std::string& command, const System& system) {
  const std::string program = CommandProgram(command);
  if (program.empty())
    return false;
  if (program.find('/') != std::string::npos)
    return IsExecutableFile(program);
  for (const std::string& dir : SearchPath(system)) {
    if (IsExecutableFile(JoinPath(dir.empty() ? "." : dir, program)))
      return true;
  }
  return false;
}

Result<std::unique_ptr<PrintPipe>> StartPrintCommand(const std::string& command,
                                                     const System& system, int stall_ms) {
  const std::string program = CommandProgram(command);
  if (!PrintCommandAvailable(command, system))
    return Status::Error((program.empty() ? std::string("no print command") : program) +
                         ": not found");
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  // Close-on-exec keeps the parent's ends out of the child. If the command inherited the write end
  // of its own input, it would never see the end of file. The dup2 copies below do not carry the
  // flag.
  if (::pipe2(input, O_CLOEXEC) != 0)
    return Status::Error(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(output, O_CLOEXEC) != 0) {
    const int saved = errno;
    ::close(input[0]);
    ::close(input[1]);
    return Status::Error(std::string("pipe: ") + std::strerror(saved));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  ChildSpawnAttributes attributes;
  // A group of its own: the command never competes for the terminal, and a
  // stuck one is killed with everything it started.
  posix_spawnattr_setpgroup(attributes.get(), 0);
  attributes.AddFlags(POSIX_SPAWN_SETPGROUP);

  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  std::string text = command;
  char* argv[] = {shell.data(), dash_c.data(), text.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, shell.c_str(), &actions, attributes.get(), argv, environ);
  // The parent gives up the child's ends here; holding them, it would never get EPIPE from a write
  // nor the end of the output from a read.
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    ::close(input[1]);
    ::close(output[0]);
    return Status::Error(program + ": " + std::strerror(spawned));
  }
  ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
  // A limit of at least 1 ms, since with 0 the first full pipe would count as a stall.
  return std::unique_ptr<PrintPipe>(
      new ChildPipe(program, pid, input[1], output[0], std::max(stall_ms, 1)));
}

}  // namespace tessel
