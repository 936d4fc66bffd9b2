// A headless Tessel on a generated base, for tests of whole start-ups and of
// the commands after them.
//
// The harness makes a private temporary directory (removed again by its
// destructor) holding:
//   <dir>/tessel        the program path given as argv[0] (no file)
//   <dir>/tessel.ini    the INI file written by the sample-base generator
//   <dir>/base/         the Hudson base (MSGHDR.BBS, MSGIDX.BBS, ...)
//   <dir>/netmail/      the netmail directory
// and a Context on HeadlessDisplay + ScriptedInput + VirtualClock +
// FaultyFileSystem (over the real file system; add faults through files())
// + FakeSystem (current directory <dir>, no environment but what the test
// sets, C-locale country settings).
//
// Typical use:
//   ProgramHarness h;                         // 60 messages, 12 folders
//   h.input().Key(key::kEnter);               // script keys first
//   ASSERT_TRUE(h.StartUp({"tessel", "-log"}));  // real start-up steps 1-19
//   RunMainLoop(h.ctx());                     // the browser's tests
//   h.Finish();                               // rebuild if needed, exit summary
//   EXPECT_EQ(h.MessageLine(), "Bye, Tessel.");
// A start-up that ends early (help screen, fatal error) returns false from
// StartUp; the display then shows what the run left (FatalError's message
// stays on row 25). Run() runs the whole program as main() does. A script
// that runs out while the program waits without limit throws
// ScriptExhausted out of StartUp/Run/RunMainLoop: catch it in the test.
//
// Options can skip the base or the INI file (to test missing
// configuration), pick the clock's start and set environment variables.
// For a second run on the same files (saving the INI twice), call
// NewContext() and start again.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "platform/clock.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "tools/mkbase/generator.h"

namespace tessel::testing {

struct HarnessOptions {
  HarnessOptions();
  mkbase::Options base;    // the generated base; base_subdir "base", 60 messages
  bool write_base = true;  // false: an empty directory (no base, no INI)
  bool write_ini = true;   // false: the generator's INI file is removed
  LocalDateTime start;     // the virtual clock's start: 20 Dec 2026, 10:00:00
  std::vector<std::pair<std::string, std::string>> env;
  bool monochrome = false;
  bool mouse = false;
};

class ProgramHarness {
 public:
  explicit ProgramHarness(HarnessOptions options = HarnessOptions());
  ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  Context& ctx() { return *ctx_; }
  HeadlessDisplay& display() { return *display_; }
  ScriptedInput& input() { return *input_; }
  VirtualClock& clock() { return clock_; }
  FakeSystem& system() { return system_; }
  FaultyFileSystem& files() { return files_; }

  const std::string& dir() const { return dir_; }
  std::string program_path() const { return dir_ + "/tessel"; }
  std::string ini_path() const { return dir_ + "/tessel.ini"; }
  std::string base_dir() const;
  // What the generator wrote (empty without a base).
  const mkbase::Summary& base() const { return summary_; }

  // Runs the real start-up steps up to the main loop with argv (the program
  // path is put in front when argv is empty or does not start with it).
  // True when the main loop may run; false when the run ended.
  bool StartUp(std::vector<std::string> argv = {});
  // After the main loop: the exit rebuild and the exit summary.
  void Finish();
  // The whole program as main() runs it; its exit status.
  int Run(std::vector<std::string> argv = {});
  // A fresh Context (and display and input) on the same files and clock.
  void NewContext();

  // Row text of the presented image; MessageLine is row 25 without the
  // blanks around the text.
  std::string Row(int row) const { return display_->Text(row); }
  std::string MessageLine() const;

  // Whole files, by path (relative paths lie in dir()).
  std::string ReadText(const std::string& path) const;
  void WriteText(const std::string& path, const std::string& text) const;
  bool Exists(const std::string& path) const;
  std::string Path(const std::string& path) const;

 private:
  std::vector<std::string> Argv(std::vector<std::string> argv) const;

  HarnessOptions options_;
  std::string dir_;
  mkbase::Summary summary_;
  VirtualClock clock_;
  FakeSystem system_;
  FaultyFileSystem files_;
  std::unique_ptr<HeadlessDisplay> display_;
  std::unique_ptr<ScriptedInput> input_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tessel::testing
