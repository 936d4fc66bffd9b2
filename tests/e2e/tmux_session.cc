#include "tests/e2e/tmux_session.h"

#include "platform/paths.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace tessel::e2e {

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

std::string TmuxSession::Tmux(const std::string& args) const {
  return RunCapture("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::string& keys) {
  Tmux("send-keys -t " + target_ + " " + keys);
}

void TmuxSession::SendText(const std::string& text) {
  Tmux("send-keys -t " + target_ + " -l " + QuoteForShell(text));
}

std::vector<std::string> TmuxSession::Capture() const {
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
  for (const std::string& row : Capture())
    out += "|" + row + "|\n";
  return out;
}

}  // namespace tessel::e2e
