// The tessel executable: takes the terminal over, runs the program and hands
// the terminal back on every way out. Exit status 0 on every path.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/help_screen.h"
#include "app/startup.h"
#include "core/context.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace {

// One line on standard error: a control character in a path must not
// break it (or move the terminal's cursor).
void ErrorLine(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = '?';
  }
  std::fprintf(stderr, "tessel: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  auto terminal = tessel::OpenTerminal();
  if (!terminal.ok()) {
    // Asked only for the summary (into a pager, from a script): it needs no
    // screen.
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
    tessel::System& system = tessel::RealSystem();
    if (tessel::ParseCommandLine(words, system.CurrentDirectory(), system).help) {
      for (const std::string& line : tessel::HelpScreenLines())
        std::printf("%s\n", line.c_str());
      return 0;
    }
    // Nothing has been touched yet: say why and leave.
    ErrorLine(terminal.message());
    return 0;
  }
  tessel::RunOutcome outcome;
  {
    tessel::Terminal& term = **terminal;
    tessel::SystemClock clock;
    tessel::Context ctx(tessel::RealFileSystem(), tessel::RealSystem(), clock, term, term);
    ctx.set_mouse_reporting = [&term](bool on) { term.SetMouseReporting(on); };
    tessel::RunProgram(ctx, args, &outcome);
  }
  // A run that ended early (a fatal error, a signal) may have left its
  // temporary files behind.
  tessel::RemoveTemporaryFiles();
  terminal->reset();  // the terminal as it was found
  if (!outcome.early_text.empty())
    std::printf("%s\a\n", outcome.early_text.c_str());
  if (!outcome.fatal_text.empty())
    ErrorLine(outcome.fatal_text);
  return 0;
}
