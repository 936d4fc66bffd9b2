// Runs a program in a detached tmux pane of a chosen size, on a tmux server
// of its own, so the end-to-end tests can type keys and read the screen the
// way a user sees it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tessel::e2e {

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh) in a width x height pane.
  TmuxSession(const std::string& command, int width, int height,
              const std::vector<std::pair<std::string, std::string>>& env = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names ("Enter", "PageDown", "C-w", "M-x") or literal text,
  // sent once the program in the pane waits for input (WaitUntilReading):
  // the program empties the keyboard before it reads a command, so keys
  // that arrive while it is still busy with the last one are lost.
  void SendKeys(const std::string& keys);
  void SendText(const std::string& text);
  // The same at once, for keys meant to arrive while the program works
  // (a key that stops a scan).
  void SendKeysNow(const std::string& keys);
  // Waits until every process of the pane's foreground group sleeps in a
  // wait on input (poll or select on descriptors, or read), twice in a row;
  // false after the timeout (the keys are then sent anyway).
  bool WaitUntilReading(std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;
  // The pane as text, one line per row (trailing blanks kept to the width).
  std::vector<std::string> Capture() const;
  // The pane with its escape sequences (attributes), trailing cells kept.
  std::string CaptureEscapes() const;
  // Waits until some row contains `text`; false after the timeout.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  // Waits until no row contains `text`.
  bool WaitGone(const std::string& text,
                std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  void Resize(int width, int height);
  // Closes the pane: its terminal hangs up under the program.
  void KillPane();
  // pid of the pane's process; 0 when it has ended.
  int PanePid() const;
  bool PaneDead() const;
  bool CursorVisible() const;
  // True while the program in the pane draws on the alternate screen.
  bool AlternateScreen() const;
  std::string Dump() const;  // the captured rows, for failure messages

 private:
  std::string Tmux(const std::string& args) const;
  std::string socket_;
  std::string target_;
};

// Output of a shell command.
std::string RunCapture(const std::string& command);

}  // namespace tessel::e2e
