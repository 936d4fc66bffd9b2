/*
 * Forks a child for the work and tells the parent how it ended. Text the work sends comes back
 * over a pipe, standard error goes to a temporary file, and an alarm set in the child bounds the
 * time. The parent reads the pipe to its end, then collects the exit status and turns it into
 * words.
 */
#include "tests/reliability/isolated.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tessel::reliability {
namespace {

std::string LastLines(const std::string& path, int lines) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::size_t from = text.size();
  for (int i = 0; i <= lines && from > 0; ++i) {
    const std::size_t newline = text.rfind('\n', from - 1);
    if (newline == std::string::npos)
      return text;
    from = newline;
  }
  return text.substr(from == text.size() ? from : from + 1);
}

}  // namespace

IsolatedResult RunIsolated(
    const std::function<void(const std::function<void(const std::string&)>& send)>& work,
    int seconds) {
  IsolatedResult result;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    result.problem = "no pipe";
    return result;
  }
  char err_path[] = "/tmp/tessel-isolated-XXXXXX";
  const int err_fd = ::mkstemp(err_path);
  // The child inherits unflushed stdio buffers; without this, pending output could be printed
  // twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (err_fd >= 0)
      ::dup2(err_fd, 2);
    ::alarm(static_cast<unsigned>(seconds));
    const int out = pipe_fds[1];
    work([out](const std::string& text) {
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(out, text.data() + done, text.size() - done);
        if (n <= 0)
          break;
        done += static_cast<std::size_t>(n);
      }
    });
    // _exit flushes no stdio buffers and runs no exit handlers, which belong to the parent.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // Drain the pipe before waiting: a child blocked on a full pipe would never exit, and waitpid
  // would never return.
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.finished = true;
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    result.problem = "hung (no end within " + std::to_string(seconds) + " seconds)";
  } else if (WIFSIGNALED(status)) {
    result.problem = "crashed with signal " + std::to_string(WTERMSIG(status));
  } else {
    result.problem = "ended with status " + std::to_string(WEXITSTATUS(status));
  }
  if (err_fd >= 0) {
    if (!result.finished)
      result.stderr_tail = LastLines(err_path, 30);
    ::close(err_fd);
    ::unlink(err_path);
  }
  return result;
}

}  // namespace tessel::reliability
