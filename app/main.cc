// The tessel executable: takes the terminal over, runs the program and hands
// the terminal back on every way out. Exit status 0 on every path.
#include <cstdio>
#include <string>
#include <vector>

#include "core/context.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  auto terminal = tessel::OpenTerminal();
  if (!terminal.ok()) {
    // Nothing has been touched yet: say why and leave.
    std::fprintf(stderr, "tessel: %s\n", terminal.message().c_str());
    return 0;
  }
  std::string early_text;
  {
    tessel::Terminal& term = **terminal;
    tessel::SystemClock clock;
    tessel::Context ctx(tessel::RealFileSystem(), tessel::RealSystem(), clock, term, term);
    ctx.set_mouse_reporting = [&term](bool on) { term.SetMouseReporting(on); };
    tessel::RunProgram(ctx, args, &early_text);
  }
  // A run that ended early (a fatal error, a signal) may have left its
  // temporary files behind.
  tessel::RemoveTemporaryFiles();
  terminal->reset();  // the terminal as it was found
  if (!early_text.empty())
    std::printf("%s\a\n", early_text.c_str());
  return 0;
}
