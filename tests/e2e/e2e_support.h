// The frame of the end-to-end tests: a fresh directory with a sample base
// made by the real tessel-mkbase, an interactive shell in a tmux pane, the
// real tessel binary started from that shell, and readers of what the pane
// shows (text cells and their attributes) and of the process's CPU time.
#pragma once

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "tests/e2e/tmux_session.h"

namespace tessel::e2e {

// Path of a program of this build (relative to the build directory).
std::string BuiltProgram(const std::string& relative);

// The cells of one captured row: one UTF-8 character each.
std::vector<std::string> RowCells(const std::string& row);
// Columns col .. col + width - 1 (1-based) of a captured row.
std::string Columns(const std::string& row, int col, int width);

// Waits until columns col .. col + text width - 1 of `row` (1-based) show
// `text`; false after the timeout.
bool WaitForCells(const TmuxSession& pane, int row, int col, const std::string& text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Waits until the pane shows exactly `rows`; false after the timeout.
bool WaitForScreen(const TmuxSession& pane, const std::vector<std::string>& rows,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

// What the pane shows for one cell, decoded from capture-pane -e.
struct CellLook {
  std::string text;
  int fg = -1;  // -1: the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};
using PaneLook = std::vector<std::vector<CellLook>>;  // [row][column], both 0-based
PaneLook ParseEscapes(const std::string& escapes);

// The row (1-based) of the red highlight bar of the list; 0 when none shows.
int BarRow(const TmuxSession& pane);
// Waits until the bar stands on `row` (the main loop has taken the keys
// sent so far: it drops keys typed while a command runs); false after the
// timeout.
bool WaitForBar(const TmuxSession& pane, int row,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));

// CPU time (user + system) a process has used so far, in seconds.
double ProcessCpuSeconds(int pid);
// Waits until process `pid` has ended (gone or a zombie); false after the
// timeout.
bool WaitProcessEnded(int pid, std::chrono::milliseconds timeout);
// The pid of the child of `parent` whose command name is `name`; 0 if none.
int ChildNamed(int parent, const std::string& name);

// Every file below dir with its content, to show that nothing was touched.
std::map<std::string, std::string> DirectorySnapshot(const std::string& dir);
std::string ReadWholeFile(const std::string& path);

// Base files as bytes, grown by whole messages as the program appends
// them: the text in full 255-byte blocks behind the ones there, the header
// with that run, its MSGIDX.BBS and MSGTOIDX.BBS records.
struct BaseBytes {
  std::string hdr;
  std::string idx;
  std::string toidx;
  std::string txt;
  void Append(MsgHdr header, const std::string& text);
};

class E2eTest : public ::testing::Test {
 public:
  // Messages in the sample base of MakeBase().
  static constexpr int kMessages = 300;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a sample base of `messages` messages into dir()/base; its INI path.
  std::string MakeBase(int messages = kMessages);
  // The header records of the base made by MakeBase, in record order.
  std::vector<MsgHdr> BaseHeaders() const;

  // Starts an interactive bash in a width x height pane in dir() and waits
  // for its prompt.
  std::unique_ptr<TmuxSession> StartShell(int width, int height);
  // Types a command line into the shell and presses Enter.
  void Run(TmuxSession& shell, const std::string& command_line);
  // The command line that starts tessel with `prefix` environment settings
  // (for example "TESSEL_INI=..."), arguments `args`, and afterwards echoes
  // its exit status as "rc=N".
  std::string TesselLine(const std::string& prefix, const std::string& args = "") const;
  // A shell in a width x height pane running tessel on the base of
  // MakeBase(), waited for until the main screen shows.
  std::unique_ptr<TmuxSession> StartOnBase(int width = 80, int height = 25,
                                           const std::string& extra_env = "");

  // Records the terminal settings of the shell before tessel starts.
  void NoteTerminalSettings(TmuxSession& shell);
  // After tessel ended: exit status 0, the shell's own screen back (not the
  // alternate one), the terminal settings as before with echo and canonical
  // input on, the cursor visible, and the shell answering.
  void ExpectShellRestored(TmuxSession& shell);

  const std::string& dir() const { return dir_; }
  const std::string& ini() const { return ini_; }
  std::string base_dir() const { return dir_ + "/base"; }

 private:
  // Writes the shell's `stty -g` into the file `name` in dir().
  std::string SaveStty(TmuxSession& shell, const std::string& name);

  std::string dir_;
  std::string ini_;
  std::string stty_before_;
  int marker_ = 0;
};

}  // namespace tessel::e2e
