// The program's main routine: start-up up to the main loop, the main loop,
// and the end of a run. Every way out ends with exit status 0.
#pragma once

#include <string>
#include <vector>

namespace tessel {

struct Context;

// Runs the start-up steps up to the main loop: date check, environment,
// external programs, command line, desktop, help screen, configuration,
// base directory, names list, presets, loading the list, the log start and
// swapping. argv holds the program name first. Throws RunEnded when the run
// ends early (help screen, fatal error, wrong date).
void StartUp(Context& ctx, const std::vector<std::string>& argv);

// After the main loop: the index rebuild when messages were moved, then the
// exit summary. Always throws RunEnded.
[[noreturn]] void FinishRun(Context& ctx);

// What a run leaves for the caller to print once the terminal is restored.
struct RunOutcome {
  std::string early_text;  // a wrong date: for standard output
  std::string fatal_text;  // the fatal message, whole: for standard error
};

// The whole run: StartUp, the main loop, FinishRun, with the run-time
// failure handler around them. Returns the exit status (always 0) and
// leaves the texts of an early or fatal end in *outcome. ScriptExhausted of
// a headless test passes through.
int RunProgram(Context& ctx, const std::vector<std::string>& argv,
               RunOutcome* outcome = nullptr);

}  // namespace tessel
