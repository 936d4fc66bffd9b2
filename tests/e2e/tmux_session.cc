/*
 * Runs a command in a detached tmux server of its own, types keys into it and reads its screen
 * back as text. The methods build command lines for Tmux(), which runs them through RunCapture()
 * and returns what tmux printed; screen contents are not cached, so each query asks tmux afresh.
 * SendKeys() and SendText() first watch /proc until the foreground processes sleep waiting for
 * input, while WaitFor() and WaitGone() poll the screen. The constructor starts the server and the
 * destructor kills it.
 */
#include "tests/e2e/tmux_session.h"

#include "platform/paths.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tessel::e2e {

namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The fields of /proc/<pid>/stat behind the command name: state, ppid,
// pgrp, session, tty_nr, tpgid, ...; empty when the process is gone.
std::vector<std::string> StatAfterName(int pid) {
  const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields;
  // The command name may itself hold blanks and brackets, so the last ')' ends it: "12 (a) b) S 1
  // 12" gives S, 1, 12.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return fields;
  std::istringstream rest(stat.substr(close + 1));
  for (std::string field; rest >> field;)
    fields.push_back(field);
  return fields;
}

// Whether a process sleeps in a wait that takes input: read, or poll and
// select with at least one descriptor (a poll on none is a plain sleep).
bool SleepsOnInput(int pid) {
  const std::vector<std::string> fields = StatAfterName(pid);
  if (fields.empty() || fields[0] != "S")
    return false;
  std::istringstream call(FirstLine("/proc/" + std::to_string(pid) + "/syscall"));
  long number = -1;
  std::string arg1;
  std::string arg2;
  call >> number >> arg1 >> arg2;
  const long first = std::strtol(arg1.c_str(), nullptr, 16);
  const long second = std::strtol(arg2.c_str(), nullptr, 16);
  // The numbers are those of x86-64 Linux and mean other calls on other architectures.
  switch (number) {
    case 0:  // read
      return true;
    case 7:    // poll(fds, nfds, timeout)
    case 271:  // ppoll
      return second > 0;
    case 23:   // select(nfds, ...)
    case 270:  // pselect6
      return first > 0;
    default:
      return false;
  }
}

// The processes of a process group.
std::vector<int> GroupMembers(int pgrp) {
  std::vector<int> members;
  DIR* proc = opendir("/proc");
  if (proc == nullptr)
    return members;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0)
      continue;
    const std::vector<std::string> fields = StatAfterName(pid);
    if (fields.size() > 2 && std::atoi(fields[2].c_str()) == pgrp)
      members.push_back(pid);
  }
  closedir(proc);
  return members;
}

}  // namespace

// Returns standard output only and drops the exit status; a command that cannot be started looks
// like one that printed nothing.
std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

TmuxSession::TmuxSession(const std::string& command, int width, int height,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  static int counter = 0;
  // Process id and counter make the socket name unique, so parallel test processes and several
  // sessions in one test do not share a server.
  socket_ = "tessel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  target_ = "e2e";
  std::string exports;
  for (const auto& [name, value] : env)
    exports += name + "=" + QuoteForShell(value) + " ";
  // remain-on-exit keeps the pane (and its last screen) after the program ends.
  std::string args = "-f /dev/null new-session -d -s " + target_ + " -x " + std::to_string(width) +
                     " -y " + std::to_string(height) + " " +
                     QuoteForShell("env " + exports + command) +
                     " \\; set-option -g remain-on-exit on \\; set-option -g status off"
                     " \\; set-option -g window-size manual";
  Tmux(args);
  Resize(width, height);
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
}

// Error text is discarded, so a failed call looks like empty output; the queries below give that a
// fixed meaning.
std::string TmuxSession::Tmux(const std::string& args) const {
  return RunCapture("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

// The keys are sent even if the wait times out. They are not quoted, so one string can hold
// several tmux key names.
void TmuxSession::SendKeys(const std::string& keys) {
  WaitUntilReading();
  SendKeysNow(keys);
}

void TmuxSession::SendKeysNow(const std::string& keys) {
  Tmux("send-keys -t " + target_ + " " + keys);
}

void TmuxSession::SendText(const std::string& text) {
  WaitUntilReading();
  Tmux("send-keys -t " + target_ + " -l " + QuoteForShell(text));
}

// True once every member of the foreground process group sleeps on input, or nobody is left; false
// after the timeout.
bool TmuxSession::WaitUntilReading(std::chrono::milliseconds timeout) const {
  auto reading = [this] {
    const int pane = PanePid();
    if (pane == 0)
      return true;  // nobody left to lose the keys
    const std::vector<std::string> fields = StatAfterName(pane);
    if (fields.size() < 6)
      return true;
    // Field 5 is tpgid, the terminal's foreground group; without one the pane's own process id
    // serves as the group.
    const int foreground = std::atoi(fields[5].c_str());
    const std::vector<int> members = GroupMembers(foreground > 0 ? foreground : pane);
    if (members.empty())
      return false;
    for (int pid : members) {
      if (!SleepsOnInput(pid))
        return false;
    }
    return true;
  };
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (reading()) {
      // A second look 10 ms later rejects a sleep that was only a brief stop between two pieces of
      // work.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (reading())
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> TmuxSession::Capture() const {
  // -N keeps trailing blanks, so rows can be compared up to the right edge.
  std::string text = Tmux("capture-pane -p -N -t " + target_);
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

std::string TmuxSession::CaptureEscapes() const {
  return Tmux("capture-pane -p -e -N -t " + target_);
}

// Searches row by row, so a text that wraps is not found, and one shown for less than a polling
// step may be missed.
bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& row : Capture()) {
      if (row.find(text) != std::string::npos)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::WaitGone(const std::string& text, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    bool found = false;
    for (const std::string& row : Capture()) {
      if (row.find(text) != std::string::npos)
        found = true;
    }
    if (!found)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TmuxSession::Resize(int width, int height) {
  Tmux("resize-window -t " + target_ + " -x " + std::to_string(width) + " -y " +
       std::to_string(height));
}

void TmuxSession::KillPane() {
  Tmux("kill-pane -t " + target_);
}

int TmuxSession::PanePid() const {
  std::string out = Tmux("display-message -p -t " + target_ + " '#{pane_dead} #{pane_pid}'");
  if (out.empty() || out[0] == '1')
    return 0;
  // The output is like "0 4711": the first two characters are the flag and a blank, leaving 4711.
  return std::atoi(out.c_str() + 2);
}

bool TmuxSession::PaneDead() const {
  std::string out = Tmux("display-message -p -t " + target_ + " '#{pane_dead}'");
  return out.empty() || out[0] == '1';
}

bool TmuxSession::CursorVisible() const {
  std::string out = Tmux("display-message -p -t " + target_ + " '#{cursor_flag}'");
  return !out.empty() && out[0] == '1';
}

bool TmuxSession::AlternateScreen() const {
  std::string out = Tmux("display-message -p -t " + target_ + " '#{alternate_on}'");
  return !out.empty() && out[0] == '1';
}

std::string TmuxSession::Dump() const {
  std::string out;
  // The bars make trailing blanks visible in a failure message.
  for (const std::string& row : Capture())
    out += "|" + row + "|\n";
  return out;
}

}  // namespace tessel::e2e
